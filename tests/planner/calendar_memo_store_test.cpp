#include "planner/calendar_memo_store.h"

#include <gtest/gtest.h>

#include "planner/storage_service.h"
#include "planner_fixture.h"

namespace lumaplan {
namespace {

using testing::PlannerFixture;

class CalendarMemoStoreTest : public PlannerFixture {
protected:
    CalendarMemoStore store{env()};

    static CalendarMemo memo(const std::string& id, std::optional<std::string> dateKey = std::nullopt) {
        CalendarMemo m;
        m.id = id;
        m.text = "text " + id;
        m.dateKey = std::move(dateKey);
        return m;
    }
};

TEST_F(CalendarMemoStoreTest, LegacyTextMovesToTheScopedKeyOnFirstLoad) {
    m_prefs.setString("calendar_memos", R"({"2025-03-01":[{"id":"a","text":"hi"}]})");
    const MemosByDate first = store.loadByDate();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].first, "2025-03-01");
    EXPECT_FALSE(m_prefs.containsKey("calendar_memos"));
    EXPECT_TRUE(m_prefs.containsKey("calendar_memos__guest"));

    const MemosByDate second = store.loadByDate();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].second[0].text, "hi");
    EXPECT_TRUE(topics().empty());  // migration is no write the listeners care about
}

TEST_F(CalendarMemoStoreTest, MemoWithoutDateKeyTakesItsEntryAndIsSavedBackWithIt) {
    m_prefs.setString("calendar_memos__guest", R"({"2025-03-01":[{"id":"a","dateKey":null}]})");
    MemosByDate loaded = store.loadByDate();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].second[0].dateKey, "2025-03-01");
    store.saveByDate(loaded);
    const auto json = nlohmann::ordered_json::parse(*m_prefs.getString("calendar_memos__guest"));
    EXPECT_EQ(json["2025-03-01"][0]["dateKey"], "2025-03-01");
    EXPECT_EQ(topics(), std::vector<std::string>{"memos"});
}

// A save keeps what it wrote for the reload that follows; that must be exactly what a fresh load of
// the stored text gives, normalized fields included.
TEST_F(CalendarMemoStoreTest, LoadAfterSaveEqualsAFreshLoadOfTheStoredText) {
    CalendarMemo blankColor = memo("a", "2025-03-01");
    blankColor.color = "  ";
    CalendarMemo range = memo("b", "2025-03-02");
    range.endDateKey = "2025-03-04";
    range.deleted = true;
    store.saveByDate({{"2025-03-01", {blankColor, memo("c")}}, {"2025-03-02", {range}}});

    const MemosByDate afterSave = store.loadByDate();
    Preferences sameFile(m_dir / "preferences.json");
    const MemosByDate fresh = CalendarMemoStore(PlannerEnvironment{&m_boxes, &sameFile, &m_notifier, &m_clock}).loadByDate();
    auto dump = [](const MemosByDate& memos) {
        nlohmann::ordered_json json = nlohmann::ordered_json::array();
        for (const auto& [key, list] : memos)
            for (const CalendarMemo& m : list) json.push_back({key, m.toJson()});
        return json.dump();
    };
    EXPECT_EQ(dump(afterSave), dump(fresh));
    EXPECT_EQ(afterSave[0].second[0].color, CalendarMemo::kDefaultColor);
    EXPECT_EQ(afterSave[0].second[1].dateKey, "2025-03-01");
}

// The stored text holds every memo of the scope: it goes only after the file was kept whole.
TEST_F(CalendarMemoStoreTest, UnreadableDataDiscardsEveryStoredMemoOfTheScopeAfterKeepingTheFile) {
    const char* damaged[] = {
        R"([1,2])",                                  // not an object
        R"({"2025-03-01":{"id":"a"}})",              // value not a list
        R"({"2025-03-01":["a"]})",                   // element not a map
        R"({"2025-03-01":[{"text":"no id"}]})",      // the reader rejects it
        R"({"2025-03-01":[{"id":"a","color":5}]})",  // colour of the wrong type
        R"({"2025-03-01":[{"id":"a"}])",             // not JSON
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        m_prefs.setString("calendar_memos__guest", text);
        m_prefs.setString("calendar_memos", "{}");
        const std::string before = testing::readText(m_dir / "preferences.json");
        EXPECT_TRUE(store.loadByDate().empty());
        EXPECT_FALSE(m_prefs.containsKey("calendar_memos__guest"));
        EXPECT_FALSE(m_prefs.containsKey("calendar_memos"));
        m_clock.advanceMilliseconds(1);
        const auto copy =
            m_dir / ("preferences.json.corrupted." + std::to_string(m_clock.nowMilliseconds() - 1));
        EXPECT_EQ(testing::readText(copy), before);
    }
}

TEST_F(CalendarMemoStoreTest, SaveFlatGroupsByDateKeyOrCreationDay) {
    CalendarMemo late = memo("late");
    late.createdAt = DateTime::local(2025, 3, 1, 23, 30);
    const std::vector<CalendarMemo> memos = {memo("b1", "2025-03-02"), late, memo("b2", "2025-03-02")};
    store.saveFlat(memos);
    const MemosByDate loaded = store.loadByDate();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].first, "2025-03-02");
    ASSERT_EQ(loaded[0].second.size(), 2u);
    EXPECT_EQ(loaded[0].second[0].id, "b1");
    EXPECT_EQ(loaded[0].second[1].id, "b2");
    EXPECT_EQ(loaded[1].first, "2025-03-01");
    EXPECT_EQ(loaded[1].second[0].dateKey, "2025-03-01");
}

TEST_F(CalendarMemoStoreTest, ScopesKeepTheirMemosApart) {
    store.saveFlat({memo("guest", "2025-03-01")});
    signIn("Ab9");
    EXPECT_TRUE(store.loadByDate().empty());
    store.saveFlat({memo("user", "2025-03-01")});
    EXPECT_TRUE(m_prefs.containsKey("calendar_memos__Ab9"));
    LocalScope::setAccountSource({});
    EXPECT_EQ(store.loadByDate()[0].second[0].id, "guest");
}

class StorageServiceTest : public PlannerFixture {
protected:
    StorageService service{env()};
};

TEST_F(StorageServiceTest, LegacyMemoPadMovesToTheScopedKeys) {
    m_prefs.setString("memo", "old pad");
    m_prefs.setString("memo_updated_at", "2025-03-01T09:30:00.000Z");
    EXPECT_EQ(service.loadMemo(), "old pad");
    EXPECT_EQ(service.loadMemoUpdatedAt(), DateTime::utc(2025, 3, 1, 9, 30));
    EXPECT_EQ(m_prefs.getString("memo__guest"), "old pad");
    EXPECT_FALSE(m_prefs.containsKey("memo"));
    EXPECT_FALSE(m_prefs.containsKey("memo_updated_at"));
}

TEST_F(StorageServiceTest, UpdatedAtIsNothingWhenMissingOrNotATime) {
    EXPECT_EQ(service.loadMemoUpdatedAt(), std::nullopt);
    m_prefs.setString("memo_updated_at__guest", "yesterday");
    EXPECT_EQ(service.loadMemoUpdatedAt(), std::nullopt);
}

TEST_F(StorageServiceTest, SaveWritesBothKeysInTheValuesZoneAndRemovesLegacyOnes) {
    m_prefs.setString("memo", "old");
    m_prefs.setString("memo_updated_at", "x");
    service.saveMemo("new pad", DateTime::local(2025, 3, 1, 9, 30));
    EXPECT_EQ(m_prefs.getString("memo__guest"), "new pad");
    EXPECT_EQ(m_prefs.getString("memo_updated_at__guest"), "2025-03-01T09:30:00.000");
    EXPECT_FALSE(m_prefs.containsKey("memo"));
    EXPECT_FALSE(m_prefs.containsKey("memo_updated_at"));
    EXPECT_EQ(topics(), std::vector<std::string>{"storage"});
}

}  // namespace
}  // namespace lumaplan
