// The settings window's calls against the emulators: the planner's real PC link handlers serve its
// socket in this process, and the calls come from another process (window_call_peer), as they do from
// the settings window.
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "e2e_support.h"
#include "state/main_window_call_handler.h"
#include "state/window_call_server.h"

namespace lumaplan::e2e {
namespace {

class SettingsWindowE2eTest : public E2eTest {
protected:
    // The answer another process gets to one call ("error …" when the call itself failed).
    QJsonValue call(const QString& method, const QString& argsJson) {
        QProcess peer;
        peer.start(QStringLiteral(WINDOW_CALL_PEER), {m_socket, method, argsJson, "--timeout", "60000"});
        QElapsedTimer waited;
        waited.start();
        while (peer.state() != QProcess::NotRunning && waited.elapsed() < 90'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString line = QString::fromUtf8(peer.readAllStandardOutput()).trimmed();
        if (!line.startsWith("answer "))
            return QJsonValue(line);
        const QJsonDocument answer = QJsonDocument::fromJson(line.mid(7).toUtf8());
        return answer.isObject() ? QJsonValue(answer.object()) : QJsonValue();
    }

    // Serves the device's PC link handlers on a socket of this test.
    void serve(Device& device) {
        MainWindowCallHandler::Targets targets;
        PcLinkHandlers* handlers = &device.handlers;
        MainWindowCallHandler::usePcLinkHandlers(targets,
                                                 [handlers]() -> PcLinkHandlers& { return *handlers; });
        m_socket = QString::fromStdString((m_dir / "planner.sock").string());
        m_server = std::make_unique<WindowCallServer>(m_socket);
        ASSERT_EQ(m_server->listen(), WindowCallServer::Listening::Serving);
        m_server->setHandler([targets, &device](QString method, QJsonValue args) {
            device.activate();
            return MainWindowCallHandler::handle(targets, std::move(method), std::move(args));
        });
    }

    testing::TempDir m_dir;
    QString m_socket;
    std::unique_ptr<WindowCallServer> m_server;
};

TEST_F(SettingsWindowE2eTest, ASettingsWindowLinksChecksAndUnlinksThisPcThroughThePlanner) {
    Device& planner = addDevice("planner");
    serve(planner);
    const std::string uid = m_operator->addUser();

    QJsonObject status = call("pcLinkGetStatus", "{}").toObject();
    EXPECT_TRUE(status.value("ok").toBool());
    EXPECT_TRUE(status.value("uid").isNull());

    const QString key = QString::fromStdString(m_operator->issueLinkKey(uid));
    const QJsonValue linked =
        call("pcLinkWithSecret", QStringLiteral(R"({"secret":" %1 ","nickname":"desk"})").arg(key));
    ASSERT_EQ(linked.toObject().value("ok"), true)
        << QJsonDocument(linked.toObject()).toJson().toStdString() << linked.toString().toStdString();
    status = call("pcLinkGetStatus", "{}").toObject();
    EXPECT_EQ(status.value("uid").toString().toStdString(), uid);
    EXPECT_EQ(status.value("isAnonymous"), false);
    EXPECT_TRUE(m_operator->exists(planner.devicePath()));

    // Linked already: a second key is refused and changes nothing.
    const QJsonObject again =
        call("pcLinkWithSecret",
             QStringLiteral(R"({"secret":"%1"})").arg(QString::fromStdString(m_operator->issueLinkKey(uid))))
            .toObject();
    EXPECT_EQ(again.value("message").toString().toStdString(), PcLinkHandlers::kAlreadyLinked);

    tick();
    EXPECT_EQ(call("resetAllData", "{}").toObject().value("ok"), true);

    const std::string devicePath = planner.devicePath();
    EXPECT_EQ(call("pcLinkSignOut", "{}").toObject().value("ok"), true);
    EXPECT_FALSE(m_operator->exists(devicePath));
    status = call("pcLinkGetStatus", "{}").toObject();
    EXPECT_TRUE(status.value("uid").isNull());

    // A guest of this computer alone has no account id either: null, never "".
    await(planner.session.signInLocalGuest());
    status = call("pcLinkGetStatus", "{}").toObject();
    EXPECT_TRUE(status.value("uid").isNull()) << QJsonDocument(status).toJson().toStdString();
    EXPECT_EQ(status.value("isAnonymous"), true);
}

}  // namespace
}  // namespace lumaplan::e2e
