/*
 * Checks how the weekly quest, weekly progress and XP progress records read JSON and list texts,
 * and how they write them back. Loose values are coerced or defaulted rather than rejected.
 * Missing or unreadable times fall back to the injected clock's now in UTC. Writing emits every
 * key in a fixed order, so reading and writing again reproduces the same JSON. The fixture
 * installs a FakeClock at 2025-03-10T01:02:03Z as the default clock before each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "core/quests/todo_quest_progress.h"
#include "core/quests/weekly_quest.h"
#include "core/quests/weekly_quest_progress.h"

namespace lumaplan {
namespace {

using Json = nlohmann::ordered_json;

class QuestRecordsTest : public testing::Test {
protected:
    void SetUp() override { setDefaultClock(&m_clock); }
    // Clearing the default clock keeps it from pointing at this fixture's m_clock after the
    // fixture is destroyed.
    void TearDown() override { setDefaultClock(nullptr); }

    FakeClock m_clock{DateTime::utc(2025, 3, 10, 1, 2, 3)};
};

TEST_F(QuestRecordsTest, WeeklyQuestReadsLooseValuesAndWritesEveryKey) {
    const WeeklyQuest quest = WeeklyQuest::fromJson(Json::parse(R"({
        "id": 42, "title": "Read", "targetPerWeek": 3.9, "order": "7",
        "pendingTitle": null, "pendingTargetPerWeek": 5, "pendingEffectiveWeekKey": "2025-03-16",
        "updatedAt": "2025-03-10T18:00:00+09:00", "deleted": "true"})"));
    EXPECT_EQ(quest.id, "42");
    EXPECT_EQ(quest.targetPerWeek, 3);                 // any number, truncated
    EXPECT_EQ(quest.order, 0);                         // text is not a number
    EXPECT_EQ(quest.activeFromWeekKey, "1970-01-01");  // missing: active in every week
    EXPECT_EQ(quest.pendingTitle, std::nullopt);
    EXPECT_EQ(quest.pendingTargetPerWeek, 5);
    EXPECT_TRUE(quest.updatedAt.isUtc());
    // The +09:00 offset is folded in: 18:00 at +09:00 is 09:00 UTC.
    EXPECT_EQ(quest.updatedAt, DateTime::utc(2025, 3, 10, 9));
    EXPECT_FALSE(quest.deleted);  // only the JSON value true

    // Keys absent from the input, activeFromWeekKey and pendingDeletedAtWeekKey, are still written
    // with their defaults. The time gets milliseconds and a Z suffix.
    EXPECT_EQ(quest.toJson().dump(),
              R"({"id":"42","title":"Read","targetPerWeek":3,"order":0,"activeFromWeekKey":"1970-01-01",)"
              R"("pendingTitle":null,"pendingTargetPerWeek":5,"pendingEffectiveWeekKey":"2025-03-16",)"
              R"("pendingDeletedAtWeekKey":null,"updatedAt":"2025-03-10T09:00:00.000Z","deleted":false})");
}

TEST_F(QuestRecordsTest, MissingOrUnreadableTimesAreNowInUtc) {
    // There are three ways to lack a time: no key, text that is not a time, and a bare number.
    // Each record type takes the clock's now converted to UTC in all three cases.
    for (const char* text : {R"({})", R"({"updatedAt": "yesterday"})", R"({"updatedAt": 5})"}) {
        const Json json = Json::parse(text);
        EXPECT_EQ(WeeklyQuest::fromJson(json).updatedAt, m_clock.now().toUtc()) << text;
        EXPECT_EQ(WeeklyQuestProgress::fromJson(json).updatedAt, m_clock.now().toUtc()) << text;
        EXPECT_EQ(TodoQuestProgress::fromJson(json).updatedAt, m_clock.now().toUtc()) << text;
    }
}

TEST_F(QuestRecordsTest, ProgressIdIsAlwaysDerived) {
    const WeeklyQuestProgress progress = WeeklyQuestProgress::fromJson(Json::parse(R"({
        "id": "x", "weekKey": "2025-03-09", "questId": "q1", "target": 3, "achievedCount": 2,
        "doneDateKeys": ["2025-03-11", 20250310, "2025-03-11"], "completedAt": "garbage",
        "rewardedAt": "2025-03-12T00:00:00.000"})"));
    // The stored id "x" is ignored. The id is built from weekKey and questId joined by two
    // underscores.
    EXPECT_EQ(progress.id(), "2025-03-09__q1");
    // Nothing is validated or deduplicated on read: the repeated day stays, and the number
    // 20250310 becomes its text.
    EXPECT_EQ(progress.doneDateKeys, (std::vector<std::string>{"2025-03-11", "20250310", "2025-03-11"}));
    // Unlike updatedAt, an unreadable optional time becomes absent rather than now.
    EXPECT_EQ(progress.completedAt, std::nullopt);
    ASSERT_TRUE(progress.rewardedAt.has_value());
    EXPECT_EQ(*progress.rewardedAt, DateTime::utc(2025, 3, 11, 15));  // local midnight in Seoul, as UTC
    const Json written = progress.toJson();
    EXPECT_EQ(written["id"], "2025-03-09__q1");
    EXPECT_EQ(written["completedAt"], nullptr);
    EXPECT_EQ(written["rewardedAt"], "2025-03-11T15:00:00.000Z");
    // A read of the written JSON writes it again unchanged, so the derived id and the UTC times
    // are stable.
    EXPECT_EQ(WeeklyQuestProgress::fromJson(written).toJson(), written);
}

TEST_F(QuestRecordsTest, XpRecordDefaultsAndRoundTrip) {
    // An empty object gives the record with id main and xp 0. The split fields baseXp and
    // weeklyQuestEarnedXp stay absent.
    const TodoQuestProgress empty = TodoQuestProgress::fromJson(Json::object());
    EXPECT_EQ(empty.id, "main");
    EXPECT_EQ(empty.xp, 0);
    EXPECT_EQ(empty.baseXp, std::nullopt);
    const Json written = empty.toJson();
    // Absent optionals are written as null, but todayAwardedTodoIds is written as an empty list.
    EXPECT_EQ(written.dump(),
              R"({"id":"main","xp":0,"baseXp":null,"weeklyQuestEarnedXp":null,"lastSettledDateKey":null,)"
              R"("todayAwardedDateKey":null,"todayAwardedTodoIds":[],"updatedAt":"2025-03-10T01:02:03.000Z",)"
              R"("deleted":false})");
    TodoQuestProgress full = empty;
    full.xp = 120;
    full.baseXp = 100;
    full.weeklyQuestEarnedXp = 20;
    full.todayAwardedTodoIds = {"a", "b"};
    full.lastSettledDateKey = "2025-03-09";
    // With every optional field set, a round trip must still give identical JSON.
    EXPECT_EQ(TodoQuestProgress::fromJson(full.toJson()).toJson(), full.toJson());
}

TEST_F(QuestRecordsTest, PreferenceTextsThatAreNotListsGiveNothing) {
    // Blank text, null, an object, text that is not JSON and truncated JSON all give an empty
    // list, not an error.
    for (const char* text : {"", "   ", "null", "{\"a\":1}", "not json", "[1,"}) {
        EXPECT_TRUE(WeeklyQuest::listFromJsonText(text).empty()) << text;
        EXPECT_TRUE(WeeklyQuestProgress::listFromJsonText(text).empty()) << text;
    }
    for (const char* text : {"", "null", "[]", "not json", "3"}) {
        EXPECT_EQ(TodoQuestProgress::fromJsonText(text), std::nullopt) << text;
    }
    // List entries that are not objects are skipped and the rest keep their order. Only a and b
    // survive here.
    const auto quests = WeeklyQuest::listFromJsonText(R"([{"id":"a"}, 3, "x", null, {"id":"b"}])");
    ASSERT_EQ(quests.size(), 2u);
    EXPECT_EQ(quests[1].id, "b");
    // Quests written as list text and read back give the first quest's JSON unchanged.
    EXPECT_EQ(WeeklyQuest::listFromJsonText(WeeklyQuest::listToJsonText(quests))[0].toJson(),
              quests[0].toJson());
}

}  // namespace
}  // namespace lumaplan
