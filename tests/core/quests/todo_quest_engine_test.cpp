/*
 * Exercises the quest engine's pure rules with explicit inputs. Week keys name the Sunday that
 * starts a week in the local zone. A tier table maps total XP to a tier. A rule sets what one
 * week's progress on a quest is worth. Two functions rewrite the stored XP record so that xp stays
 * baseXp plus the weekly part, both when the weekly part changes and when old weeks are pruned.
 * The tests also cover when a quest counts as active and how quests are ordered. Tests that need a
 * current time pass a fixed local now instead of using a clock.
 */
#include "core/quests/todo_quest_engine.h"

#include <gtest/gtest.h>

namespace lumaplan {
namespace {

// A week key is the date of that week's Sunday, and the next key is seven days later.
TEST(TodoQuestEngineTest, WeekKeysRunSundayToSaturday) {
    struct Case {
        DateTime day;
        const char* week;
        const char* next;
    };
    const Case cases[] = {
        {DateTime::local(2025, 3, 9), "2025-03-09", "2025-03-16"},               // Sunday: itself
        {DateTime::local(2025, 3, 10, 12), "2025-03-09", "2025-03-16"},          // Monday
        {DateTime::local(2025, 3, 15, 23, 59, 59), "2025-03-09", "2025-03-16"},  // Saturday night
        {DateTime::local(2025, 3, 16), "2025-03-16", "2025-03-23"},
        {DateTime::utc(2025, 3, 15, 15), "2025-03-16", "2025-03-23"},  // Sunday 00:00 in Seoul, given in UTC
        {DateTime::local(2025, 1, 2), "2024-12-29", "2025-01-05"},     // across a year
        {DateTime::local(2024, 3, 1), "2024-02-25", "2024-03-03"},     // across a leap day
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TodoQuestEngine::weekKey(c.day), c.week) << c.week;
        EXPECT_EQ(TodoQuestEngine::nextWeekKey(c.day), c.next) << c.week;
    }
    // 15:00 UTC on 8 March is 00:00 on 9 March in the local zone, so the date key is already the
    // 9th.
    EXPECT_EQ(TodoQuestEngine::dateKey(DateTime::utc(2025, 3, 8, 15)), "2025-03-09");
    // Text with a time part still parses, to local midnight of that day. Text that is not a date
    // gives nothing.
    EXPECT_EQ(TodoQuestEngine::tryParseDateKey("2025-03-09T13:00:00"), DateTime::local(2025, 3, 9));
    EXPECT_EQ(TodoQuestEngine::tryParseDateKey("March"), std::nullopt);
}

TEST(TodoQuestEngineTest, TiersByXp) {
    struct Case {
        std::int64_t xp;
        const char* key;
    };
    // These are boundary cases. 14 is the last XP of white_1 and 15 the first of white_2. 2500 is
    // still gold and 2501 is diamond. Negative XP falls into the first tier, and kMaxXp stays in
    // the top tier.
    const Case cases[] = {
        {-5, "white_1"}, {0, "white_1"},    {14, "white_1"},    {15, "white_2"},
        {2500, "gold"},  {2501, "diamond"}, {5000, "ultimate"}, {TodoQuestEngine::kMaxXp, "ultimate"}};
    for (const Case& c : cases)
        EXPECT_EQ(TodoQuestEngine::_tierMetaForXpOnly(c.xp).key, c.key) << c.xp;
    // The label is display text kept apart from the key.
    EXPECT_EQ(TodoQuestEngine::_tierMetaForXpOnly(2600).label, "다이아몬드");

    // The table has no gaps: each tier starts where the one before it ends.
    const auto table = TodoQuestEngine::tierTable();
    // The table has 25 tiers.
    ASSERT_EQ(table.size(), 25u);
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_EQ(table[i].startXp, table[i - 1].nextXp) << table[i].key;

    // The image key drops an underscore and the suffix after it, so white_2 gives white and
    // honeytteok_3 gives honeytteok. A key without one, like gold, stays as is. "_x", whose
    // underscore is its first character, is kept whole.
    EXPECT_EQ(TodoQuestEngine::tierImageKeyForTierKey("white_2"), "white");
    EXPECT_EQ(TodoQuestEngine::tierImageKeyForTierKey("honeytteok_3"), "honeytteok");
    EXPECT_EQ(TodoQuestEngine::tierImageKeyForTierKey("gold"), "gold");
    EXPECT_EQ(TodoQuestEngine::tierImageKeyForTierKey("_x"), "_x");
}

// Builds progress on quest q in the week of 2025-03-09. The day texts need not be real dates,
// because the XP rule only counts distinct entries.
WeeklyQuestProgress progress(std::int64_t target, std::vector<std::string> days, bool deleted = false) {
    WeeklyQuestProgress p;
    p.weekKey = "2025-03-09";
    p.questId = "q";
    p.target = target;
    p.doneDateKeys = std::move(days);
    p.deleted = deleted;
    return p;
}

TEST(TodoQuestEngineTest, XpRule) {
    struct Case {
        WeeklyQuestProgress record;
        std::int64_t xp;
        const char* why;
    };
    // The target is clamped to 1..7. Below it, each distinct day is worth 1 XP; once it is
    // reached, the week is worth 7. Target 3 with two days gives 2, and with three gives 7. Target
    // 12 clamps to 7, so seven days give 7.
    const Case cases[] = {
        {progress(3, {"2025-03-10", "2025-03-11"}), 2, "below target: one per day"},
        {progress(3, {"2025-03-10", "2025-03-11", "2025-03-12"}), 7, "target reached: 7"},
        {progress(7, {"1", "2", "3", "4", "5", "6"}), 6, "target 7 after six days"},
        {progress(7, {"1", "2", "3", "4", "5", "6", "7"}), 7, "…and after seven"},
        {progress(3, {"2025-03-10", "2025-03-10"}), 1, "a repeated day counts once"},
        {progress(2, {"1", "2", "3", "4"}), 7, "days beyond the target are capped"},
        {progress(0, {"1"}), 7, "target clamped up to 1"},
        {progress(12, {"1", "2", "3", "4", "5", "6", "7"}), 7, "target clamped down to 7"},
        {progress(3, {"1", "2", "3"}, true), 0, "deleted records are worth nothing"},
    };
    std::vector<WeeklyQuestProgress> all;
    std::int64_t sum = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(TodoQuestEngine::weeklyXpOf(c.record), c.xp) << c.why;
        all.push_back(c.record);
        sum += c.xp;
    }
    // The list overload equals the sum of the per-record values, with the deleted record adding 0.
    EXPECT_EQ(TodoQuestEngine::weeklyXpOf(all), sum);
}

// withConsistentXp(record, weeklyXp, now) returns a record whose xp equals its base plus the
// weekly part, stamped with now in UTC. It returns nothing when the record already agrees.
TEST(TodoQuestEngineTest, ConsistencyRule) {
    const DateTime now = DateTime::local(2025, 3, 12, 9);
    TodoQuestProgress record;
    record.updatedAt = DateTime::utc(2025, 1, 1);

    // Old record without the split: base is what the weekly part does not explain.
    record.xp = 100;
    // With no stored base, the base is 100 − 30 = 70, so xp stays 100.
    auto fixed = TodoQuestEngine::withConsistentXp(record, 30, now);
    ASSERT_TRUE(fixed.has_value());
    EXPECT_EQ(fixed->baseXp, 70);
    EXPECT_EQ(fixed->weeklyQuestEarnedXp, 30);
    EXPECT_EQ(fixed->xp, 100);
    EXPECT_EQ(fixed->updatedAt, now.toUtc());
    EXPECT_TRUE(fixed->updatedAt.isUtc());
    // The fixed record already agrees, so nothing needs writing.
    EXPECT_EQ(TodoQuestEngine::withConsistentXp(*fixed, 30, now), std::nullopt);

    // A stored base is kept; xp follows it and the weekly part.
    auto grown = TodoQuestEngine::withConsistentXp(*fixed, 37, now);
    ASSERT_TRUE(grown.has_value());
    EXPECT_EQ(grown->baseXp, 70);
    EXPECT_EQ(grown->xp, 107);

    // A weekly part larger than xp gives base 0, not a negative one.
    record.xp = 5;
    // 5 − 14 would be −9, so the base is held at 0 and xp becomes 0 + 14.
    EXPECT_EQ(TodoQuestEngine::withConsistentXp(record, 14, now)->baseXp, 0);
    EXPECT_EQ(TodoQuestEngine::withConsistentXp(record, 14, now)->xp, 14);
}

// A quest is active from activeFromWeekKey on, and stops at the week of a pending deletion. A
// deleted quest is not active even in its start week.
TEST(TodoQuestEngineTest, ActiveWeeks) {
    WeeklyQuest quest;
    quest.activeFromWeekKey = "2025-03-09";
    EXPECT_FALSE(TodoQuestEngine::isActiveInWeek(quest, "2025-03-02"));
    EXPECT_TRUE(TodoQuestEngine::isActiveInWeek(quest, "2025-03-09"));
    quest.pendingDeletedAtWeekKey = "2025-03-16";
    EXPECT_TRUE(TodoQuestEngine::isActiveInWeek(quest, "2025-03-09"));
    EXPECT_FALSE(TodoQuestEngine::isActiveInWeek(quest, "2025-03-16"));
    quest.pendingDeletedAtWeekKey.reset();
    quest.deleted = true;
    EXPECT_FALSE(TodoQuestEngine::isActiveInWeek(quest, "2025-03-09"));
}

TEST(TodoQuestEngineTest, PruningKeepsXp) {
    const DateTime now = DateTime::local(2025, 3, 12, 9);
    // Keeps 104 week keys, newest first, starting with the week that contains now.
    const std::vector<std::string> kept = TodoQuestEngine::keptWeekKeys(now);
    ASSERT_EQ(kept.size(), 104u);
    EXPECT_EQ(kept.front(), "2025-03-09");
    EXPECT_EQ(kept[1], "2025-03-02");
    EXPECT_EQ(kept.back(), "2023-03-19");  // 103 weeks before; the week of 2023-03-12 is dropped

    // A completed week (7 XP) is dropped: its XP moves into the base and xp stays.
    TodoQuestProgress record;
    record.xp = 107;
    record.baseXp = 100;
    record.weeklyQuestEarnedXp = 7;
    // The second argument is the XP of the dropped weeks and the third that of the kept ones. With
    // a stored base of 100, dropping 7 gives base 107 and a weekly part of 0, and xp stays 107.
    const auto pruned = TodoQuestEngine::withPrunedXp(record, 7, 0, now);
    ASSERT_TRUE(pruned.has_value());
    EXPECT_EQ(pruned->baseXp, 107);
    EXPECT_EQ(pruned->weeklyQuestEarnedXp, 0);
    EXPECT_EQ(pruned->xp, 107);
    EXPECT_EQ(pruned->updatedAt, now.toUtc());
    // Nothing of worth dropped: nothing to write.
    EXPECT_EQ(TodoQuestEngine::withPrunedXp(record, 0, 7, now), std::nullopt);
    // Without a stored base, the base is what the remaining weeks do not explain.
    record.baseXp.reset();
    // Without a stored base, 107 − 3 = 104 is not explained by the kept weeks, and the dropped 7
    // is added to that, giving 111.
    EXPECT_EQ(TodoQuestEngine::withPrunedXp(record, 7, 3, now)->baseXp, 104 + 7);
}

TEST(TodoQuestEngineTest, QuestsSortByOrderThenTitle) {
    std::vector<WeeklyQuest> quests(4);
    quests[0].order = 2;
    quests[0].title = "a";
    quests[1].order = 1;
    quests[1].title = "운동";
    quests[2].order = 1;
    quests[2].title = "Zebra";
    quests[3].order = 1;
    quests[3].title = "Zebra";
    quests[3].id = "second";
    // Quests sort by order ascending, then by title. Within order 1, both Zebra quests come before
    // the Hangul title, and the tie between them puts the quest with id second after the other.
    // The order-2 quest comes last.
    TodoQuestEngine::sortQuests(quests);
    EXPECT_EQ(quests[0].title, "Zebra");
    EXPECT_EQ(quests[1].id, "second");
    EXPECT_EQ(quests[2].title, "운동");
    EXPECT_EQ(quests[3].title, "a");
}

}  // namespace
}  // namespace lumaplan
