/*
 * Tests when the sync coordinator asks for a sync, using a cloud client whose server is a closed
 * port. Each trigger is checked for whether it arms the debounce timer, the memo pad timer or the
 * dirty flag: local and memo pad notices, network changes, user changes and the periodic timer.
 * Guests are checked to send nothing. A failing sync must log, stay dirty and turn a request made
 * while it runs into one follow-up. The fixture captures log lines by swapping the log sink, and
 * restores the sink only after the coordinator is gone.
 */
#include "state/sync_coordinator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <nlohmann/json.hpp>

#include "cloud/await_task.h"
#include "cloud/cloud_test_support.h"
#include "cloud/firestore_sync_service.h"
#include "core/log.h"
#include "planner/planner_fixture.h"
#include "planner/todo_service.h"

namespace lumaplan {
namespace {

// A coordinator over a planner world of its own and a cloud client whose server is a closed port:
// the triggers and the failure path, without a server. What a sync carries is covered by the
// end-to-end suites on the emulators.
class SyncCoordinatorTest : public testing::PlannerFixture {
protected:
    // The log sink is swapped during member initialization; log is declared before the saved sink,
    // so it exists before any line reaches the lambda, and the previous sink is kept for the
    // destructor.
    SyncCoordinatorTest()
        : m_stack(testing::localConfig(testing::closedHostPort())),
          m_remote(m_stack.documents),
          m_previousSink(setLogSink([this](std::string_view line) { log.emplace_back(line); })) {
        coordinator = std::make_unique<SyncCoordinator>(m_stack.session, m_remote, env());
    }
    // The coordinator goes first so anything it logs while shutting down still lands in log before
    // the old sink is put back.
    ~SyncCoordinatorTest() override {
        coordinator.reset();
        setLogSink(m_previousSink);
    }

    // Signs the session in from a stored session, as a restart does: no request goes out.
    void signIn(bool anonymous) {
        // isAnonymous decides between a real account and a guest; the fixture's own signIn then
        // scopes the planner data to u1.
        AuthUser user;
        user.uid = "u1";
        user.isAnonymous = anonymous;
        awaitTask(m_stack.secrets.write(
            nlohmann::json{{"version", 1}, {"refreshToken", "refresh"}, {"user", user.toJson()}}.dump()));
        awaitTask(m_stack.session.restore());
        PlannerFixture::signIn("u1");
    }

    bool anyTimerRunning() {
        // True while either the full-sync debounce or the memo pad timer is pending.
        return coordinator->debounceTimer().isActive() || coordinator->memoPadTimer().isActive();
    }

    testing::CloudStack m_stack;
    FirestoreSyncService m_remote;
    std::vector<std::string> log;
    std::unique_ptr<SyncCoordinator> coordinator;

private:
    LogSink m_previousSink;
};

TEST_F(SyncCoordinatorTest, EveryTriggerOfARealAccountAsksForADebouncedSync) {
    signIn(false);
    coordinator->startNetworkListener();
    EXPECT_TRUE(coordinator->isListening());
    EXPECT_TRUE(coordinator->periodicTimer().isActive());
    EXPECT_EQ(coordinator->periodicTimer().interval(), 120 * 1000);
    EXPECT_EQ(coordinator->debounceTimer().interval(), 800);
    EXPECT_EQ(coordinator->memoPadTimer().interval(), 1500);

    // Each case names a trigger, whether it must arm the debounce timer for a full sync, and
    // whether it must leave the coordinator dirty.
    struct Case {
        const char* name;
        std::function<void()> trigger;
        bool fullSync;
        bool dirty;
    };
    const std::vector<Case> cases = {
        {"a local change", [&] { m_notifier.notify("todos"), m_dispatcher.drain(); }, true, true},
        {"a memo pad change", [&] { m_notifier.notify("storage"), m_dispatcher.drain(); }, false, false},
        {"the network back", [&] { coordinator->_onReachabilityChanged(true); }, true, false},
        {"the network gone", [&] { coordinator->_onReachabilityChanged(false); }, false, false},
        {"a user change", [&] { coordinator->_onUserChanged(); }, true, false},
        {"the periodic timer",
         [&] {
             // An interval of zero lets processEvents fire the running periodic timer at once; the
             // real interval is restored afterwards.
             coordinator->periodicTimer().setInterval(0);
             QCoreApplication::processEvents();
             coordinator->periodicTimer().setInterval(SyncCoordinator::kPeriodicMs);
         },
         true, false},
    };
    for (const Case& c : cases) {
        // A fresh coordinator per case, so a timer or dirty flag left by the previous case cannot
        // count for this one.
        coordinator = std::make_unique<SyncCoordinator>(m_stack.session, m_remote, env());
        coordinator->startNetworkListener();
        c.trigger();
        EXPECT_EQ(coordinator->debounceTimer().isActive(), c.fullSync) << c.name;
        EXPECT_EQ(coordinator->isDirty(), c.dirty) << c.name;
        // A storage notice arms only the memo pad timer, not the full-sync debounce.
        if (std::string(c.name) == "a memo pad change") {
            EXPECT_TRUE(coordinator->memoPadTimer().isActive());
        }
    }
    coordinator->dispose();
    EXPECT_FALSE(coordinator->periodicTimer().isActive());
    EXPECT_FALSE(anyTimerRunning());
}

TEST_F(SyncCoordinatorTest, AGuestNeverSyncs) {
    signIn(true);
    coordinator->startNetworkListener();
    m_notifier.notify("todos");
    m_notifier.notify("storage");
    m_dispatcher.drain();
    coordinator->_onReachabilityChanged(true);
    coordinator->_onUserChanged();
    EXPECT_FALSE(anyTimerRunning());
    // A guest's syncAll returns false and the transport records no request at all.
    EXPECT_FALSE(awaitTask(coordinator->syncAll()));
    EXPECT_TRUE(m_stack.transport.sent.empty());
}

TEST_F(SyncCoordinatorTest, AFailedSyncIsLoggedMarksDirtyAndFoldsARequestMadeMeanwhile) {
    signIn(false);
    TodoService todos(env());
    todos.addTodo("Stretch", {2});
    const auto before = todos.loadTodos(true);
    coordinator->startNetworkListener();

    // Started but not yet awaited, so the coordinator is mid-sync while the test makes a local
    // change.
    QCoro::Task<bool> running = coordinator->syncAll();
    ASSERT_TRUE(coordinator->isSyncing());
    // A local edit while the sync runs waits for it to end.
    coordinator->_onLocalChange("todos");
    // A change during a running sync is held as pending instead of arming the debounce; when the
    // sync ends the pending request turns into a single debounced follow-up.
    EXPECT_TRUE(coordinator->isPending());
    EXPECT_FALSE(coordinator->debounceTimer().isActive());

    // Fails because the server is a closed port.
    EXPECT_FALSE(awaitTask(std::move(running)));
    EXPECT_FALSE(coordinator->isSyncing());
    EXPECT_FALSE(coordinator->isPending());
    EXPECT_TRUE(coordinator->debounceTimer().isActive()) << "one follow-up sync";
    EXPECT_TRUE(coordinator->isDirty());
    ASSERT_FALSE(log.empty());
    // rfind at position zero checks that the last log line starts with this prefix.
    EXPECT_EQ(log.back().rfind("[SyncCoordinator] syncAll failed: ", 0), 0u) << log.back();
    EXPECT_EQ(todos.loadTodos(true).size(), before.size()) << "local data untouched";

    // Dirty: the next attempt runs at once, without the 5-second guard.
    coordinator->debounceTimer().stop();
    // With the debounce stopped and the state still dirty, a direct syncAll sends requests again,
    // as the growing transport count shows.
    const std::size_t requests = m_stack.transport.sent.size();
    EXPECT_FALSE(awaitTask(coordinator->syncAll()));
    EXPECT_GT(m_stack.transport.sent.size(), requests);
    coordinator->dispose();
}

}  // namespace
}  // namespace lumaplan
