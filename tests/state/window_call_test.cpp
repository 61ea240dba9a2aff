// Inter-window calls over the real local socket: the main window's handler serves in this process, the
// calling window is another process (window_call_peer) or a raw socket of this one.
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "cloud/await_task.h"
#include "cloud/cloud_test_support.h"
#include "cloud/ui_prefs_service.h"
#include "core/log.h"
#include "planner/ui_prefs_cache.h"
#include "state/main_window_call_handler.h"
#include "state/ui_prefs_provider.h"
#include "state/window_call_address.h"
#include "state/window_call_client.h"
#include "state/window_call_server.h"
#include "state/window_call_wire.h"
#include "storage/app_folders.h"
#include "storage/preferences.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

// Runs the event loop until `done` holds (or a generous safety limit passes, which fails the test).
bool pumpUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct PeerOutcome {
    int exitCode = -1;
    QString line;  // "answer …" or "error …"
};

// One call from another process; this process's event loop keeps serving meanwhile.
class Peer {
public:
    Peer(const QString& socket, const QString& method, const std::optional<QString>& argsJson,
         const QStringList& extra = {}) {
        QStringList arguments{socket, method};
        if (argsJson)
            arguments << *argsJson;
        arguments << extra;
        m_process.start(QStringLiteral(WINDOW_CALL_PEER), arguments);
    }
    ~Peer() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    PeerOutcome finish() {
        pumpUntil([this] { return m_process.state() == QProcess::NotRunning; });
        return {m_process.exitCode(), QString::fromUtf8(m_process.readAllStandardOutput()).trimmed()};
    }
    void kill() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// A main-window handler over recording targets and a real preference provider, served at a socket
// in a private temporary folder.
class WindowCallTest : public ::testing::Test {
protected:
    WindowCallTest()
        : m_prefs(m_dir / "preferences.json"),
          m_stack(testing::localConfig(testing::closedHostPort())),
          m_prefsService(m_stack.documents) {}

    void SetUp() override {
        UiPrefsProvider::Options options;
        options.cache = UiPrefsCache(PlannerEnvironment{nullptr, &m_prefs, nullptr, &m_stack.clock});
        options.clock = &m_stack.clock;
        uiPrefs = std::make_unique<UiPrefsProvider>(&m_prefsService, std::move(options));
        QObject::connect(uiPrefs.get(), &UiPrefsProvider::changed, [this] {
            const UiPrefs& p = uiPrefs->prefs();
            effects << QStringLiteral("prefs %1/%2/%3")
                           .arg(QString::fromStdString(p.fontFamily), QString::fromStdString(p.themePresetId))
                           .arg(p.textScale);
        });
        server = makeServer({});
        ASSERT_EQ(server->listen(), WindowCallServer::Listening::Serving);
    }

    std::unique_ptr<WindowCallServer> makeServer(WindowCallServer::Options options) {
        auto made = std::make_unique<WindowCallServer>(socketPath(), options);
        MainWindowCallHandler::Targets targets;
        targets.setThemeMode = [this](const QString& mode) { effects << "theme " + mode; };
        targets.uiPrefs = uiPrefs.get();
        targets.pcLinkWithSecret = [this](std::optional<QString> secret,
                                          std::optional<QString> nickname) -> QCoro::Task<QVariantMap> {
            effects << QStringLiteral("link [%1] [%2]").arg(secret.value_or("-"), nickname.value_or("-"));
            co_return QVariantMap{{"ok", true}};
        };
        targets.pcLinkGetStatus = [] {
            return QVariantMap{{"ok", true},
                               {"uid", "u1"},
                               {"isAnonymous", false},
                               {"email", QVariant()},
                               {"displayName", "Mi"}};
        };
        targets.pcLinkSignOut = [this]() -> QCoro::Task<QVariantMap> {
            effects << "signOut";
            co_return QVariantMap{{"ok", false}, {"message", "offline"}};
        };
        targets.resetAllData = [this](bool includeRemote) -> QCoro::Task<QVariantMap> {
            effects << QStringLiteral("reset remote=%1").arg(includeRemote);
            co_return QVariantMap{{"ok", true}};
        };
        auto handler = std::make_shared<MainWindowCallHandler>(std::move(targets));
        // "slow" waits for the gate: a window busy with a long step.
        made->setHandler(
            [this, handler](QString method, QJsonValue args) -> QCoro::Task<std::optional<QJsonObject>> {
                if (method == "slow") {
                    effects << "slow";
                    co_await qCoro(&gate, &QTimer::timeout);
                    co_return QJsonObject{{"ok", true}, {"slow", true}};
                }
                co_return co_await handler->handle(method, args);
            });
        return made;
    }

    QString socketPath() const { return QString::fromStdString((m_dir / "planner.sock").string()); }

    testing::TempDir m_dir;
    Preferences m_prefs;
    testing::CloudStack m_stack;
    UiPrefsService m_prefsService;
    std::unique_ptr<UiPrefsProvider> uiPrefs;
    std::unique_ptr<WindowCallServer> server;
    QStringList effects;
    QTimer gate;
};

TEST_F(WindowCallTest, EveryCallOfTheTableIsAnsweredToAnotherProcess) {
    UiPrefs stored = UiPrefs::defaults();
    stored.themePresetId = "sakura";
    const auto invalid = [](const char* what) {
        return QStringLiteral(R"(answer {"message":"Invalid argument: %1","ok":false})").arg(what);
    };
    struct Case {
        const char* method;
        std::optional<QString> args;
        QString answer;
        QStringList effects;
    };
    const Case cases[] = {
        {"themeChanged", R"("dark")", "answer null", {"theme dark"}},
        {"themeChanged", R"("blue")", "answer null", {"theme blue"}},
        {"themeChanged", std::nullopt, "answer null", {"theme system"}},
        {"themeChanged", "42", invalid("the theme mode must be text"), {}},
        {"uiPrefsChanged",
         R"({"source":"textScale","textScale":1.1,"fontFamily":"jua"})",
         R"(answer {"ok":true})",
         {"prefs jua/default/1", "prefs jua/default/1.1"}},
        {"uiPrefsChanged",
         R"({"fontFamily":"dohyeon","textScale":"big"})",
         invalid("textScale must be a number"),
         {}},
        {"uiPrefsChanged", R"({"localeTag":5})", invalid("localeTag must be text"), {}},
        {"uiPrefsChanged", R"(["jua"])", invalid("the arguments must be an object"), {}},
        // Nothing to set: the local copy (written meanwhile by the settings window) is read again.
        {"uiPrefsChanged", "{}", R"(answer {"ok":true})", {"prefs /sakura/1"}},
        {"pcLinkWithSecret",
         R"({"secret":" KEY ","nickname":"desk"})",
         R"(answer {"ok":true})",
         {"link [ KEY ] [desk]"}},
        {"pcLinkWithSecret", "{}", R"(answer {"ok":true})", {"link [-] [-]"}},
        {"pcLinkWithSecret", R"({"secret":7})", invalid("secret must be text"), {}},
        {"pcLinkWithSecret", R"("KEY")", invalid("the arguments must be an object"), {}},
        {"pcLinkGetStatus",
         "{}",
         R"(answer {"displayName":"Mi","email":null,"isAnonymous":false,"ok":true,"uid":"u1"})",
         {}},
        {"pcLinkSignOut", "{}", R"(answer {"message":"offline","ok":false})", {"signOut"}},
        {"resetAllData", "{}", R"(answer {"ok":true})", {"reset remote=1"}},
        {"resetAllData", R"({"includeRemote":false})", R"(answer {"ok":true})", {"reset remote=0"}},
        {"resetAllData", R"({"includeRemote":"no"})", invalid("includeRemote must be a boolean"), {}},
        {"deleteEverything", "{}", "answer null", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.args.value_or("(none)").toStdString());
        // The settings window wrote the sakura preset to the local copy before the reload case.
        if (c.args == "{}" && QString(c.method) == "uiPrefsChanged")
            UiPrefsCache(PlannerEnvironment{nullptr, &m_prefs, nullptr, nullptr}).save("local", stored);
        effects.clear();
        Peer peer(socketPath(), c.method, c.args);
        const PeerOutcome outcome = peer.finish();
        EXPECT_EQ(outcome.line, c.answer);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(effects, c.effects);
    }
}

// A window that is busy answers later; meanwhile other calls are served, a caller that stops waiting
// gets the timeout, and one that goes away loses only its own answer.
TEST_F(WindowCallTest, SlowCallsNeitherBlockOthersNorOutliveTheirCallers) {
    QStringList received;
    QObject::connect(server.get(), &WindowCallServer::callReceived, [&](const QString& m) { received << m; });

    Peer impatient(socketPath(), "slow", "{}", {"--timeout", "300"});
    Peer killed(socketPath(), "slow", "{}");
    ASSERT_TRUE(pumpUntil([&] { return received.count("slow") == 2; }));

    Peer status(socketPath(), "pcLinkGetStatus", std::nullopt);
    EXPECT_TRUE(status.finish().line.startsWith(R"(answer {"displayName":"Mi")"));

    const PeerOutcome timedOut = impatient.finish();
    EXPECT_EQ(timedOut.exitCode, 1);
    EXPECT_EQ(timedOut.line, "error no answer within 300 ms");

    killed.kill();
    gate.start(0);
    EXPECT_TRUE(pumpUntil([&] { return server->openConnections() == 0; }));

    Peer after(socketPath(), "resetAllData", std::nullopt);
    EXPECT_EQ(after.finish().line, R"(answer {"ok":true})");
}

TEST_F(WindowCallTest, WithoutAServingWindowEveryCallFailsAtOnce) {
    server.reset();
    Peer peer(socketPath(), "pcLinkGetStatus", std::nullopt);
    const PeerOutcome outcome = peer.finish();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.line, "error the window is not running");

    // A server that has no handler yet (the planner is starting) answers so.
    WindowCallServer starting(socketPath());
    ASSERT_EQ(starting.listen(), WindowCallServer::Listening::Serving);
    Peer early(socketPath(), "pcLinkGetStatus", std::nullopt);
    EXPECT_EQ(early.finish().line, R"(answer {"message":"The planner is still starting.","ok":false})");
}

// A caller that gives up and asks again with the same request id gets the first call's answer: the call
// runs once, whether the repeat comes while it still runs or after it ended.
TEST_F(WindowCallTest, ARepeatedRequestIdIsCarriedOutOnceAndGetsTheFirstAnswer) {
    std::vector<std::string> log;
    const LogSink previous = setLogSink([&](std::string_view line) { log.emplace_back(line); });
    const auto logged = [&](const std::string& text) {
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };

    Peer impatient(socketPath(), "slow", "{}", {"--timeout", "300", "--id", "r1"});
    ASSERT_TRUE(pumpUntil([&] { return effects.size() == 1; }));
    EXPECT_EQ(impatient.finish().line, "error no answer within 300 ms");

    Peer retry(socketPath(), "slow", "{}", {"--id", "r1"});
    ASSERT_TRUE(pumpUntil([&] { return logged("a repeated request gets the answer of the first") == 1; }));
    gate.start(0);
    EXPECT_EQ(retry.finish().line, R"(answer {"ok":true,"slow":true})");

    Peer later(socketPath(), "slow", "{}", {"--id", "r1"});
    EXPECT_EQ(later.finish().line, R"(answer {"ok":true,"slow":true})");
    EXPECT_EQ(effects, QStringList{"slow"});

    // Another id is another request.
    Peer other(socketPath(), "resetAllData", "{}", {"--id", "r2"});
    EXPECT_EQ(other.finish().line, R"(answer {"ok":true})");
    EXPECT_EQ(effects, (QStringList{"slow", "reset remote=1"}));
    setLogSink(previous);
}

// A caller that gave up while this process could not serve it (stopped, or busy with a long step) left
// its request in the socket: the request is never started, and the same id sent again later runs.
TEST_F(WindowCallTest, ARequestWhoseCallerHungUpBeforeItStartedIsDropped) {
    std::vector<std::string> log;
    const LogSink previous = setLogSink([&](std::string_view line) { log.emplace_back(line); });
    {
        // Nothing here runs this process's event loop: the server takes the connection only after the
        // caller has closed it.
        QLocalSocket caller;
        caller.connectToServer(socketPath());
        ASSERT_TRUE(caller.waitForConnected(5000));
        caller.write(WindowCallWire::encodeRequest("resetAllData", QJsonObject{}, "r1", 60'000));
        ASSERT_TRUE(caller.waitForBytesWritten(5000));
        caller.abort();
    }
    ASSERT_TRUE(pumpUntil([&] {
        return std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("caller hung up before it started was dropped (resetAllData)") !=
                   std::string::npos;
        });
    }));
    EXPECT_TRUE(effects.isEmpty());
    EXPECT_TRUE(pumpUntil([&] { return server->openConnections() == 0; }));

    Peer again(socketPath(), "resetAllData", "{}", {"--id", "r1"});
    EXPECT_EQ(again.finish().line, R"(answer {"ok":true})");
    EXPECT_EQ(effects, QStringList{"reset remote=1"});
    setLogSink(previous);
}

// One process serves a path: a second server finds it served; the socket and lock of a process that
// died are taken over.
TEST_F(WindowCallTest, OneServerPerPathAndLeftoversOfADeadOneAreTakenOver) {
    WindowCallServer second(socketPath());
    EXPECT_EQ(second.listen(), WindowCallServer::Listening::AlreadyServed);
    server.reset();
    EXPECT_EQ(second.listen(), WindowCallServer::Listening::Serving);

    // What a killed planner leaves: a lock naming a process that no longer runs and a socket file.
    const QString other = QString::fromStdString((m_dir / "other.sock").string());
    testing::writeText((m_dir / "other.sock.lock").string(), "999999\nlumaplan\n\n");
    testing::writeText((m_dir / "other.sock").string(), "");
    WindowCallServer revived(other);
    EXPECT_EQ(revived.listen(), WindowCallServer::Listening::Serving);
    WindowCallClient client(other);
    const auto answer = awaitTask(client.call("anything"));
    EXPECT_EQ(answer, WindowCallWire::failure(WindowCallServer::kNotReadyMessage));
}

// What a raw peer sends: the answer line it gets back.
class RawPeer {
public:
    explicit RawPeer(const QString& path) {
        m_socket.connectToServer(path);
        m_socket.waitForConnected(5000);
    }
    QByteArray answerTo(const QByteArray& bytes) {
        m_socket.write(bytes);
        pumpUntil(
            [this] { return m_socket.canReadLine() || m_socket.state() != QLocalSocket::ConnectedState; });
        return m_socket.readLine().trimmed();
    }
    bool closedByServer() {
        return pumpUntil([this] { return m_socket.state() == QLocalSocket::UnconnectedState; });
    }
    QLocalSocket m_socket;
};

TEST_F(WindowCallTest, UnreadableOversizedAndUnfinishedRequestsAreRefusedAndServingGoesOn) {
    struct Case {
        QByteArray request;
        QByteArray answer;
    };
    const Case cases[] = {
        {"not json\n", R"({"answer":{"message":"Malformed request: not a JSON object","ok":false}})"},
        {"[1,2]\n", R"({"answer":{"message":"Malformed request: not a JSON object","ok":false}})"},
        {R"({"args":{}})"
         "\n",
         R"({"answer":{"message":"Malformed request: no method","ok":false}})"},
        {R"({"method":7})"
         "\n",
         R"({"answer":{"message":"Malformed request: no method","ok":false}})"},
        {R"({"method":"resetAllData","id":7})"
         "\n",
         R"({"answer":{"message":"Malformed request: the id must be text of 1 to 128 characters","ok":false}})"},
        {R"({"method":"resetAllData","budgetMs":"soon"})"
         "\n",
         R"({"answer":{"message":"Malformed request: budgetMs must be a whole number of milliseconds","ok":false}})"},
        // A line one byte over the bound (its line feed not yet sent): refused once the bound is read.
        {QByteArray(WindowCallWire::kMaxLineBytes, 'x'),
         R"({"answer":{"message":"Request too large","ok":false}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.left(20).toStdString());
        RawPeer peer(socketPath());
        EXPECT_EQ(peer.answerTo(c.request), c.answer);
        EXPECT_TRUE(peer.closedByServer());
    }
    EXPECT_TRUE(effects.isEmpty());

    // Far over the bound: the connection is closed long before the peer could send it all.
    RawPeer flood(socketPath());
    qint64 sent = 0;
    QObject::connect(&flood.m_socket, &QLocalSocket::bytesWritten, [&](qint64 bytes) { sent += bytes; });
    flood.m_socket.write(QByteArray(64 * WindowCallWire::kMaxLineBytes, ' ') + "\n");
    EXPECT_TRUE(flood.closedByServer());
    EXPECT_LT(sent, 4 * WindowCallWire::kMaxLineBytes);

    // A peer that never finishes its request is dropped after the request timeout.
    server.reset();
    WindowCallServer::Options quick;
    quick.requestTimeout = std::chrono::milliseconds(100);
    server = makeServer(quick);
    ASSERT_EQ(server->listen(), WindowCallServer::Listening::Serving);
    RawPeer silent(socketPath());
    silent.m_socket.write(R"({"method":"pcLinkSignOut")");
    EXPECT_TRUE(silent.closedByServer());
    EXPECT_TRUE(effects.isEmpty());

    Peer peer(socketPath(), "resetAllData", "{}");
    EXPECT_EQ(peer.finish().line, R"(answer {"ok":true})");
}

// A request's budget counts on the server's own monotonic clock from its arrival: one that could not be
// started within it is refused unstarted, so its caller (still waiting) can say that nothing was done.
TEST_F(WindowCallTest, ARequestWhoseBudgetRanOutBeforeItStartedIsRefusedUnstarted) {
    std::chrono::milliseconds now{7'000'000};
    server.reset();
    WindowCallServer::Options options;
    options.monotonicNow = [&now] { return now; };
    server = makeServer(options);
    ASSERT_EQ(server->listen(), WindowCallServer::Listening::Serving);

    struct Case {
        const char* name;
        std::chrono::milliseconds busy;  // between the request's arrival and its start
        qint64 budgetMs;
        QByteArray answer;
    };
    const Case cases[] = {
        {"budget ran out", std::chrono::milliseconds(5'000), 4'999,
         R"({"answer":{"message":"The request was not started: its caller's time ran out before the window )"
         R"(could take it.","ok":false}})"},
        {"budget just enough", std::chrono::milliseconds(5'000), 5'000, R"({"answer":{"ok":true}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effects.clear();
        RawPeer peer(socketPath());
        ASSERT_TRUE(pumpUntil([&] { return server->openConnections() == 1; }));
        now += c.busy;
        EXPECT_EQ(peer.answerTo(WindowCallWire::encodeRequest("resetAllData", QJsonObject{}, {}, c.budgetMs)),
                  c.answer);
        EXPECT_EQ(effects.size(), c.answer.contains("true") ? 1 : 0);
        EXPECT_TRUE(pumpUntil([&] { return server->openConnections() == 0; }));
    }
}

// The two ends check each other's user: a server drops a peer of another user unread, and a client
// sends nothing (the link key) to a server of another user.
TEST_F(WindowCallTest, ProcessesOfAnotherUserAreNeitherServedNorTold) {
    QStringList received;
    int refused = 0;
    server.reset();
    WindowCallServer::Options strict;
    strict.peerUser = WindowCallWire::thisUserId() + 1;
    server = makeServer(strict);
    ASSERT_EQ(server->listen(), WindowCallServer::Listening::Serving);
    QObject::connect(server.get(), &WindowCallServer::callReceived, [&](const QString& m) { received << m; });
    QObject::connect(server.get(), &WindowCallServer::peerRefused, [&] { ++refused; });

    Peer stranger(socketPath(), "pcLinkSignOut", "{}");
    const PeerOutcome outcome = stranger.finish();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.line, "error the window closed the connection without an answer");
    EXPECT_EQ(refused, 1);

    server.reset();
    server = makeServer({});
    ASSERT_EQ(server->listen(), WindowCallServer::Listening::Serving);
    QObject::connect(server.get(), &WindowCallServer::callReceived, [&](const QString& m) { received << m; });
    WindowCallClient::Options wary;
    wary.serverUser = WindowCallWire::thisUserId() + 1;
    WindowCallClient client(socketPath(), wary);
    try {
        awaitTask(client.call("pcLinkWithSecret", QJsonObject{{"secret", "KEY"}}));
        ADD_FAILURE() << "the call reached a server of another user";
    } catch (const WindowCallError& e) {
        EXPECT_STREQ(e.what(), "the socket is served by another user");
    }
    QCoreApplication::processEvents();

    // A real other user (possible when the tests run as root) cannot even reach the socket.
    if (WindowCallWire::thisUserId() == 0) {
        Peer nobody(socketPath(), "pcLinkSignOut", "{}", {"--as-user", "65534"});
        const PeerOutcome denied = nobody.finish();
        EXPECT_EQ(denied.exitCode, 1);
        EXPECT_EQ(denied.line, "error the window is not running");
    }
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(effects.isEmpty());
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

std::uint32_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(WindowCallAddress, SocketsLiveInAFolderOnlyThisUserEntersAndFollowTheDataFolder) {
    testing::TempDir tmp;
    ScopedEnv tmpdir("TMPDIR", tmp.path().string());
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    const std::filesystem::path folder = tmp / ("lumaplan-" + std::to_string(::geteuid()));

    AppFolders::setApplicationSupport(tmp / "a");
    const std::optional<QString> planner = WindowCallAddress::of(WindowCallAddress::kPlanner);
    const std::optional<QString> settings = WindowCallAddress::of(WindowCallAddress::kSettings);
    ASSERT_TRUE(planner && settings);
    EXPECT_EQ(std::filesystem::path(planner->toStdString()).parent_path(), folder);
    EXPECT_EQ(std::filesystem::path(settings->toStdString()).parent_path(), folder);
    EXPECT_NE(planner, settings);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(WindowCallAddress::of(WindowCallAddress::kPlanner), planner);  // both windows find it
    AppFolders::setApplicationSupport(tmp / "b");
    EXPECT_NE(WindowCallAddress::of(WindowCallAddress::kPlanner), planner);  // another planner's

    // A folder of ours left open is closed again; someone else's, or a link, is never used.
    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(WindowCallAddress::of(WindowCallAddress::kPlanner));
    EXPECT_EQ(modeOf(folder), 0700u);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        EXPECT_EQ(WindowCallAddress::of(WindowCallAddress::kPlanner), std::nullopt);
    }
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(tmp / "elsewhere");
    std::filesystem::create_directory_symlink(tmp / "elsewhere", folder);
    EXPECT_EQ(WindowCallAddress::of(WindowCallAddress::kPlanner), std::nullopt);

    // The session's private runtime folder is preferred when there is one.
    std::filesystem::create_directories(tmp / "run");
    ::chmod((tmp / "run").c_str(), 0700);
    ScopedEnv ownRuntime("XDG_RUNTIME_DIR", (tmp / "run").string());
    const std::optional<QString> inRuntime = WindowCallAddress::of(WindowCallAddress::kPlanner);
    ASSERT_TRUE(inRuntime);
    EXPECT_EQ(std::filesystem::path(inRuntime->toStdString()).parent_path(), tmp / "run");
}

}  // namespace
}  // namespace lumaplan
