#include "planner/calendar_memo_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/lumaplan_error.h"
#include "planner/storage_service.h"
#include "planner_fixture.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"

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

// Older versions kept every memo of a scope in one preference value; it moves into the scope's box.
TEST_F(CalendarMemoStoreTest, PreferenceValuesMoveIntoTheScopesBoxOnFirstUse) {
    struct Case {
        const char* what;
        const char* key;
    };
    const Case cases[] = {{"the scoped key", "calendar_memos__guest"},
                          {"the unscoped key", "calendar_memos"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prefs.setString(c.key, R"({"2025-03-01":[{"id":"a","text":"hi"}],"2025-02-01":[{"id":"b"}]})");
        const MemosByDate first = store.loadByDate();
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[0].first, "2025-02-01");  // by date
        EXPECT_EQ(first[1].second[0].text, "hi");
        EXPECT_FALSE(m_prefs.containsKey("calendar_memos"));
        EXPECT_FALSE(m_prefs.containsKey("calendar_memos__guest"));
        EXPECT_EQ(m_boxes.box("calendar_memos__guest")->length(), 2u);
        EXPECT_EQ(store.loadByDate(), first);
        EXPECT_TRUE(topics().empty());  // a move is no write the listeners care about
        store.saveByDate({});
        topics();
    }
}

// A move cut short (the days written, the preference value still there) finishes at the next use and
// never overwrites a day written since.
TEST_F(CalendarMemoStoreTest, AMoveCutShortFinishesWithoutOverwritingNewerDays) {
    store.saveByDate({{"2025-03-01", {memo("newer", "2025-03-01")}}});
    m_prefs.setString("calendar_memos__guest",
                      R"({"2025-03-01":[{"id":"older"}],"2025-03-02":[{"id":"only-there"}]})");
    const MemosByDate loaded = store.loadByDate();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].second[0].id, "newer");
    EXPECT_EQ(loaded[1].second[0].id, "only-there");
    EXPECT_FALSE(m_prefs.containsKey("calendar_memos__guest"));
}

TEST_F(CalendarMemoStoreTest, MemoWithoutDateKeyTakesItsDayAndKeepsItAfterASave) {
    m_prefs.setString("calendar_memos__guest", R"({"2025-03-01":[{"id":"a","dateKey":null}]})");
    MemosByDate loaded = store.loadByDate();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].second[0].dateKey, "2025-03-01");
    loaded[0].second[0].text = "edited";
    store.saveByDate(loaded);
    EXPECT_EQ(topics(), std::vector<std::string>{"memos"});
    const auto json = nlohmann::ordered_json::parse(
        *m_boxes.box("calendar_memos__guest")->get("2025-03-01").get<std::string>());
    EXPECT_EQ(json[0]["dateKey"], "2025-03-01");
    EXPECT_EQ(json[0]["text"], "edited");
}

// A save keeps what it wrote for the reload that follows; that must be exactly what a fresh load of
// the box gives, normalized fields included.
TEST_F(CalendarMemoStoreTest, LoadAfterSaveEqualsAFreshLoadOfTheBox) {
    CalendarMemo blankColor = memo("a", "2025-03-01");
    blankColor.color = "  ";
    CalendarMemo range = memo("b", "2025-03-02");
    range.endDateKey = "2025-03-04";
    range.deleted = true;
    store.saveByDate({{"2025-03-01", {blankColor, memo("c")}}, {"2025-03-02", {range}}});

    const MemosByDate afterSave = store.loadByDate();
    m_boxes.closeAll();
    BoxStore sameFolder;
    sameFolder.setCurrentFolder((m_dir / "boxes").string());
    const MemosByDate fresh =
        CalendarMemoStore(PlannerEnvironment{&sameFolder, &m_prefs, &m_notifier, &m_clock}).loadByDate();
    EXPECT_EQ(afterSave, fresh);
    EXPECT_EQ(afterSave[0].second[0].color, CalendarMemo::kDefaultColor);
    EXPECT_EQ(afterSave[0].second[1].dateKey, "2025-03-01");
}

// A save writes the days that changed and removes the days not given; the rest of the box file stays
// as it is, so a new memo costs one day however many there are.
TEST_F(CalendarMemoStoreTest, ASaveWritesOnlyTheDaysThatChanged) {
    MemosByDate days;
    for (int d = 1; d <= 20; ++d) {
        const std::string key = "2025-03-" + std::string(d < 10 ? "0" : "") + std::to_string(d);
        days.push_back({key, {memo("m" + std::to_string(d), key)}});
    }
    store.saveByDate(days);
    const auto path = std::filesystem::path(m_boxes.box("calendar_memos__guest")->path());
    const auto sizeBefore = std::filesystem::file_size(path);

    MemosByDate changed = store.loadByDate();
    changed[4].second.push_back(memo("added", changed[4].first));
    changed.erase(changed.begin() + 9);
    store.saveByDate(changed);
    const auto growth = std::filesystem::file_size(path) - sizeBefore;
    EXPECT_LT(growth, sizeBefore / 5) << "the whole set was written again";
    EXPECT_EQ(store.loadByDate(), changed);

    const auto sizeAfter = std::filesystem::file_size(path);
    store.saveByDate(changed);  // nothing changed
    EXPECT_EQ(std::filesystem::file_size(path), sizeAfter);
}

// A day that cannot be read goes only after the box file was kept whole; the other days stay.
TEST_F(CalendarMemoStoreTest, AnUnreadableDayIsDroppedAfterKeepingTheBoxFile) {
    const char* damaged[] = {
        R"({"id":"a"})",              // not a list
        R"(["a"])",                   // element not a map
        R"([{"text":"no id"}])",      // the reader rejects it
        R"([{"id":"a","color":5}])",  // colour of the wrong type
        R"([{"id":"a"})",             // not JSON
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        store.saveByDate({{"2025-03-01", {memo("kept", "2025-03-01")}}});
        auto box = m_boxes.box("calendar_memos__guest");
        box->put("2025-03-02", std::string(text));
        const std::string before = testing::readText(box->path());
        const MemosByDate loaded = store.loadByDate();
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0].second[0].id, "kept");
        EXPECT_FALSE(box->containsKey("2025-03-02"));
        const auto copy = box->path() + ".corrupted." + std::to_string(m_clock.nowMilliseconds());
        EXPECT_EQ(testing::readText(copy), before);
        m_clock.advanceMilliseconds(1);
    }
}

// Adding a memo reads and writes its own day only: the file grows by about one day, the other days
// are neither rewritten nor decoded, and the result is what a load of the whole box gives.
TEST_F(CalendarMemoStoreTest, AddingAMemoWritesItsDayOnly) {
    MemosByDate days;
    for (int d = 1; d <= 20; ++d) {
        const std::string key = "2025-03-" + std::string(d < 10 ? "0" : "") + std::to_string(d);
        days.push_back({key, {memo("m" + std::to_string(d), key)}});
    }
    store.saveByDate(days);
    const auto path = std::filesystem::path(m_boxes.box("calendar_memos__guest")->path());
    const auto sizeBefore = std::filesystem::file_size(path);

    store.addMemo(memo("second", "2025-03-05"));
    store.addMemo(memo("first of its day", "2025-04-01"));
    EXPECT_LT(std::filesystem::file_size(path) - sizeBefore, sizeBefore / 5);
    days[4].second.push_back(memo("second", "2025-03-05"));
    days.push_back({"2025-04-01", {memo("first of its day", "2025-04-01")}});
    CalendarMemoStore::forgetDecodedDays();
    EXPECT_EQ(store.loadByDate(), days);

    EXPECT_THROW(store.addMemo(memo("no day")), FormatError);
}

// A day that cannot be read is handled as a load handles it (the box file is kept first), and the
// memo is still added.
TEST_F(CalendarMemoStoreTest, AddingToAnUnreadableDayKeepsTheBoxFileFirst) {
    store.saveByDate({{"2025-03-01", {memo("kept", "2025-03-01")}}});
    auto box = m_boxes.box("calendar_memos__guest");
    box->put("2025-03-02", std::string("[{\"id\":"));
    const std::string before = testing::readText(box->path());

    store.addMemo(memo("added", "2025-03-02"));
    EXPECT_EQ(testing::readText(box->path() + ".corrupted." + std::to_string(m_clock.nowMilliseconds())),
              before);
    const MemosByDate expected{{"2025-03-01", {memo("kept", "2025-03-01")}},
                               {"2025-03-02", {memo("added", "2025-03-02")}}};
    EXPECT_EQ(store.loadByDate(), expected);
}

// An id counts as taken when a stored memo has it, deleted or not, on any day.
TEST_F(CalendarMemoStoreTest, AnIdIsTakenWhenAnyStoredMemoHasIt) {
    CalendarMemo gone = memo("1700000000000002", "2025-03-09");
    gone.deleted = true;
    store.saveByDate({{"2025-03-01", {memo("1700000000000001", "2025-03-01")}}, {"2025-03-09", {gone}}});
    const std::pair<const char*, bool> cases[] = {
        {"1700000000000001", true}, {"1700000000000002", true}, {"1700000000000003", false}, {"", false}};
    for (const auto& [id, taken] : cases)
        EXPECT_EQ(store.mayHaveMemoId(id), taken) << id;
}

// An unreadable preference value held every memo of the scope: it goes only after the preferences
// file was kept whole, and nothing reaches the box.
TEST_F(CalendarMemoStoreTest, AnUnreadableOldValueIsDroppedAfterKeepingThePreferencesFile) {
    const char* damaged[] = {
        R"([1,2])",                              // not an object
        R"({"2025-03-01":{"id":"a"}})",          // value not a list
        R"({"2025-03-01":[{"text":"no id"}]})",  // the reader rejects it
        R"({"2025-03-01":[{"id":"a"}])",         // not JSON
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        m_prefs.setString("calendar_memos__guest", text);
        m_prefs.setString("calendar_memos", "{}");
        const std::string before = testing::readText(m_dir / "preferences.json");
        EXPECT_TRUE(store.loadByDate().empty());
        EXPECT_FALSE(m_prefs.containsKey("calendar_memos__guest"));
        EXPECT_FALSE(m_prefs.containsKey("calendar_memos"));
        const auto copy = m_dir / ("preferences.json.corrupted." + std::to_string(m_clock.nowMilliseconds()));
        EXPECT_EQ(testing::readText(copy), before);
        m_clock.advanceMilliseconds(1);
    }
}

TEST_F(CalendarMemoStoreTest, SaveFlatGroupsByDateKeyOrCreationDay) {
    CalendarMemo late = memo("late");
    late.createdAt = DateTime::local(2025, 3, 1, 23, 30);
    const std::vector<CalendarMemo> memos = {memo("b1", "2025-03-02"), late, memo("b2", "2025-03-02")};
    store.saveFlat(memos);
    const MemosByDate loaded = store.loadByDate();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].first, "2025-03-01");
    EXPECT_EQ(loaded[0].second[0].dateKey, "2025-03-01");
    EXPECT_EQ(loaded[1].first, "2025-03-02");
    ASSERT_EQ(loaded[1].second.size(), 2u);
    EXPECT_EQ(loaded[1].second[0].id, "b1");
    EXPECT_EQ(loaded[1].second[1].id, "b2");
}

TEST_F(CalendarMemoStoreTest, ScopesKeepTheirMemosApart) {
    store.saveFlat({memo("guest", "2025-03-01")});
    signIn("Ab9");
    EXPECT_TRUE(store.loadByDate().empty());
    store.saveFlat({memo("user", "2025-03-01")});
    EXPECT_TRUE(m_boxes.boxExists("calendar_memos__Ab9"));
    LocalScope::setAccountSource({});
    EXPECT_EQ(store.loadByDate()[0].second[0].id, "guest");
}

class StorageServiceTest : public PlannerFixture {
protected:
    StorageService service{env()};
};

// Older versions kept the pad in preference entries, scoped or (still older) unscoped; the scoped
// one wins, and both go once the box holds the pad.
TEST_F(StorageServiceTest, PreferenceEntriesMoveIntoTheBoxOnFirstUse) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> entries;
        const char* text;
    };
    const Case cases[] = {
        {"scoped", {{"memo__guest", "pad"}, {"memo_updated_at__guest", "2025-03-01T09:30:00.000Z"}}, "pad"},
        {"unscoped", {{"memo", "old pad"}, {"memo_updated_at", "2025-03-01T09:30:00.000Z"}}, "old pad"},
        {"both",
         {{"memo", "old"}, {"memo__guest", "pad"}, {"memo_updated_at", "2025-03-01T09:30:00.000Z"}},
         "pad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (auto box = m_boxes.box("memo_pad__guest"))
            box->clear();
        for (const auto& [key, value] : c.entries)
            m_prefs.setString(key, value);
        EXPECT_EQ(service.loadMemo(), c.text);
        EXPECT_EQ(service.loadMemoUpdatedAt(), DateTime::utc(2025, 3, 1, 9, 30));
        for (const char* key : {"memo", "memo__guest", "memo_updated_at", "memo_updated_at__guest"})
            EXPECT_FALSE(m_prefs.containsKey(key)) << key;
        // What another process (or the next start) reads: the box file.
        EXPECT_EQ(StorageService(env()).loadMemo(), c.text);
    }
}

// A move cut short after the box write: the pad written since stays, the old entries still go.
TEST_F(StorageServiceTest, AnInterruptedMoveKeepsWhatTheBoxHolds) {
    service.saveMemo("newer pad", DateTime::utc(2025, 3, 2, 8, 0));
    m_prefs.setString("memo__guest", "older pad");
    EXPECT_EQ(StorageService(env()).loadMemo(), "newer pad");
    EXPECT_FALSE(m_prefs.containsKey("memo__guest"));
}

// A pad entry of another type cannot be read: it goes only once the preferences file is kept whole.
TEST_F(StorageServiceTest, AnUnreadableEntryGoesAfterThePreferencesFileIsKept) {
    m_prefs.setInt("memo__guest", 7);
    const std::string before = testing::readText(m_dir / "preferences.json");
    EXPECT_EQ(service.loadMemo(), std::nullopt);
    EXPECT_FALSE(m_prefs.containsKey("memo__guest"));
    EXPECT_EQ(testing::readText(m_dir /
                                ("preferences.json.corrupted." + std::to_string(m_clock.nowMilliseconds()))),
              before);
}

TEST_F(StorageServiceTest, UpdatedAtIsNothingWhenMissingOrNotATime) {
    EXPECT_EQ(service.loadMemoUpdatedAt(), std::nullopt);
    m_boxes.box("memo_pad__guest")->put("memo_updated_at", std::string("yesterday"));
    EXPECT_EQ(service.loadMemoUpdatedAt(), std::nullopt);
}

// A save appends to the pad's box, in the time's own zone, and leaves the preferences file as it was.
TEST_F(StorageServiceTest, SaveWritesTheBoxNotThePreferences) {
    m_prefs.setString("theme_mode", "dark");
    const std::string prefsBefore = testing::readText(m_dir / "preferences.json");
    service.saveMemo("new pad", DateTime::local(2025, 3, 1, 9, 30));
    EXPECT_EQ(testing::readText(m_dir / "preferences.json"), prefsBefore);
    auto box = m_boxes.box("memo_pad__guest");
    ASSERT_TRUE(box);
    EXPECT_EQ(*box->get("memo").get<std::string>(), "new pad");
    EXPECT_EQ(*box->get("memo_updated_at").get<std::string>(), "2025-03-01T09:30:00.000");
    EXPECT_EQ(topics(), std::vector<std::string>{"storage"});
    signIn("Ab9");
    EXPECT_EQ(service.loadMemo(), std::nullopt);
}

}  // namespace
}  // namespace lumaplan
