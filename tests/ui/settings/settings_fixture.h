#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "cloud/await_task.h"
#include "cloud/cloud_services.h"
#include "cloud/memory_secret_store.h"
#include "planner/ui_prefs_cache.h"
#include "state/auth_provider.h"
#include "state/ui_prefs_provider.h"
#include "state/window_call_server.h"
#include "state/window_call_wire.h"
#include "ui/calendar/ui_planner_fixture.h"
#include "ui/settings/settings_home_page.h"
#include "ui/settings/settings_services.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/page_stack.h"

namespace lumaplan::testing {

// Runs the event loop until `done` holds (a generous safety limit fails the test instead of hanging).
inline bool pumpUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20'000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The settings window's world: preferences in a temporary folder, a cloud client without a project
// (its session in memory), the main window stood in for by a handler behind a real socket, and every
// dialog answered by the test.
class SettingsFixture : public UiPlannerFixture {
protected:
    void SetUp() override {
        CloudServices::Options options;
        auto secrets = std::make_unique<MemorySecretStore>();
        m_secrets = secrets.get();
        options.secrets = std::move(secrets);
        options.cacheFile = ":memory:";
        CloudServices::setInstance(std::make_unique<CloudServices>(CloudConfig{}, std::move(options)));
        auth = std::make_unique<AuthProvider>(true, &CloudServices::instance().authService());
        UiPrefsProvider::Options prefsOptions;
        prefsOptions.cache = UiPrefsCache(env());
        prefsOptions.clock = &m_clock;
        uiPrefs = std::make_unique<UiPrefsProvider>(nullptr, std::move(prefsOptions));

        socket = QString::fromStdString((m_dir / "planner.sock").string());
        startMainWindow();

        services.callMainWindow = callOverSocket(socket, std::chrono::seconds(5), std::chrono::seconds(5));
        services.deployment = DeploymentSettings{"https://site.example/", "hello@site.example"};
        services.confirm = [this](QWidget*, const ConfirmRequest& question) {
            questions.push_back(question);
            return agree;
        };
        services.promptPcLink = [this](QWidget*) { return linkInput; };
        services.pickLanguage = [this](QWidget*, const QString&) { return chosenLanguage; };
        services.askMobileVersion = [this](QWidget*, const QString& address) {
            shownAddresses.push_back(address);
            return mobileChoice;
        };
        services.openLink = [this](QString link) -> QCoro::Task<bool> {
            openedLinks.push_back(link);
            co_return linkOpens;
        };
        services.showTutorial = [this](QWidget*) { ++tutorials; };
    }
    void TearDown() override {
        stack.reset();
        server.reset();
        uiPrefs.reset();
        auth.reset();
        CloudServices::setInstance(nullptr);
    }

    // The main window: answers each call from `answers`, else with `status` for "pcLinkGetStatus" and
    // {"ok": true} for the others, and writes down what it was asked ("method {args}").
    void startMainWindow() {
        server = std::make_unique<WindowCallServer>(socket);
        ASSERT_EQ(server->listen(), WindowCallServer::Listening::Serving);
        server->setHandler(
            [this](QString method, QJsonValue args) -> QCoro::Task<std::optional<QJsonObject>> {
                // Any JSON value, written compactly.
                QByteArray text = QJsonDocument(QJsonArray{args}).toJson(QJsonDocument::Compact);
                text = args.isUndefined() ? QByteArray() : text.mid(1, text.size() - 2);
                calls.push_back(method + (text.isEmpty() ? QString() : " " + QString::fromUtf8(text)));
                if (whileCalled)
                    whileCalled(method);
                if (holdAnswers)
                    co_await qCoro(&release, &QTimer::timeout);
                if (answers.count(method))
                    co_return answers[method];
                if (method == "pcLinkGetStatus")
                    co_return status;
                co_return QJsonObject{{"ok", true}};
            });
    }

    // The home page in a page stack on show, once its first look at the link state has been answered.
    SettingsHomePage& makeHome(SettingsHomePage::Arguments arguments = {}) {
        stack = std::make_unique<PageStack>();
        stack->resize(600, 700);
        home = new SettingsHomePage(std::move(arguments), services, auth.get(), uiPrefs.get());
        stack->push(home);
        stack->show();
        pumpUntil([this] { return !home->isLoading(); });
        calls.clear();
        return *home;
    }

    // Runs a page's action to its end.
    static void run(QCoro::Task<> task) { awaitTask(std::move(task)); }
    QString shownMessage() const {
        FloatingMessage* message = home->message();
        return message->isVisible() ? message->text() : QString();
    }

    static QJsonObject linkedStatus(const QString& uid, const QString& email) {
        return QJsonObject{{"ok", true},
                           {"uid", uid},
                           {"isAnonymous", false},
                           {"email", email},
                           {"displayName", QJsonValue()}};
    }

    MemorySecretStore* m_secrets = nullptr;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<UiPrefsProvider> uiPrefs;
    QString socket;
    std::unique_ptr<WindowCallServer> server;
    SettingsServices services;
    std::unique_ptr<PageStack> stack;
    SettingsHomePage* home = nullptr;

    // The main window's side.
    QJsonObject status{{"ok", true},
                       {"uid", QJsonValue()},
                       {"isAnonymous", false},
                       {"email", QJsonValue()},
                       {"displayName", QJsonValue()}};
    // Answers other than the defaults (none: the call answers nothing).
    std::map<QString, std::optional<QJsonObject>> answers;
    QStringList calls;
    std::function<void(const QString&)> whileCalled;
    bool holdAnswers = false;
    QTimer release;

    // The user's side.
    bool agree = true;
    std::vector<ConfirmRequest> questions;
    std::optional<PcLinkInput> linkInput;
    std::optional<QString> chosenLanguage;
    MobileVersionChoice mobileChoice = MobileVersionChoice::Close;
    std::vector<QString> shownAddresses;
    bool linkOpens = true;
    std::vector<QString> openedLinks;
    int tutorials = 0;
};

}  // namespace lumaplan::testing
