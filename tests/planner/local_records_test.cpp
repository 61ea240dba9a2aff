/*
 * Tests LocalRecords, which bundles the local services and a tuple of record kinds, each with an
 * export key and with load, merge and apply functions. The main test writes one record of each of
 * eight kinds as the guest and snapshots them as JSON. It then merges that snapshot into another
 * account's empty scope and expects an identical snapshot. Other tests check the dates filled in
 * for stored forms without them and the order of the cloud collection names.
 */
#include "planner/local_records.h"

#include <gtest/gtest.h>

#include "planner/planner_fixture.h"

namespace lumaplan {
namespace {

using Json = nlohmann::ordered_json;

// Minimal records carrying only what the merge and the snapshot compare.
Todo todo(const std::string& id, const std::string& title, bool done = false) {
    Todo t;
    t.id = id;
    t.title = title;
    t.isDone = done;
    return t;
}

CalendarMemo memo(const std::string& id, const std::string& text) {
    CalendarMemo m;
    m.id = id;
    m.text = text;
    return m;
}

class LocalRecordsTest : public testing::PlannerFixture {
protected:
    // Every kind's records of the current scope in their JSON form, by export key.
    Json snapshot() {
        // A new LocalRecords on each call, so each snapshot reads whatever scope is current.
        LocalRecords records(env());
        records.init();
        Json out = Json::object();
        // forEachKind calls the generic lambda with each kind in turn. The record type differs per
        // kind, hence the auto parameter.
        LocalRecords::forEachKind([&](const auto& kind) {
            Json list = Json::array();
            for (const auto& record : kind.load(records))
                list.push_back(record.toJson());
            // Keyed by export key; ordered_json keeps insertion order, so two snapshots compare
            // equal only if the kinds come in the same order.
            out[kind.exportKey] = list;
        });
        return out;
    }
};

TEST_F(LocalRecordsTest, EveryKindMergedIntoAnEmptyScopeReadsBackAsItWasLoaded) {
    {
        LocalRecords records(env());
        records.init();
        records.todos().addTodo("Swim", {2, 4});
        records.todos().saveMainTodos({todo("m1", "Call")});
        records.todos().saveDailyStateByKey("2025-03-05", {todo("d1", "Read", true)});
        records.categories().createCategory("#FF0000", "Work");
        TodoQuestProgress xp;
        xp.xp = 30;
        records.xp().saveProgress(xp);
        records.memos().saveByDate({{"2025-03-05", {memo("c1", "Lunch")}}});
        // The memo pad gets a stored UTC time, so the round trip does not depend on the fallback.
        records.storage().saveMemo("pad text", DateTime::utc(2025, 3, 1));
        CustomHoliday trip;
        trip.date = DateTime::local(2025, 3, 7);
        trip.title = "Trip";
        records.holidays().addHoliday(trip);
    }
    const Json source = snapshot();
    // One record per kind, which adds up to the eight applied records counted below.
    for (const char* key : {"weeklyTodos", "mainTodos", "dailyTodoStates", "todoCategories",
                            "todoQuestProgress", "calendarMemos", "memoPad", "customHolidays"})
        ASSERT_EQ(source[key].size(), 1u) << key;

    // Another account's empty scope takes every kind through its merge and local write.
    signIn("other");
    {
        LocalRecords records(env());
        records.init();
        std::size_t applied = 0;
        LocalRecords::forEachKind([&](const auto& kind) {
            using Record = typename std::decay_t<decltype(kind)>::Record;
            std::vector<Record> incoming;
            for (const Json& map : source[kind.exportKey])
                incoming.push_back(Record::fromJson(map));
            // The local side is empty, so every incoming record should come back as one to apply
            // locally.
            const auto result = kind.merge(kind.load(records), incoming, m_clock);
            EXPECT_EQ(result.toApplyLocal.size(), incoming.size()) << kind.exportKey;
            applied += result.toApplyLocal.size();
            // apply is called only when there is something to write.
            if (!result.toApplyLocal.empty())
                kind.apply(records, result);
        });
        EXPECT_EQ(applied, 8u);
    }
    // Loading, merging and applying altered no field of any kind.
    EXPECT_EQ(snapshot(), source);
}

// The fallbacks every whole-scope operation shares: a memo filed under a day without its own date key
// carries that day, and a memo pad without a stored time is dated now (the sync and the export used to
// disagree: now against the epoch).
TEST_F(LocalRecordsTest, StoredFormsWithoutTheirDatesTakeTheSameFallbackEverywhere) {
    LocalRecords records(env());
    records.memos().saveByDate({{"2025-03-09", {memo("c1", "undated")}}});
    // Stores the pad text directly under the scoped "memo" preference, with no time beside it.
    m_prefs.setString(LocalScope::boxName("memo"), "old pad");

    // The kind is picked out of the tuple by its type.
    const auto memos = std::get<RecordKind<CalendarMemo>>(LocalRecords::kinds()).load(records);
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(memos[0].dateKey, "2025-03-09");

    const auto pads = std::get<RecordKind<MemoPadDoc>>(LocalRecords::kinds()).load(records);
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0].text, "old pad");
    // A pad with no stored time is dated with the fake clock's current time, in UTC.
    EXPECT_EQ(pads[0].updatedAt.microsecondsSinceEpoch(), m_clock.nowMicroseconds());
    EXPECT_TRUE(pads[0].updatedAt.isUtc());
}

TEST_F(LocalRecordsTest, TheCloudCollectionsAreThoseOfOlderVersionsThenEveryKindInSyncOrder) {
    // The older versions' collections come first, then every kind's collection in sync order.
    EXPECT_EQ(LocalRecords::cloudCollections(),
              (std::vector<std::string>{"todos", "todoQuestConfig", "weeklyTodos", "todoCategories",
                                        "todoQuestProgress", "weeklyQuests", "weeklyQuestProgress", "memos",
                                        "holidays", "recurring", "dailyTodoStates", "memoPad"}));
}

}  // namespace
}  // namespace lumaplan
