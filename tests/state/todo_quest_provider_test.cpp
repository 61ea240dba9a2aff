#include "state/todo_quest_provider.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/lumaplan_error.h"
#include "core/quests/todo_quest_engine.h"
#include "planner/todo_quest_local_store.h"
#include "planner/weekly_quest_local_store.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/preferences.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

// 2025-03-05 is a Wednesday; its week starts on Sunday 2025-03-02.
class TodoQuestProviderTest : public ::testing::Test {
protected:
    TodoQuestProviderTest()
        : m_clock(DateTime::local(2025, 3, 5, 10, 0)),
          m_prefs(m_dir / "preferences.json"),
          m_notifier(m_dispatcher.dispatcher()) {
        setDefaultClock(&m_clock);
        LocalScope::setAccountSource({});
        AppFolders::setDocuments(m_dir / "Documents");
        m_boxes.setCurrentFolder((m_dir / "boxes").string());
        provider = std::make_unique<TodoQuestProvider>(env());
        provider->setUser(std::nullopt);
    }
    ~TodoQuestProviderTest() override {
        provider.reset();
        setDefaultClock(nullptr);
    }

    PlannerEnvironment env() { return PlannerEnvironment{&m_boxes, &m_prefs, &m_notifier, &m_clock}; }
    // Delivers the queued change notices (each "todoQuest" notice reloads the provider).
    void drain() { m_dispatcher.drain(); }
    void at(const DateTime& when) { m_clock.set(when); }

    WeeklyQuest add(const std::string& title, int target) {
        return *provider->addWeeklyQuest(TodoQuestProvider::kMaxActiveQuests, target, title);
    }

    testing::TempDir m_dir;
    FakeClock m_clock;
    Preferences m_prefs;
    BoxStore m_boxes;
    ManualDispatcher m_dispatcher;
    LocalChangeNotifier m_notifier;
    std::unique_ptr<TodoQuestProvider> provider;
};

TEST_F(TodoQuestProviderTest, TargetTwoGivesOneThenSixThenNothing) {
    const WeeklyQuest quest = add("Read", 2);
    const auto first = provider->markDoneToday(quest.id);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gainedXp, 1);
    EXPECT_FALSE(first->completed);
    EXPECT_FALSE(provider->markDoneToday(quest.id));  // the same day again

    at(DateTime::local(2025, 3, 6, 9));
    const auto second = provider->markDoneToday(quest.id);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->gainedXp, 6);
    EXPECT_TRUE(second->completed);
    EXPECT_EQ(provider->xpRecord().xp, 7);

    at(DateTime::local(2025, 3, 7, 9));
    EXPECT_FALSE(provider->markDoneToday(quest.id));
    drain();
    EXPECT_EQ(provider->xpRecord().xp, 7);
    EXPECT_EQ(TodoQuestLocalStore(env()).loadProgress()->xp, 7);
}

TEST_F(TodoQuestProviderTest, QuestLimitCountsQuestsScheduledForDeletionUntilTheWeekEnds) {
    std::vector<WeeklyQuest> quests;
    for (int i = 0; i < 8; ++i)
        quests.push_back(add("q" + std::to_string(i), 1));
    try {
        add("ninth", 1);
        FAIL();
    } catch (const LumaplanError& e) {
        EXPECT_STREQ(e.what(), "Quest limit reached");
    }
    provider->deleteWeeklyQuest(quests[0].id);
    EXPECT_THROW(add("ninth", 1), LumaplanError);
    EXPECT_TRUE(provider->markDoneToday(quests[0].id));  // still active this week

    at(DateTime::local(2025, 3, 9, 0, 0, 1));  // Sunday
    provider->_onWeekBoundary();
    EXPECT_EQ(provider->activeQuestCountForWeekKey(provider->currentWeekKey()), 7);
    EXPECT_NO_THROW(add("ninth", 1));
}

TEST_F(TodoQuestProviderTest, CancellingBeforeSundayRestoresTheQuest) {
    const WeeklyQuest quest = add("Walk", 3);
    provider->deleteWeeklyQuest(quest.id);
    provider->cancelDeleteWeeklyQuest(quest.id);
    at(DateTime::local(2025, 3, 9, 8));
    provider->reload();
    ASSERT_EQ(provider->activeWeeklyQuestsForDate(m_clock.now()).size(), 1u);
    EXPECT_FALSE(provider->weeklyQuests()[0].pendingDeletedAtWeekKey);
}

TEST_F(TodoQuestProviderTest, WeekBoundaryTimerIsArmedForSundayMidnightFromTheClock) {
    at(DateTime::local(2025, 3, 8, 23, 59, 59));  // Saturday
    provider->reload();
    ASSERT_TRUE(provider->weekBoundaryTimer().isActive());
    EXPECT_EQ(provider->weekBoundaryTimer().interval(), 1000);
    EXPECT_TRUE(provider->weekBoundaryTimer().isSingleShot());

    at(DateTime::local(2025, 3, 9, 0, 0, 0));
    provider->_onWeekBoundary();
    EXPECT_EQ(provider->currentWeekKey(), "2025-03-09");
    EXPECT_EQ(provider->weekBoundaryTimer().interval(), 7 * 24 * 3600 * 1000);
}

TEST_F(TodoQuestProviderTest, PendingRenameAndTargetApplyOnceTheirWeekArrives) {
    WeeklyQuest quest;
    quest.id = "q";
    quest.title = "Old";
    quest.targetPerWeek = 2;
    quest.pendingTitle = "  New ";
    quest.pendingTargetPerWeek = 9;
    quest.pendingEffectiveWeekKey = "2025-03-02";
    WeeklyQuest later;
    later.id = "later";
    later.title = "From another device";
    later.activeFromWeekKey = "2025-04-06";
    WeeklyQuestLocalStore(env()).saveQuests({quest, later});
    provider->reload();
    const auto& quests = provider->weeklyQuests();
    ASSERT_EQ(quests.size(), 2u);
    const auto& renamed = quests[0].id == "q" ? quests[0] : quests[1];
    const auto& moved = quests[0].id == "q" ? quests[1] : quests[0];
    EXPECT_EQ(renamed.title, "New");
    EXPECT_EQ(renamed.targetPerWeek, 7);
    EXPECT_FALSE(renamed.pendingEffectiveWeekKey);
    EXPECT_EQ(moved.activeFromWeekKey, "2025-03-02");
    drain();  // the save's notice reloads once and finds nothing more to change
    EXPECT_EQ(m_dispatcher.pending(), 0u);
}

TEST_F(TodoQuestProviderTest, PruningOldWeeksMovesTheirXpIntoTheBase) {
    WeeklyQuestProgress old;
    old.weekKey = "2023-02-26";  // 105 weeks before 2025-03-02
    old.questId = "q";
    old.target = 1;
    old.achievedCount = 1;
    old.doneDateKeys = {"2023-02-27"};
    // Last week's record (deleted, worth nothing) makes the old week old by the stored progress too.
    WeeklyQuestProgress lastWeek;
    lastWeek.weekKey = "2025-02-23";
    lastWeek.questId = "q";
    lastWeek.target = 1;
    lastWeek.deleted = true;
    WeeklyQuestLocalStore(env()).saveAllProgress({old, lastWeek});
    TodoQuestProgress xp;
    xp.xp = 7;
    TodoQuestLocalStore(env()).saveProgress(xp);
    provider->reload();
    EXPECT_EQ(provider->xpRecord().xp, 7);

    const WeeklyQuest quest = add("New", 3);
    provider->markDoneToday(quest.id);
    EXPECT_EQ(provider->xpRecord().xp, 8);
    EXPECT_EQ(provider->xpRecord().baseXp, 7);
    EXPECT_EQ(WeeklyQuestLocalStore(env()).loadAllProgress().size(), 2u);
}

// A week is pruned only when it is old by the stored progress as well as by the clock: a clock that
// jumped years ahead (or back) and marks a quest done keeps every stored week, and so does the first
// week back after a long pause; once a later week is stored, the old weeks go.
TEST_F(TodoQuestProviderTest, AClockThatJumpedPrunesNoStoredWeek) {
    WeeklyQuest quest;
    quest.id = "q";
    quest.title = "Stretch";
    quest.targetPerWeek = 7;  // each marked day is worth 1 XP
    WeeklyQuestLocalStore(env()).saveQuests({quest});
    provider->reload();
    // Today (2025-03-05) and two earlier weeks, one of them 100 weeks back.
    for (const DateTime& day : {DateTime::local(2025, 3, 5, 12), DateTime::local(2025, 2, 26, 12),
                                DateTime::local(2023, 4, 5, 12)}) {
        ASSERT_TRUE(provider->markDoneToday(quest.id, day));
    }
    const std::set<std::string> history = {"2025-03-02", "2025-02-23", "2023-04-02"};

    struct Jump {
        DateTime clock;
        std::string week;            // the week marked under that clock
        std::set<std::string> gone;  // stored weeks the mark prunes
    };
    const std::vector<Jump> jumps = {
        {DateTime::local(2099, 6, 10, 9), "2099-06-07", {}},  // the clock jumped 74 years ahead
        {DateTime::local(2099, 6, 11, 9), "2099-06-07", {}},  // the same week again: still nothing
        {DateTime::local(2020, 1, 8, 9), "2020-01-05", {}},   // and years back
        // A week later under the jumped clock the stored progress has moved on too: now they are old.
        {DateTime::local(2099, 6, 18, 9),
         "2099-06-14",
         {"2025-03-02", "2025-02-23", "2023-04-02", "2020-01-05"}},
    };
    std::set<std::string> expected = history;
    std::int64_t xp = 3;
    for (const Jump& jump : jumps) {
        const std::string label = TodoQuestEngine::dateKey(jump.clock);
        at(jump.clock);
        ASSERT_TRUE(provider->markDoneToday(quest.id)) << label;
        drain();
        ++xp;
        expected.insert(jump.week);
        for (const std::string& week : jump.gone)
            expected.erase(week);
        std::set<std::string> stored;
        for (const WeeklyQuestProgress& record : WeeklyQuestLocalStore(env()).loadAllProgress())
            stored.insert(record.weekKey);
        EXPECT_EQ(stored, expected) << label;
        // Pruned weeks keep their XP in the base.
        EXPECT_EQ(provider->xpRecord().xp, xp) << label;
    }
}

// Marking another day than today (the command-line tool's --date) keeps every record of the kept
// weeks, which are counted from today: alternating dates neither deletes this week's record nor lets a
// day count twice, and days after today or in weeks pruning would drop are never recorded.
TEST_F(TodoQuestProviderTest, MarkingAnotherDayKeepsTheRecordsOfTheKeptWeeksAndCannotInflateXp) {
    WeeklyQuest quest;
    quest.id = "q";
    quest.title = "Stretch";
    quest.targetPerWeek = 1;  // each marked week is worth 7 XP
    WeeklyQuestLocalStore(env()).saveQuests({quest});
    provider->reload();

    struct Mark {
        DateTime day;
        std::optional<std::string> week;  // the week recorded, none when refused
    };
    const std::vector<Mark> marks = {
        {DateTime::local(2025, 3, 5, 12), "2025-03-02"},   // today
        {DateTime::local(2025, 3, 1, 12), "2025-02-23"},   // last Saturday
        {DateTime::local(2027, 1, 1, 12), std::nullopt},   // far in the future
        {DateTime::local(2025, 3, 6, 8), std::nullopt},    // tomorrow
        {DateTime::local(2023, 3, 14, 12), "2023-03-12"},  // the oldest kept week (103 weeks back)
        {DateTime::local(2023, 3, 8, 12), std::nullopt},   // 104 weeks back: pruned at once
        {DateTime::local(2025, 3, 5, 23), std::nullopt},   // today again: already counted
        {DateTime::local(2025, 3, 1, 9), std::nullopt},    // last Saturday again
    };
    std::set<std::string> recorded;
    for (int round = 0; round < 2; ++round) {
        for (const Mark& mark : marks) {
            const std::string label =
                "round " + std::to_string(round) + ", " + TodoQuestEngine::dateKey(mark.day);
            const auto result = provider->markDoneToday(quest.id, mark.day);
            const bool expectRecorded = round == 0 && mark.week.has_value();
            ASSERT_EQ(result.has_value(), expectRecorded) << label;
            if (result) {
                EXPECT_EQ(result->gainedXp, 7) << label;
            }
            if (expectRecorded) {
                recorded.insert(*mark.week);
            }
            drain();
            std::set<std::string> stored;
            for (const WeeklyQuestProgress& record : WeeklyQuestLocalStore(env()).loadAllProgress())
                stored.insert(record.weekKey);
            EXPECT_EQ(stored, recorded) << label;
            EXPECT_EQ(provider->xpRecord().xp, 7 * static_cast<std::int64_t>(recorded.size())) << label;
        }
    }
    EXPECT_EQ(TodoQuestLocalStore(env()).loadProgress()->xp, 21);
}

TEST_F(TodoQuestProviderTest, ChangeNoticesReloadAndListenersAreTold) {
    int changes = 0;
    QObject::connect(provider.get(), &TodoQuestProvider::changed, [&] { ++changes; });
    WeeklyQuest quest;
    quest.id = "x";
    quest.title = "Elsewhere";
    WeeklyQuestLocalStore(env()).saveQuests({quest});
    drain();
    EXPECT_GE(changes, 1);
    ASSERT_EQ(provider->weeklyQuests().size(), 1u);
    EXPECT_EQ(provider->weeklyQuests()[0].title, "Elsewhere");
}

}  // namespace
}  // namespace lumaplan
