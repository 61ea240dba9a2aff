/*
 * Two-device end-to-end tests of the sync coordinator against the emulators, with both devices
 * linked to one account. They cover edits reaching the other device, tombstones, last-update-time
 * wins, change-only reads versus daily full reads, debouncing, guests, weekly quest XP, account
 * resets, device revocation, link key errors, transport faults and unreadable documents. The
 * helpers change a device's local memo store by loading its whole by-date map, editing it and
 * saving it back. Steps are separated by tick() calls so that edits and syncs happen at distinct
 * times on the shared test clock, and the update-time checks depend on that order.
 */
#include <gtest/gtest.h>

#include "cloud/cloud_error.h"
#include "core/log.h"
#include "core/quests/todo_quest_engine.h"
#include "e2e/e2e_snapshot.h"
#include "state/todo_quest_provider.h"

namespace lumaplan::e2e {
namespace {

// Collects the debug log while alive.
class LogCapture {
public:
    // The previous sink is saved here and put back by the destructor, so captures nest. Each
    // logged line is copied into lines while the object is alive.
    LogCapture() {
        m_previous = setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { setLogSink(m_previous); }
    // This is a substring match over every captured line, not a whole-line match.
    bool contains(const std::string& part) const {
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    LogSink m_previous;
};

// The memo is appended as a new (day, list) entry instead of being merged into an existing entry
// for that day. Its id is a brace-free random UUID, and createdAt and updatedAt are both set to
// the current default-clock time.
CalendarMemo addMemo(Device& device, const std::string& day, const std::string& text) {
    MemosByDate memos = device.memos.loadByDate();
    CalendarMemo memo;
    memo.id = "memo-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    memo.text = text;
    memo.dateKey = day;
    memo.createdAt = defaultClock().now();
    memo.updatedAt = memo.createdAt;
    memos.emplace_back(day, std::vector<CalendarMemo>{memo});
    device.memos.saveByDate(memos);
    return memo;
}

// The edit runs on every memo with the id, in any day. updatedAt is stamped after the edit, so an
// edit that sets updatedAt itself is overwritten. If no memo matches, the map is saved back
// unchanged.
void editMemo(Device& device, const std::string& id, const std::function<void(CalendarMemo&)>& edit) {
    MemosByDate memos = device.memos.loadByDate();
    for (auto& [key, list] : memos)
        for (CalendarMemo& memo : list)
            if (memo.id == id) {
                edit(memo);
                memo.updatedAt = defaultClock().now();
            }
    device.memos.saveByDate(memos);
}

// This returns the first memo with the id, tombstones included, which is how callers check the
// deleted flag.
std::optional<CalendarMemo> findMemo(Device& device, const std::string& id) {
    for (const auto& [key, list] : device.memos.loadByDate())
        for (const CalendarMemo& memo : list)
            if (memo.id == id)
                return memo;
    return std::nullopt;
}

// This returns the first to-do with the id from loadTodos(true), or nullopt when none matches.
std::optional<WeeklyTodo> findTodo(Device& device, const std::string& id) {
    for (const WeeklyTodo& todo : device.todos.loadTodos(true))
        if (todo.id == id)
            return todo;
    return std::nullopt;
}

class SyncE2eTest : public E2eTest {};

TEST_F(SyncE2eTest, EditsTravelTombstonesWinAndConcurrentEditsResolveByUpdateTime) {
    Device& a = addDevice("A");
    Device& b = addDevice("B");
    const std::string uid = linkAll({&a, &b});
    EXPECT_TRUE(m_operator->exists(a.devicePath()));
    EXPECT_TRUE(m_operator->exists(b.devicePath()));
    EXPECT_EQ(a.uid(), uid);
    EXPECT_EQ(b.handlers.pcLinkGetStatus().value("uid").toString().toStdString(), uid);
    EXPECT_FALSE(b.handlers.pcLinkGetStatus().value("isAnonymous").toBool());

    // Every kind edited on A reaches B.
    a.initStores();
    // initStores runs before any local edit on A, as it does before edits in the other tests.
    const WeeklyTodo todo = a.todos.addTodo("Run", {1, 3});
    a.categories.createCategory("#112233", "Work");
    const CalendarMemo memo = addMemo(a, "2026-03-02", "dentist");
    a.holidays.addHoliday(CustomHoliday{DateTime::local(2026, 5, 5), "Family day", "#FF0000"});
    RecurringService::EventInfo info;
    info.title = "Piano";
    info.days = std::vector<int>{2};
    info.startDate = DateTime::local(2026, 1, 6);
    a.recurring.addEventWithInfo(info);
    a.todos.saveDailyState(DateTime::local(2026, 3, 2),
                           a.todos.loadDailyTodosMerged(DateTime::local(2026, 3, 2)));
    a.storage.saveMemo("pad text", m_clock.now());
    tick();
    ASSERT_TRUE(a.syncNow());
    tick();
    ASSERT_TRUE(b.syncNow());
    // An empty string from firstDifference means the two snapshots are equal.
    EXPECT_EQ(firstDifference(localSnapshot(a), localSnapshot(b)), "");
    ASSERT_TRUE(findMemo(b, memo.id));
    EXPECT_EQ(b.storage.loadMemo(), std::optional<std::string>("pad text"));

    // B deletes the memo; A edits it later, before hearing of the deletion: the tombstone wins.
    tick();
    // B's deletion is older than A's text edit. Even so, after B then A sync, A is expected to
    // keep the tombstone, not the newer edit.
    editMemo(b, memo.id, [](CalendarMemo& m) { m.deleted = true; });
    tick();
    editMemo(a, memo.id, [](CalendarMemo& m) { m.text = "dentist at 3"; });
    tick();
    ASSERT_TRUE(b.syncNow());
    tick();
    ASSERT_TRUE(a.syncNow());
    ASSERT_TRUE(findMemo(a, memo.id));
    EXPECT_TRUE(findMemo(a, memo.id)->deleted);

    // Concurrent edits of one to-do: the later update time wins on both devices, whoever syncs first.
    tick();
    a.todos.updateTodo(todo.id, {1, 3}, std::nullopt, std::nullopt, std::string("Run 5 km"));
    tick();
    b.todos.updateTodo(todo.id, {1, 3}, std::nullopt, std::nullopt, std::string("Run 10 km"));
    tick();
    ASSERT_TRUE(b.syncNow());
    tick();
    ASSERT_TRUE(a.syncNow());
    tick();
    ASSERT_TRUE(b.syncNow());
    EXPECT_EQ(findTodo(a, todo.id)->title, "Run 10 km");
    EXPECT_EQ(findTodo(b, todo.id)->title, "Run 10 km");

    // Both local stores must match the cloud as well as each other.
    const Snapshot cloud = cloudSnapshot(a);
    EXPECT_EQ(firstDifference(localSnapshot(a), cloud), "");
    EXPECT_EQ(firstDifference(localSnapshot(b), cloud), "");
}

// The first sync of a session reads every kind in full; the following ones read only what changed
// since, by the server's stamp. A change made on B between two syncs of A reaches A that way. A
// document without the stamp (an older writer's) is seen only by a full read, which the first sync a
// day later makes.
TEST_F(SyncE2eTest, LaterSyncsReadOnlyChangesAndADayLaterEverythingIsReadAgain) {
    Device& a = addDevice("A");
    Device& b = addDevice("B");
    // linkAll runs each device's first sync, so both report a full read.
    const std::string uid = linkAll({&a, &b});  // each device's first sync runs after its link
    EXPECT_TRUE(a.sync.lastReadWasFull());
    EXPECT_TRUE(b.sync.lastReadWasFull());
    a.initStores();
    std::vector<std::string> ids;
    // The day is zero-padded, so day 5 becomes "2026-04-05" and day 20 becomes "2026-04-20".
    for (int day = 1; day <= 20; ++day)
        ids.push_back(
            addMemo(a, "2026-04-" + std::string(day < 10 ? "0" : "") + std::to_string(day), "memo").id);
    tick();
    ASSERT_TRUE(a.syncNow());
    // A second sync in the same session reads only changes.
    EXPECT_FALSE(a.sync.lastReadWasFull());
    tick();
    ASSERT_TRUE(b.syncNow());
    EXPECT_FALSE(b.sync.lastReadWasFull());
    EXPECT_TRUE(findMemo(b, ids.back()));

    // A change on B between two syncs of A.
    tick();
    editMemo(b, ids[3], [](CalendarMemo& m) { m.text = "changed on B"; });
    b.todos.addTodo("From B", {4});
    tick();
    ASSERT_TRUE(b.syncNow());
    tick();
    ASSERT_TRUE(a.syncNow());
    EXPECT_FALSE(a.sync.lastReadWasFull());
    ASSERT_TRUE(findMemo(a, ids[3]));
    EXPECT_EQ(findMemo(a, ids[3])->text, "changed on B");
    ASSERT_EQ(a.todos.loadTodos().size(), 1u);
    EXPECT_EQ(firstDifference(localSnapshot(a), localSnapshot(b)), "");

    // The operator writes this memo without the server stamp that later syncs filter on, so an
    // incremental read cannot see it.
    m_operator->put("users/" + uid + "/memos/legacy",
                    {{"id", {{"stringValue", "legacy"}}},
                     {"text", {{"stringValue", "from an older writer"}}},
                     {"dateKey", {{"stringValue", "2026-04-30"}}},
                     {"createdAt", {{"stringValue", "2026-04-01T00:00:00.000"}}},
                     {"updatedAt", {{"stringValue", "2026-04-01T00:00:00.000"}}},
                     {"deleted", {{"booleanValue", false}}}});
    tick();
    ASSERT_TRUE(a.syncNow());
    EXPECT_FALSE(findMemo(a, "legacy")) << "an unstamped document waits for a full read";

    // A day after the last full read, by the device's clock, the sync reads everything again.
    ASSERT_TRUE(a.sync.lastFullReadAt());
    // dayLater is the last full read plus kFullReadIntervalMicros. One second before it the sync
    // stays incremental, and exactly at it the sync is full.
    const DateTime dayLater =
        a.sync.lastFullReadAt()->addMicroseconds(SyncCoordinator::kFullReadIntervalMicros);
    m_clock.set(dayLater.addMicroseconds(-1'000'000));
    ASSERT_TRUE(a.syncNow());
    EXPECT_FALSE(a.sync.lastReadWasFull()) << "not yet a day";
    EXPECT_FALSE(findMemo(a, "legacy"));
    m_clock.set(dayLater);
    // The debounce timer is stopped at once so that only the explicit syncNow below runs a sync.
    a.sync._scheduleDebouncedSync(true);  // past the 5-second guard
    a.sync.debounceTimer().stop();
    ASSERT_TRUE(a.syncNow());
    EXPECT_TRUE(a.sync.lastReadWasFull());
    EXPECT_TRUE(findMemo(a, "legacy"));
    tick();
    ASSERT_TRUE(a.syncNow());
    EXPECT_FALSE(a.sync.lastReadWasFull());
    tick();
    ASSERT_TRUE(b.syncNow());
    // The clock is shared by both devices, so B is also past its full-read interval and reads
    // everything.
    EXPECT_TRUE(b.sync.lastReadWasFull());
    EXPECT_EQ(firstDifference(localSnapshot(a), localSnapshot(b)), "");
    EXPECT_EQ(firstDifference(localSnapshot(b), cloudSnapshot(b)), "");
}

TEST_F(SyncE2eTest, NoChangeSyncUploadsNothingAndTheFiveSecondGuardHolds) {
    Device& a = addDevice("A");
    linkAll({&a});
    a.initStores();
    a.todos.addTodo("Stretch", {2});
    {
        // Quest progress makes the sync rewrite the XP totals after its uploads.
        TodoQuestProvider quests(a.env);
        quests.setUser(AccountInfo{a.uid(), false});
        const auto quest = quests.addWeeklyQuest(8, 3, "Swim");
        ASSERT_TRUE(quest);
        ASSERT_TRUE(quests.markDoneToday(quest->id, m_clock.now()));
    }
    tick();
    ASSERT_TRUE(a.syncNow());
    EXPECT_EQ(firstDifference(localSnapshot(a), cloudSnapshot(a)), "") << "one sync leaves both sides equal";
    tick();
    // The counters are copied so the second sync's commits and patches can be compared. Equal
    // counts mean that sync uploaded nothing.
    const WireCounters before = a.transport.counters;
    ASSERT_TRUE(a.syncNow());
    EXPECT_EQ(a.transport.counters.commits, before.commits);
    EXPECT_EQ(a.transport.counters.patches, before.patches);
    // Within 5 seconds and nothing changed: no sync, no request.
    const int requests = a.transport.counters.requests;
    // With no tick since the last sync and no change, syncNow returns false and sends no request
    // at all.
    EXPECT_FALSE(a.syncNow());
    EXPECT_EQ(a.transport.counters.requests, requests);
}

TEST_F(SyncE2eTest, LocalEditsAreDebouncedIntoOneSyncAndTheMemoPadTakesItsOwnPath) {
    Device& a = addDevice("A");
    linkAll({&a});
    a.initStores();
    a.activate();
    a.sync.startNetworkListener();
    int syncs = 0;
    // Every finished sync, whether it succeeds or fails, adds one to syncs.
    QObject::connect(&a.sync, &SyncCoordinator::syncFinished, [&](bool) { ++syncs; });
    tick();
    // Three edits in a row are expected to arm a single debounce and produce one sync.
    for (int i = 0; i < 3; ++i)
        a.todos.addTodo("Edit " + std::to_string(i), {1});
    pumpEvents();
    EXPECT_TRUE(a.sync.debounceTimer().isActive());
    EXPECT_TRUE(a.sync.isDirty());
    ASSERT_TRUE(waitUntil([&] { return syncs >= 1 && !a.sync.isSyncing(); }, 15000));
    pumpEvents();
    EXPECT_EQ(syncs, 1);
    EXPECT_FALSE(a.sync.debounceTimer().isActive());

    // A local edit while a sync runs: exactly one more sync after it.
    tick();
    a.sync.debounceTimer().stop();
    // The returned future is kept while a local edit lands during the running sync.
    auto running = a.sync.syncAll();
    EXPECT_TRUE(a.sync.isSyncing());
    a.todos.addTodo("During", {2});
    pumpEvents();
    // Three syncs means the debounced one from above, the one started here, and exactly one
    // follow-up for the edit made during it.
    ASSERT_TRUE(waitUntil([&] { return syncs >= 3 && !a.sync.isSyncing(); }, 15000));
    pumpEvents();
    EXPECT_EQ(syncs, 3);
    EXPECT_FALSE(a.sync.isPending());
    EXPECT_FALSE(a.sync.debounceTimer().isActive()) << "the coordinator's own writes must not ask for a sync";

    // The memo pad alone: its own path, no full sync.
    tick();
    int padSyncs = 0;
    QObject::connect(&a.sync, &SyncCoordinator::memoPadSyncFinished, [&] { ++padSyncs; });
    // Saving only the memo pad arms the memo pad timer and not the full-sync debounce, so syncs
    // stays at 3.
    a.storage.saveMemo("only the pad", m_clock.now());
    pumpEvents();
    EXPECT_TRUE(a.sync.memoPadTimer().isActive());
    EXPECT_FALSE(a.sync.debounceTimer().isActive());
    ASSERT_TRUE(waitUntil([&] { return padSyncs == 1; }, 15000));
    EXPECT_EQ(syncs, 3);
    // The remote service is set up for A's uid so the test can read the memo pad document straight
    // from the cloud.
    a.remote.init(a.uid());
    const auto pad = await(a.remote.fetchMain<MemoPadDoc>(FirestoreSyncService::kMemoPad));
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->text, "only the pad");
    a.sync.dispose();
}

TEST_F(SyncE2eTest, GuestsNeverSync) {
    Device& a = addDevice("A");
    a.activate();
    await(a.session.signUpAnonymously());
    // Every request after the anonymous sign-up would come from sync, so the count must stay at
    // this value.
    const int signUpRequests = a.transport.counters.requests;
    a.sync.startNetworkListener();
    // A scheduled sync, a reachability change and a direct syncAll must all do nothing for a
    // guest.
    a.sync._scheduleDebouncedSync(true);
    a.sync._onReachabilityChanged(true);
    EXPECT_FALSE(a.sync.debounceTimer().isActive());
    EXPECT_FALSE(await(a.sync.syncAll()));
    EXPECT_EQ(a.transport.counters.requests, signUpRequests);
    a.sync.dispose();
}

TEST_F(SyncE2eTest, WeeklyQuestProgressFromTwoDevicesCombinesAndXpIsRecomputed) {
    Device& a = addDevice("A");
    Device& b = addDevice("B");
    linkAll({&a, &b});
    // This week's Monday and Tuesday.
    const DateTime sunday = *TodoQuestEngine::tryParseDateKey(TodoQuestEngine::weekKey(m_clock.now()));
    const DateTime monday = sunday.addDays(1).addMicroseconds(9LL * 3600 * 1000000);
    const DateTime tuesday = sunday.addDays(2).addMicroseconds(9LL * 3600 * 1000000);

    std::string questId;
    {
        a.activate();
        TodoQuestProvider quests(a.env);
        quests.setUser(AccountInfo{a.uid(), false});
        // A creates the quest and both devices sync before either marks progress, so B has the
        // same quest id.
        questId = quests.addWeeklyQuest(8, 3, "Swim")->id;
    }
    tick();
    ASSERT_TRUE(a.syncNow());
    tick();
    ASSERT_TRUE(b.syncNow());
    {
        a.activate();
        TodoQuestProvider quests(a.env);
        quests.setUser(AccountInfo{a.uid(), false});
        // Each device marks a different day, so merging must keep both date keys.
        ASSERT_TRUE(quests.markDoneToday(questId, monday));
    }
    {
        b.activate();
        TodoQuestProvider quests(b.env);
        quests.setUser(AccountInfo{b.uid(), false});
        ASSERT_TRUE(quests.markDoneToday(questId, tuesday));
    }
    tick();
    ASSERT_TRUE(a.syncNow());
    tick();
    ASSERT_TRUE(b.syncNow());
    tick();
    ASSERT_TRUE(a.syncNow());
    // The XP records each side rewrote settle on the later one.
    for (int round = 0; round < 2; ++round) {
        tick();
        ASSERT_TRUE(b.syncNow());
        tick();
        ASSERT_TRUE(a.syncNow());
    }
    for (Device* device : {&a, &b}) {
        const auto progress = device->questStore.loadAllProgress();
        ASSERT_EQ(progress.size(), 1u) << device->name;
        EXPECT_EQ(progress[0].doneDateKeys, (std::vector<std::string>{TodoQuestEngine::dateKey(monday),
                                                                      TodoQuestEngine::dateKey(tuesday)}));
        EXPECT_EQ(progress[0].achievedCount, 2);
        const auto xp = device->xpStore.loadProgress();
        ASSERT_TRUE(xp) << device->name;
        // Two done days are expected to give 2 earned weekly-quest XP, and total XP is the base XP
        // (0 when absent) plus 2.
        EXPECT_EQ(xp->weeklyQuestEarnedXp, std::optional<std::int64_t>(2)) << device->name;
        EXPECT_EQ(xp->xp, xp->baseXp.value_or(0) + 2) << device->name;
    }
    EXPECT_EQ(firstDifference(localSnapshot(a), cloudSnapshot(a)), "");
    EXPECT_EQ(firstDifference(localSnapshot(b), cloudSnapshot(b)), "");
    EXPECT_EQ(localSnapshot(a).at("todoQuestProgress"), localSnapshot(b).at("todoQuestProgress"));
}

TEST_F(SyncE2eTest, AnAccountResetOnOneDeviceWipesTheOtherAtItsNextSync) {
    Device& a = addDevice("A");
    Device& b = addDevice("B");
    const std::string uid = linkAll({&a, &b});
    a.initStores();
    a.todos.addTodo("Old", {1});
    addMemo(a, "2026-02-01", "old memo");
    tick();
    ASSERT_TRUE(a.syncNow());
    tick();
    ASSERT_TRUE(b.syncNow());
    ASSERT_EQ(b.todos.loadTodos().size(), 1u);

    a.activate();
    // Passing true resets the cloud as well as A's local data. The device documents are expected
    // to survive.
    await(a.reset.resetAll(true));
    EXPECT_EQ(m_operator->count("users/" + uid + "/weeklyTodos"), 0);
    EXPECT_EQ(m_operator->count("users/" + uid + "/memos"), 0);
    EXPECT_TRUE(a.todos.loadTodos(true).empty());
    EXPECT_TRUE(m_operator->exists(a.devicePath())) << "a reset keeps the devices";

    tick();
    b.activate();
    // B's next sync applies the reset, wipes B locally, stores the reset mark and returns false.
    EXPECT_FALSE(b.syncNow()) << "the sync that applies a reset stops there";
    EXPECT_TRUE(b.todos.loadTodos(true).empty());
    EXPECT_TRUE(b.memos.loadByDate().empty());
    EXPECT_TRUE(b.env.prefs().getString(LocalScope::boxName(LocalScope::kResetAt)));

    // B starts from empty: what it adds now is all the account holds, and neither device resets again.
    // Its kept copy of the cloud still holds what the reset deleted, so it reads everything again.
    b.todos.addTodo("New", {2});
    tick();
    ASSERT_TRUE(b.syncNow());
    EXPECT_TRUE(b.sync.lastReadWasFull());
    tick();
    ASSERT_TRUE(a.syncNow());
    ASSERT_EQ(a.todos.loadTodos().size(), 1u);
    EXPECT_EQ(a.todos.loadTodos()[0].title, "New");
    tick();
    ASSERT_TRUE(b.syncNow());
    EXPECT_EQ(b.todos.loadTodos().size(), 1u);
    EXPECT_EQ(m_operator->count("users/" + uid + "/weeklyTodos"), 1);
}

TEST_F(SyncE2eTest, AResetWhoseCloudPartFailsStillWipesLocallyAndReportsTheError) {
    Device& a = addDevice("A");
    linkAll({&a});
    a.initStores();
    a.todos.addTodo("Keep?", {1});
    a.stopEmulators();
    a.activate();
    const DateTime before = m_clock.now();
    // The emulators are stopped, so the cloud part of the reset fails. The local wipe still runs,
    // the answer carries ok false and a message, and the reset mark is the clock time before the
    // call.
    QVariantMap answer = await(a.handlers.resetAllData(QVariant()));
    EXPECT_FALSE(answer.value("ok").toBool());
    EXPECT_FALSE(answer.value("message").toString().isEmpty());
    EXPECT_TRUE(a.todos.loadTodos(true).empty());
    const auto mark = a.env.prefs().getString(LocalScope::boxName(LocalScope::kResetAt));
    ASSERT_TRUE(mark);
    EXPECT_EQ(parseTimeText(*mark).microsecondsSinceEpoch(), before.microsecondsSinceEpoch());
    // value_or(true) makes a missing in-progress flag fail this check, so the flag must be present
    // and false.
    EXPECT_FALSE(a.env.prefs().getBool(LocalScope::kResetInProgress).value_or(true));
    a.startEmulators();
    // A local-only reset never touches the cloud.
    answer = await(a.handlers.resetAllData(QVariant(false)));
    EXPECT_TRUE(answer.value("ok").toBool());
}

TEST_F(SyncE2eTest, ARevokedDeviceIsSignedOutAfterTheServerConfirms) {
    Device& a = addDevice("A");
    Device& b = addDevice("B");
    const std::string uid = linkAll({&a, &b});
    a.activate();
    a.watcher.start();
    ASSERT_TRUE(a.watcher.isWatching());
    await(a.watcher.pollNow());
    // While the device document exists, the poll leaves the check timer idle.
    EXPECT_FALSE(a.watcher.checkTimer().isActive());

    // Removed and put back within the two seconds: nothing happens.
    const std::string path = a.devicePath();
    // The document's current fields are saved so they can be put back later from the GET
    // response's "fields".
    const auto saved = m_operator->send("GET", path);
    m_operator->remove(path);
    await(a.watcher.pollNow());
    // A poll of the watch's own may have been running: wait for the one that sees the removal.
    EXPECT_TRUE(waitUntil([&] { return a.watcher.checkTimer().isActive(); }, 12000));
    // The document is restored before the check timer fires, so the next poll stops the timer and
    // no sign-out happens.
    m_operator->put(path, nlohmann::json::parse(saved.body.toStdString())["fields"]);
    await(a.watcher.pollNow());
    EXPECT_FALSE(a.watcher.checkTimer().isActive());

    // A server that cannot be asked keeps the user signed in, and is asked again later.
    m_operator->remove(path);
    EXPECT_TRUE(waitUntil([&] { return a.watcher.lastSnapshotHadDocument() == false; }, 12000));
    a.watcher.checkTimer().stop();
    a.stopEmulators();
    // The check is called directly with the emulators down. The user stays signed in and the timer
    // is armed again.
    await(a.watcher._onCheckTimer());
    EXPECT_TRUE(a.session.currentUser());
    EXPECT_TRUE(a.watcher.checkTimer().isActive()) << "an unanswered check is repeated";
    a.watcher.checkTimer().stop();
    a.startEmulators();
    // Back before the repeated check: the answer holds the document and nobody is signed out.
    m_operator->put(path, nlohmann::json::parse(saved.body.toStdString())["fields"]);
    // With the document back, the check keeps the session.
    await(a.watcher._onCheckTimer());
    EXPECT_TRUE(a.session.currentUser());
    // The watch reports changes only: let it see the document back before it goes for good.
    ASSERT_TRUE(waitUntil([&] { return a.watcher.lastSnapshotHadDocument() == true; }, 12000));

    // Revoked from B: A is signed out once the server confirms.
    b.activate();
    await(b.links.revokeDevice(a.identity.getDeviceId()));
    EXPECT_FALSE(m_operator->exists(path));
    a.activate();
    await(a.watcher.pollNow());
    // Either the watch arms the check timer, or the sign-out has already happened.
    ASSERT_TRUE(
        waitUntil([&] { return a.watcher.checkTimer().isActive() || !a.session.currentUser(); }, 12000));
    a.watcher.checkTimer().stop();
    // Running the check directly lets the server confirm the document is gone, which signs A out
    // and stops the watch.
    await(a.watcher._onCheckTimer());
    EXPECT_FALSE(a.session.currentUser());
    EXPECT_FALSE(a.watcher.isWatching());
    EXPECT_TRUE(b.session.currentUser()) << "only the revoked device is signed out";

    // The device id survives the sign-out, and a guest is never watched.
    const std::string deviceId = a.identity.getDeviceId();
    // The device id must not change across the sign-out, and an anonymous session does not restart
    // the watch.
    await(a.session.signUpAnonymously());
    EXPECT_FALSE(a.watcher.isWatching());
    EXPECT_EQ(a.identity.getDeviceId(), deviceId);
    (void)uid;
    a.watcher.dispose();
}

TEST_F(SyncE2eTest, SignOutFromTheSettingsWindowRevokesThisDevice) {
    Device& a = addDevice("A");
    linkAll({&a});
    const std::string path = a.devicePath();
    a.activate();
    // Signing out through the handler deletes this device's document and signs the session out.
    // The status that follows has a null uid and isAnonymous false.
    const QVariantMap answer = await(a.handlers.pcLinkSignOut());
    EXPECT_TRUE(answer.value("ok").toBool());
    EXPECT_FALSE(m_operator->exists(path));
    EXPECT_FALSE(a.session.currentUser());
    const QVariantMap status = a.handlers.pcLinkGetStatus();
    EXPECT_TRUE(status.value("ok").toBool());
    EXPECT_TRUE(status.value("uid").isNull());
    EXPECT_FALSE(status.value("isAnonymous").toBool());
}

TEST_F(SyncE2eTest, BadLinkKeysGiveTheFunctionsMessage) {
    Device& a = addDevice("A");
    Device& b = addDevice("B");
    const std::string uid = m_operator->addUser();
    const std::string key = m_operator->issueLinkKey(uid);
    // An empty key is answered with kMissingSecret, and a key the operator never issued gets a
    // message starting with NOT_FOUND.
    QVariantMap answer = b.link("");
    EXPECT_EQ(answer.value("message").toString().toStdString(), PcLinkHandlers::kMissingSecret);
    answer = b.link("0000-0000-0000-0000");
    EXPECT_FALSE(answer.value("ok").toBool());
    EXPECT_TRUE(answer.value("message").toString().startsWith("NOT_FOUND"))
        << answer.value("message").toString().toStdString();
    ASSERT_TRUE(a.link(key).value("ok").toBool());
    // A second key on an already-linked device is refused with kAlreadyLinked.
    answer = a.link(m_operator->issueLinkKey(uid));
    EXPECT_EQ(answer.value("message").toString().toStdString(), PcLinkHandlers::kAlreadyLinked);
    // Reusing a key that A already redeemed fails with FAILED_PRECONDITION and leaves B signed
    // out.
    answer = b.link(key);
    EXPECT_FALSE(answer.value("ok").toBool());
    EXPECT_TRUE(answer.value("message").toString().startsWith("FAILED_PRECONDITION"))
        << answer.value("message").toString().toStdString();
    EXPECT_FALSE(b.session.currentUser());
}

TEST_F(SyncE2eTest, EmulatorsStoppedMidSyncOrRepliesDroppedLeaveBothDevicesConsistent) {
    Device& a = addDevice("A");
    Device& b = addDevice("B");
    linkAll({&a, &b});
    a.initStores();
    b.initStores();
    struct Case {
        const char* name;
        FaultyTransport::Fault fault;
        int passBefore;
    };
    // A sync of this account is the reset mark, ten fetches and then the uploads.
    const Case cases[] = {{"stopped during the fetches", FaultyTransport::Fault::Stop, 4},
                          {"stopped at the first upload", FaultyTransport::Fault::Stop, 11},
                          {"stopped after some uploads", FaultyTransport::Fault::Stop, 13},
                          {"reply of an upload dropped", FaultyTransport::Fault::DropReply, 12}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Each case adds one of each kind on A and one to-do on B. n runs from 1 to 4, so
        // "2026-04-0" plus n stays a valid date key.
        a.todos.addTodo("A" + std::to_string(n), {1});
        a.categories.createCategory("#000000", "cat" + std::to_string(n));
        addMemo(a, "2026-04-0" + std::to_string(n), "memo " + std::to_string(n));
        a.holidays.addHoliday(CustomHoliday{DateTime::local(2026, 6, n), "h" + std::to_string(n), "#00FF00"});
        tick();  // to-do ids are the clock's milliseconds
        b.todos.addTodo("B" + std::to_string(n), {2});
        tick();
        // The fault is planned just before the sync, so the local edits are already saved.
        a.transport.planFault(c.fault, c.passBefore);
        const Snapshot before = localSnapshot(a);
        EXPECT_FALSE(a.syncNow());
        a.transport.clearFault();
        // The failed sync must leave A marked dirty and A's local data unchanged.
        EXPECT_TRUE(a.sync.isDirty());
        EXPECT_EQ(firstDifference(before, localSnapshot(a)), "") << "a failed sync leaves the local data";
        // The emulators are brought back up before the recovery syncs.
        a.startEmulators();
        // Two rounds of B then A let each device pick up the other's uploads.
        for (int round = 0; round < 2; ++round) {
            for (Device* device : {&b, &a}) {
                tick();
                ASSERT_TRUE(device->syncNow()) << device->name;
            }
        }
        const Snapshot cloud = cloudSnapshot(a);
        EXPECT_EQ(firstDifference(localSnapshot(a), cloud), "");
        EXPECT_EQ(firstDifference(localSnapshot(b), cloud), "");
        // Each case adds one to-do on each device, so after case n the cloud holds 2n to-dos.
        EXPECT_EQ(cloud.at("weeklyTodos").size(), static_cast<std::size_t>(2 * n));
    }
}

TEST_F(SyncE2eTest, AnUnreadableDocumentFailsTheSyncUntilItIsFixed) {
    Device& a = addDevice("A");
    const std::string uid = linkAll({&a});
    a.initStores();
    a.todos.addTodo("Fine", {1});
    // Written by a writer that stamps it, so that the reads of changes after the first sync see it.
    const std::string bad = "users/" + uid + "/dailyTodoStates/2026-01-01";
    // items is a string where a list is expected. The syncedAt timestamp lets change-only reads
    // pick the document up.
    m_operator->put(bad, {{"dateKey", {{"stringValue", "2026-01-01"}}},
                          {"items", {{"stringValue", "not a list"}}},
                          {"syncedAt", {{"timestampValue", toTimeText(SystemClock().now().toUtc())}}}});
    tick();
    {
        LogCapture log;
        // The failure is expected in the log with the syncAll prefix and the collection name.
        EXPECT_FALSE(a.syncNow());
        EXPECT_TRUE(log.contains("[SyncCoordinator] syncAll failed: "))
            << (log.lines.empty() ? "" : log.lines.back());
        EXPECT_TRUE(log.contains("dailyTodoStates")) << (log.lines.empty() ? "" : log.lines.back());
    }
    EXPECT_TRUE(a.sync.isDirty());
    m_operator->remove(bad);
    // After the document is removed, the retry runs without a tick and succeeds.
    ASSERT_TRUE(a.syncNow()) << "a failed sync is retried at once, without the 5-second wait";
    EXPECT_TRUE(a.sync.lastReadWasFull())
        << "the kept copy held the unreadable document, which a full read drops";
    EXPECT_EQ(m_operator->count("users/" + uid + "/weeklyTodos"), 1);
}

}  // namespace
}  // namespace lumaplan::e2e
