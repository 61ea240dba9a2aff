// lumaplan-cli beside a running planner: this test process plays the planner (its data open, its
// socket served with the planner's command handler), lumaplan-cli runs as a process of its own. The
// planner's boxes stay open here, so a command that opened them itself would fail: what works went
// through the planner.
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_call_handler.h"
#include "cloud/await_task.h"
#include "core/log.h"
#include "planner/calendar_memo_store.h"
#include "planner/planner_start_up.h"
#include "state/planner_data_lock.h"
#include "state/window_call_address.h"
#include "state/window_call_client.h"
#include "state/window_call_server.h"
#include "storage/app_folders.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// One planner for the whole suite: the singletons of the data are the process's.
class CliBesidePlannerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_scratch = new testing::TempDir;
        const fs::path root = s_scratch->path();
        for (const char* folder : {"home", "data", "config", "runtime", "cwd"})
            fs::create_directories(root / folder);
        ::chmod((root / "runtime").c_str(), 0700);
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        unsetenv("LUMAPLAN_PROJECT_ID");
        unsetenv("LUMAPLAN_API_KEY");
        // The folders as the command-line tool resolves them.
        QCoreApplication::setApplicationName("lumaplan");
        QCoreApplication::setOrganizationName("");
        AppFolders::setApplicationSupport(
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
        AppFolders::setDocuments(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());

        s_lock = new PlannerDataLock("the test planner");
        ASSERT_TRUE(s_lock->acquire(std::chrono::milliseconds(0)));
        LocalChangeNotifier::instance().setDispatcher([](std::function<void()> task) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
        });
        LocalScope::setAccountSource({});
        PlannerStartUp::prepareLocalStorage();
        PlannerStartUp::openStartupBoxes();
        PlannerStartUp::initPlannerServices();
        startServing();
    }

    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
        delete s_lock;
        delete s_scratch;
    }

    static void startServing(WindowCallServer::Options options = {}) {
        s_server = new WindowCallServer(*WindowCallAddress::of(WindowCallAddress::kPlanner), options);
        ASSERT_EQ(s_server->listen(), WindowCallServer::Listening::Serving);
        s_server->setHandler([](QString method, QJsonValue args) -> QCoro::Task<std::optional<QJsonObject>> {
            if (method != QLatin1String(cli::CliCallHandler::kMethod))
                co_return std::nullopt;
            co_return co_await cli::CliCallHandler::handle(std::move(args), {});
        });
    }

    static fs::path cwd() { return s_scratch->path() / "cwd"; }

    // lumaplan-cli in its own process; this one serves meanwhile.
    static CliRun cli(const QStringList& arguments, const QProcessEnvironment& extra = {}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(extra);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString(cwd().string()));
        process.start(QStringLiteral(LUMAPLAN_CLI), arguments);
        QElapsedTimer waited;
        waited.start();
        while (process.state() != QProcess::NotRunning && waited.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(process.state(), QProcess::NotRunning) << "lumaplan-cli did not end";
        process.waitForFinished(1000);
        CliRun run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    // lumaplan-cli in its own process while this one serves nothing, as if the planner were stopped
    // (SIGSTOP) or busy with a long step: its socket takes connections and requests, nobody reads them.
    static CliRun cliWhileStopped(const QStringList& arguments, const QProcessEnvironment& extra) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(extra);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString(cwd().string()));
        process.start(QStringLiteral(LUMAPLAN_CLI), arguments);
        // Waits on the process alone: no event of this process is handled meanwhile.
        EXPECT_TRUE(process.waitForFinished(60'000)) << "lumaplan-cli did not end";
        CliRun run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    static bool pumpUntil(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 20'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    static std::vector<std::string> memoTexts() {
        std::vector<std::string> texts;
        for (const auto& [day, memos] : CalendarMemoStore::instance().loadByDate()) {
            for (const CalendarMemo& memo : memos) {
                if (!memo.deleted)
                    texts.push_back(memo.text);
            }
        }
        return texts;
    }

    static testing::TempDir* s_scratch;
    static PlannerDataLock* s_lock;
    static WindowCallServer* s_server;
};

testing::TempDir* CliBesidePlannerTest::s_scratch = nullptr;
PlannerDataLock* CliBesidePlannerTest::s_lock = nullptr;
WindowCallServer* CliBesidePlannerTest::s_server = nullptr;

TEST_F(CliBesidePlannerTest, AMemoAddedWithTheCliIsThePlannersAndItsScreensAreTold) {
    std::vector<std::string> topics;
    const LocalChangeNotifier::Subscription subscription =
        LocalChangeNotifier::instance().stream([&](const std::string& topic) { topics.push_back(topic); });

    const CliRun add = cli({"memo", "add", "2025-03-05", "Dentist"});
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_NE(add.out.find("\"Dentist\""), std::string::npos) << add.out;
    EXPECT_EQ(memoTexts(), std::vector<std::string>{"Dentist"});
    QCoreApplication::processEvents();
    EXPECT_NE(std::find(topics.begin(), topics.end(), ChangeTopic::kMemos), topics.end());

    // A file argument is the caller's: the export lands in lumaplan-cli's folder, not the planner's.
    const CliRun exported = cli({"--verbose", "export", "memos.json"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    std::ifstream file(cwd() / "memos.json");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("Dentist"), std::string::npos);
}

TEST_F(CliBesidePlannerTest, ThePlannerAnswersWhatItCannotDoWithAClearStatus) {
    struct Case {
        QStringList arguments;
        int status;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--account", "Ab9", "memo", "list"}, 1, "works only while Lumaplan is closed"},
        {{"cloud", "watch"}, 1, "cannot run while Lumaplan is open"},
        {{"cloud", "signout"}, 1, "cannot run while Lumaplan is open"},
        {{"memo", "add", "2025-03-05", " "}, 2, "the memo text is empty"},
        {{"quest", "done", "x", "--date", "9999-12-31"}, 2, "after today"},
        // Sharing runs in the planner, on its session (nobody is signed in to this one).
        {{"share", "redeem", "LP-12"}, 2, "is not a share code"},
        {{"share", "unfollow", "a/b"}, 2, "is not a user id"},
        {{"share", "code"}, 1, "Login required."},
    };
    const std::vector<std::string> before = memoTexts();
    for (const Case& c : cases) {
        const CliRun run = cli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString() << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("lumaplan-cli: ", 0), 0u) << run.err;
    }
    EXPECT_EQ(memoTexts(), before);
}

TEST_F(CliBesidePlannerTest, AMalformedCallIsAnsweredWithAFailureAndTheServerGoesOn) {
    const QString path = *WindowCallAddress::of(WindowCallAddress::kPlanner);
    const QString method = QString::fromLatin1(cli::CliCallHandler::kMethod);
    QJsonArray tooMany;
    for (int i = 0; i <= cli::CliCallHandler::kMaxArguments; ++i)
        tooMany.append("x");
    const std::vector<QJsonValue> malformed = {
        QJsonValue("memo list"),
        QJsonObject{{"arguments", QJsonArray{"list"}}},
        QJsonObject{{"command", "memo"}, {"arguments", QJsonArray{"list", 5}}},
        QJsonObject{{"command", "memo"}, {"arguments", tooMany}},
        QJsonObject{{"command", "memo"}, {"arguments", QJsonArray{"list"}}, {"account", 7}},
    };
    for (const QJsonValue& args : malformed) {
        const auto answer = awaitTask(WindowCallClient(path).call(method, args));
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->value("ok").toBool()) << answer->value("message").toString().toStdString();
        EXPECT_TRUE(answer->value("message").toString().startsWith("Malformed command"));
    }
    const auto good = awaitTask(WindowCallClient(path).call(
        method, QJsonObject{{"command", "memo"}, {"arguments", QJsonArray{"list"}}}));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->value("status").toInt(-1), 0) << good->value("stderr").toString().toStdString();
}

// lumaplan-cli gives up on a planner that does not answer (stopped, or busy with a long step) and says
// whether the change may have been made; the planner, once it goes on, never carries out what its caller
// gave up on before it started. Asked again, it carries the command out once.
TEST_F(CliBesidePlannerTest, ACommandGivenUpOnWhileThePlannerWasStoppedIsNotCarriedOutLater) {
    std::vector<std::string> log;
    const LogSink previous = setLogSink([&](std::string_view line) { log.emplace_back(line); });
    QProcessEnvironment quick;
    quick.insert("LUMAPLAN_CLI_ANSWER_SECONDS", "1");
    const std::vector<std::string> before = memoTexts();
    struct Case {
        QStringList arguments;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"memo", "add", "2025-04-01", "Once"},
         "Lumaplan is running but did not answer: no answer within 1000 ms; the command may have been "
         "carried "
         "out (if Lumaplan had started it before the time ran out): check before running it again"},
        {{"memo", "list"},
         "Lumaplan is running but did not answer: no answer within 1000 ms (the command only reads: nothing "
         "was "
         "changed)"},
    };
    for (const Case& c : cases) {
        const CliRun run = cliWhileStopped(c.arguments, quick);
        EXPECT_EQ(run.status, 1) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, "lumaplan-cli: " + c.says + "\n");
    }
    // The planner goes on and finds both callers gone.
    ASSERT_TRUE(pumpUntil([&] {
        return std::count_if(log.begin(), log.end(), [](const std::string& line) {
                   return line.find("a request whose caller hung up before it started was dropped") !=
                          std::string::npos;
               }) == 2;
    }));
    EXPECT_EQ(memoTexts(), before);
    setLogSink(previous);

    const CliRun again = cli({"memo", "add", "2025-04-01", "Once"});
    ASSERT_EQ(again.status, 0) << again.err;
    const std::vector<std::string> after = memoTexts();
    EXPECT_EQ(std::count(after.begin(), after.end(), "Once"), 1);
}

// A planner that could not start a command before lumaplan-cli's time ran out says so, and lumaplan-cli
// can then tell the user that nothing was changed. Here the planner's monotonic clock moves an hour
// between a request's arrival and its start.
TEST_F(CliBesidePlannerTest, APlannerTooBusyToStartACommandInTimeLeavesItUndone) {
    delete s_server;
    WindowCallServer::Options busy;
    busy.monotonicNow = [] {
        static std::chrono::milliseconds now{0};
        return now += std::chrono::hours(1);
    };
    startServing(busy);
    const std::vector<std::string> before = memoTexts();
    const CliRun run = cli({"memo", "add", "2025-04-02", "Late"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.err,
        "lumaplan-cli: Lumaplan was too busy to start the command in time; the command was not carried out "
        "(nothing was changed)\n");
    EXPECT_EQ(memoTexts(), before);
    delete s_server;
    startServing();
}

// Without a planner to hand it to, a command waits for the data, bounded, and says who has it.
TEST_F(CliBesidePlannerTest, WithoutAPlannerACommandWaitsForTheDataThenSaysWhoHasIt) {
    delete s_server;
    s_server = nullptr;
    QProcessEnvironment noWait;
    noWait.insert("LUMAPLAN_CLI_WAIT_SECONDS", "0");
    const CliRun run = cli({"memo", "list"}, noWait);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("in use by the test planner (process " +
                           std::to_string(QCoreApplication::applicationPid()) + ")"),
              std::string::npos)
        << run.err;
    startServing();
}

}  // namespace
}  // namespace lumaplan
