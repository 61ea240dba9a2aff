#include "app/start_up.h"

#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>

#include "cloud/auth_user.h"
#include "cloud/await_task.h"
#include "cloud/cloud_services.h"
#include "cloud/memory_secret_store.h"
#include "core/log.h"
#include "own_home.h"
#include "planner/todo_quest_local_store.h"
#include "planner/weekly_quest_local_store.h"
#include "state/planner_data_lock.h"
#include "state/window_call_address.h"
#include "state/window_call_client.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/preferences.h"
#include "support/temp_dir.h"
#include "ui/app/box_damage_notices.h"
#include "ui/app/multi_window_app.h"
#include "ui/app/my_planner_app.h"
#include "ui/widgets/loading_text.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::writeText;

// Runs the start and waits in the event loop until the whole sequence has ended; its outcome.
bool start(StartUp& startUp) {
    if (!startUp.run())
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!startUp.outcome() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return startUp.outcome().value_or(false);
}

// Each test gets a home of its own; the platform's standard folders follow HOME.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousSink = setLogSink([this](std::string_view line) { log.emplace_back(line); });
        // No cloud and no keychain: the session lives in memory, guests only.
        auto secrets = std::make_unique<MemorySecretStore>();
        storedSession = secrets.get();
        testing::OwnHome::useCloudInMemory(std::move(secrets));
    }
    void TearDown() override {
        CloudServices::setInstance(nullptr);
        setLogSink(m_previousSink);
    }

    fs::path support() const { return home / ".local/share/lumaplan"; }
    fs::path preferencesFile() const { return support() / "preferences.json"; }

    testing::OwnHome m_ownHome;
    testing::TempDir& home = m_ownHome.dir;
    std::vector<std::string> log;
    MemorySecretStore* storedSession = nullptr;

private:
    LogSink m_previousSink;
};

TEST_F(StartUpTest, FirstStartMigratesBoxesAndRestoresACentredFrame) {
    // A box that start-up does not open itself, so its bytes stay as copied.
    writeText(home / "Documents" / "todo_categories__guest.box", "W");
    StartUp startUp({});
    ASSERT_TRUE(start(startUp));
    EXPECT_EQ(readText(support() / "boxes" / "todo_categories__guest.box"), "W");
    EXPECT_EQ(readText(home / "Documents" / "todo_categories__guest.box"), "W");
    // The three to-do boxes of the scope are open and have their files in the box folder.
    for (const char* box : {"weekly_todos_main__guest.box", "weekly_todos_dialog__guest.box",
                            "planner_daily_todos_state_box__guest.box"}) {
        EXPECT_TRUE(fs::exists(support() / "boxes" / box)) << box;
    }
    QWidget* window = startUp.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Lumaplan");
    // At least 900 x 600, unless the screen shows less (the test's screen is 800 pixels wide).
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->minimumSize(), QSize(900, 600).boundedTo(available.size()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->width(), std::min(available.width(), std::max(qRound(screen.width() * 0.7), 900)));
}

// The account of the previous run owns the boxes from the first one opened: a guest-scoped box opened
// before the session came back would show (and later sync) the guest's to-dos under the account.
TEST_F(StartUpTest, TheBoxesOfASignedInAccountOpenUnderItsScope) {
    AuthUser user;
    user.uid = "Ab9";
    user.email = "a@example.com";
    user.providerIds = {"google.com"};
    awaitTask(storedSession->write(
        nlohmann::json{{"version", 1}, {"refreshToken", "refresh"}, {"user", user.toJson()}}.dump()));

    StartUp startUp({});
    ASSERT_TRUE(start(startUp));
    // Box files carry lower-case names.
    for (const char* base : {"weekly_todos_main", "weekly_todos_dialog", "planner_daily_todos_state_box"}) {
        EXPECT_TRUE(fs::exists(support() / "boxes" / (std::string(base) + "__ab9.box"))) << base;
        EXPECT_FALSE(fs::exists(support() / "boxes" / (std::string(base) + "__guest.box"))) << base;
    }
}

TEST_F(StartUpTest, DamagedPreferencesAreBackedUpAndDamagedJsonValuesScrubbed) {
    writeText(preferencesFile(), "{");
    {
        StartUp startUp({});
        ASSERT_TRUE(start(startUp));
    }
    bool backedUp = false;
    for (const auto& entry : fs::directory_iterator(support()))
        backedUp |= entry.path().filename().string().rfind("preferences.json.corrupted.", 0) == 0;
    EXPECT_TRUE(backedUp);
    EXPECT_TRUE(nlohmann::json::accept(readText(preferencesFile())));

    writeText(preferencesFile(), R"({"calendar_memos__guest":"{oops","calendar_memos__Ab9":"{}"})");
    Preferences::resetInstance();
    StartUp again({});
    ASSERT_TRUE(start(again));
    const auto stored = nlohmann::json::parse(readText(preferencesFile()));
    EXPECT_FALSE(stored.contains("calendar_memos__guest"));
    EXPECT_TRUE(stored.contains("calendar_memos__Ab9"));
}

// A damaged preferences file costs settings only: the quests and the XP come back from their box, and
// the planner tells the user, naming the copy of the file as it was.
TEST_F(StartUpTest, QuestsOutliveADamagedPreferencesFileAndTheUserIsToldWhereItsCopyIs) {
    {
        StartUp startUp({});
        ASSERT_TRUE(start(startUp));
        WeeklyQuest quest;
        quest.id = "q";
        quest.title = "Read";
        quest.targetPerWeek = 3;
        WeeklyQuestLocalStore(PlannerEnvironment{}).saveQuests({quest});
        TodoQuestProgress xp;
        xp.xp = 42;
        TodoQuestLocalStore(PlannerEnvironment{}).saveProgress(xp);
    }
    const std::string damaged = R"({"theme_mode": "dark", "window_wi)";
    writeText(preferencesFile(), damaged);
    Preferences::resetInstance();

    std::vector<QString> shown;
    BoxDamageNotices notices(BoxStore::instance(), [&](const QString&, const QString& text, const QString&,
                                                       bool) { shown.push_back(text); });
    StartUp again({});
    ASSERT_TRUE(start(again));
    QCoreApplication::processEvents();

    fs::path backup;
    for (const auto& entry : fs::directory_iterator(support())) {
        if (entry.path().filename().string().rfind("preferences.json.corrupted.", 0) == 0)
            backup = entry.path();
    }
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(readText(backup), damaged);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains(QString::fromStdString(preferencesFile().string())))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QString::fromStdString(backup.string()))) << shown[0].toStdString();

    const auto quests = WeeklyQuestLocalStore(PlannerEnvironment{}).loadQuests();
    ASSERT_EQ(quests.size(), 1u);
    EXPECT_EQ(quests[0].title, "Read");
    EXPECT_EQ(TodoQuestLocalStore(PlannerEnvironment{}).loadProgress()->xp, 42);
}

TEST_F(StartUpTest, AFrameSavedOffScreenComesBackOnScreen) {
    writeText(preferencesFile(),
              R"({"window_left":-500.0,"window_top":-40.0,"window_width":700.0,"window_height":500.0})");
    StartUp startUp({});
    ASSERT_TRUE(start(startUp));
    QWidget* window = startUp.window();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->pos(), available.topLeft());
    // The too small frame grows to 1280 x 900, but never past what the screen can show (the test's
    // screen is 800 x 600).
    EXPECT_EQ(window->size(), QSize(1280, 900).boundedTo(available.size()));
    EXPECT_TRUE(available.contains(QRect(window->pos(), window->size())));
}

TEST_F(StartUpTest, ASecondWindowWithBadArgumentsStartsEmptyAndOpensNoBox) {
    StartUp startUp({"multi_window", "2", "{not json"});
    ASSERT_TRUE(start(startUp));
    auto* window = qobject_cast<MultiWindowApp*>(startUp.window());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowArguments().isEmpty());
    EXPECT_FALSE(fs::exists(support() / "boxes"));
}

// lumaplan-cli cloud watch holds the data until it is stopped: the planner says so and does not start,
// without waiting for it and without a crash report.
TEST_F(StartUpTest, ThePlannerDoesNotStartBesideACloudWatchAndSaysWhy) {
    StartUp::initAppFolders();
    PlannerDataLock watch("lumaplan-cli cloud watch", true);
    ASSERT_TRUE(watch.acquire(std::chrono::milliseconds(0)));
    StartUp startUp({});
    EXPECT_FALSE(start(startUp));
    EXPECT_EQ(startUp.window(), nullptr);
    ASSERT_FALSE(log.empty());
    const std::string holder = "in use by lumaplan-cli cloud watch (process " +
                               std::to_string(QCoreApplication::applicationPid()) + ")";
    EXPECT_NE(log.back().find(holder), std::string::npos) << log.back();
    EXPECT_EQ(log.back().find("UNCAUGHT"), std::string::npos) << log.back();
}

// A data lock that cannot be taken for another reason than a holder (here a folder in the way) is
// named at once, never reported as data in use by another program after a wait.
TEST_F(StartUpTest, ThePlannerNamesWhyItCannotLockItsData) {
    StartUp::initAppFolders();
    fs::create_directories(support() / "planner-data.lock");
    StartUp startUp({});
    EXPECT_FALSE(start(startUp));
    EXPECT_EQ(startUp.window(), nullptr);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("cannot lock its data"), std::string::npos) << log.back();
    EXPECT_NE(log.back().find("planner-data.lock: Is a directory"), std::string::npos) << log.back();
    EXPECT_EQ(log.back().find("in use by"), std::string::npos) << log.back();
    EXPECT_EQ(log.back().find("UNCAUGHT"), std::string::npos) << log.back();
}

// A data file the planner cannot use as a file ends the start with a message naming the file and why,
// with no crash report, and the file is left as it is (nothing of it could be kept in a copy).
TEST_F(StartUpTest, ADataFileThatCannotBeUsedEndsTheStartWithAMessageNamingIt) {
    // An account of its own: the boxes other tests left open in this process are not this one's.
    AuthUser user;
    user.uid = "Un1";
    user.providerIds = {"google.com"};
    awaitTask(storedSession->write(
        nlohmann::json{{"version", 1}, {"refreshToken", "refresh"}, {"user", user.toJson()}}.dump()));
    struct Case {
        const char* name;
        fs::path file;
    };
    const Case cases[] = {
        {"a folder where a box of the account belongs", support() / "boxes" / "weekly_todos_main__un1.box"},
        {"a folder where the preferences belong", preferencesFile()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        fs::remove_all(c.file);
        fs::create_directories(c.file);
        writeText(c.file / "kept", "yours");
        {
            StartUp startUp({});
            EXPECT_FALSE(start(startUp));
            EXPECT_EQ(startUp.window(), nullptr);
        }
        const std::string says = "[StartUp] Lumaplan cannot start: it cannot use its data file " +
                                 c.file.string() +
                                 ": it is a folder, not a file. The file was left as it is.";
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.rfind(says, 0) == 0;
        })) << (log.empty() ? std::string() : log.back());
        EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("UNCAUGHT") != std::string::npos;
        })) << log.back();
        EXPECT_EQ(readText(c.file / "kept"), "yours");
        fs::remove_all(c.file);
        Preferences::resetInstance();
    }
    BoxStore::instance().closeAll();
}

TEST_F(StartUpTest, AFailingStepEndsTheSequenceWithAZoneReport) {
    writeText(support() / "boxes", "a file where the box folder belongs");
    StartUp startUp({});
    EXPECT_FALSE(start(startUp));
    EXPECT_EQ(startUp.window(), nullptr);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("UNCAUGHT (zone): ", 0), 0u) << log.back();
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

TEST_F(StartUpTest, ChangeNoticesAreDeliveredFromTheEventLoop) {
    StartUp startUp({});
    ASSERT_TRUE(start(startUp));
    std::vector<std::string> seen;
    auto sub = LocalChangeNotifier::instance().stream([&](const std::string& t) { seen.push_back(t); });
    LocalChangeNotifier::instance().notify("todos");
    EXPECT_TRUE(seen.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, std::vector<std::string>{"todos"});
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// The program itself on a data file it cannot use: one clear line on standard error naming the file,
// status 1, no crash report, the file as it was.
TEST_F(StartUpTest, TheProgramOnAFolderWhereItsPreferencesBelongSaysSoAndEndsWithOne) {
    fs::create_directories(preferencesFile());
    writeText(preferencesFile() / "kept", "yours");
    QProcess program;
    program.start(QStringLiteral(LUMAPLAN_PROGRAM), QStringList{});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const std::string err = program.readAllStandardError().toStdString();
    EXPECT_NE(err.find("\nLumaplan cannot start: it cannot use its data file " + preferencesFile().string() +
                       ": it is a folder, not a file."),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("UNCAUGHT"), std::string::npos) << err;
    EXPECT_EQ(readText(preferencesFile() / "kept"), "yours");
}

// One planner per user and data folder, and one settings window: a second start of the program asks
// the running window to come to the front and ends with status 0, opening nothing itself.
TEST_F(StartUpTest, ASecondStartBringsTheRunningWindowToTheFrontAndEndsWithZero) {
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"multi_window", "1", R"({"page":"settings"})"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        StartUp running(arguments);
        ASSERT_TRUE(start(running));
        QWidget* window = running.window();
        ASSERT_NE(window, nullptr);
        window->setWindowState(Qt::WindowMinimized);

        QProcess second;
        second.start(QStringLiteral(LUMAPLAN_PROGRAM), arguments);
        QElapsedTimer waited;
        waited.start();
        while (second.state() != QProcess::NotRunning && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(second.state(), QProcess::NotRunning);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    }
}

// Whether the window serving a role's socket answers (the planner answers the call to come to the
// front from its first moment).
bool answers(const QString& socket) {
    WindowCallClient::Options options;
    options.timeout = std::chrono::seconds(1);
    try {
        awaitTask(WindowCallClient(socket, options).call(QString::fromLatin1(MyPlannerApp::kRaiseMethod)));
        return true;
    } catch (const WindowCallError&) {
        return false;
    }
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// The settings window is a process of its own: when the planner ends, it ends too instead of staying
// behind. Termination signals end the planner the way quitting does (through its event loop), so
// each of them stands for every way the planner ends.
TEST_F(StartUpTest, AnOpenSettingsWindowEndsWithThePlanner) {
    StartUp::initAppFolders();
    const std::optional<QString> plannerSocket = WindowCallAddress::of(WindowCallAddress::kPlanner);
    const std::optional<QString> settingsSocket = WindowCallAddress::of(WindowCallAddress::kSettings);
    ASSERT_TRUE(plannerSocket && settingsSocket);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess planner;
        planner.start(QStringLiteral(LUMAPLAN_PROGRAM), {});
        ASSERT_TRUE(waitFor([&] { return answers(*plannerSocket); }, 20000));
        QProcess settings;
        settings.start(QStringLiteral(LUMAPLAN_PROGRAM), {"multi_window", "1", R"({"page":"settings"})"});
        ASSERT_TRUE(waitFor([&] { return answers(*settingsSocket); }, 20000));

        ::kill(pid_t(planner.processId()), signal);
        EXPECT_TRUE(waitFor([&] { return planner.state() == QProcess::NotRunning; }, 20000));
        EXPECT_TRUE(waitFor([&] { return settings.state() == QProcess::NotRunning; }, 10000))
            << "the settings window stayed behind";
        EXPECT_EQ(settings.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(settings.exitCode(), 0) << settings.readAllStandardError().toStdString();
        settings.kill();
        settings.waitForFinished();
        planner.kill();
        planner.waitForFinished();
    }
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// A keychain that answers only when told to (a locked keychain waiting for its password).
class SlowSecretStore final : public SecretStore {
public:
    QCoro::Task<std::optional<std::string>> read() override {
        if (!m_answered)
            co_await qCoro(&m_answer, &QTimer::timeout);
        co_return std::optional<std::string>();
    }
    QCoro::Task<> write(std::string) override { co_return; }
    QCoro::Task<> remove() override { co_return; }

    void answer() {
        m_answered = true;
        m_answer.setSingleShot(true);
        m_answer.start(0);
    }

private:
    QTimer m_answer;
    bool m_answered = false;
};

// What the main window held each time it was shown.
class ShownWith : public QObject {
public:
    ShownWith() { QCoreApplication::instance()->installEventFilter(this); }
    std::vector<QWidget*> centralWidgets;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* window = qobject_cast<QMainWindow*>(watched))
                centralWidgets.push_back(window->centralWidget());
        return false;
    }
};

// A session that comes back at once: the window's first frame is the home page's, never the loading
// line's, and it appears maximised when it was left so.
TEST_F(StartUpTest, TheWindowAppearsWithTheHomePageWhenTheSessionComesBackAtOnce) {
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximised" : "normal");
        writeText(preferencesFile(), maximized ? R"({"window_maximized":true})" : "{}");
        Preferences::resetInstance();
        StartUp startUp({});
        ShownWith shown;
        ASSERT_TRUE(startUp.run());
        ASSERT_EQ(shown.centralWidgets.size(), 1u);
        EXPECT_NE(qobject_cast<MyPlannerApp*>(shown.centralWidgets[0]), nullptr);
        QWidget* window = startUp.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        auto* mainWindow = qobject_cast<QMainWindow*>(window);
        ASSERT_NE(mainWindow, nullptr);
        EXPECT_NE(qobject_cast<MyPlannerApp*>(mainWindow->centralWidget()), nullptr);
        EXPECT_FALSE(startUp.loadingLineTimer()->isActive());
        EXPECT_EQ(bool(window->windowState() & Qt::WindowMaximized), maximized);
        EXPECT_EQ(startUp.outcome(), std::optional<bool>(true));
    }
}

// A slow keychain: the window waits no longer than the loading line's delay, then shows the loading
// line, which the home page replaces once the session is back.
TEST_F(StartUpTest, TheWindowAppearsWithTheLoadingLineWhileTheSessionIsSlow) {
    auto secrets = std::make_unique<SlowSecretStore>();
    SlowSecretStore* keychain = secrets.get();
    CloudServices::Options options;
    options.secrets = std::move(secrets);
    options.cacheFile = ":memory:";
    CloudServices::setInstance(std::make_unique<CloudServices>(CloudConfig{}, std::move(options)));

    StartUp startUp({});
    ASSERT_TRUE(startUp.run());
    auto* window = qobject_cast<QMainWindow*>(startUp.window());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    QTimer* delay = startUp.loadingLineTimer();
    ASSERT_NE(delay, nullptr);
    ASSERT_TRUE(delay->isActive());
    EXPECT_LE(delay->interval(), 250);

    // The delay ends (a second start's request to come to the front would show it as well).
    ASSERT_TRUE(QMetaObject::invokeMethod(delay, "timeout"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(qobject_cast<LoadingText*>(window->centralWidget()), nullptr);
    EXPECT_FALSE(startUp.outcome());

    keychain->answer();
    QElapsedTimer waited;
    waited.start();
    while (!startUp.outcome() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(startUp.outcome(), std::optional<bool>(true));
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(qobject_cast<MyPlannerApp*>(window->centralWidget()), nullptr);
}

}  // namespace
}  // namespace lumaplan
