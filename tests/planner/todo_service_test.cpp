#include "planner/todo_service.h"

#include <gtest/gtest.h>

#include "planner/box_json.h"
#include "planner_fixture.h"
#include "storage/box/box.h"

namespace lumaplan {
namespace {

using testing::PlannerFixture;
using Json = nlohmann::ordered_json;

class TodoServiceTest : public PlannerFixture {
protected:
    TodoService service{env()};
    // 5 March 2025 is a Wednesday, day 3 in the weekly day lists.
    const DateTime wednesday = DateTime::local(2025, 3, 5);

    WeeklyTodo addWeekly(const std::string& title, std::vector<std::int64_t> days,
                         std::optional<DateTime> start = std::nullopt) {
        WeeklyTodo todo = service.addTodo(title, days, start);
        m_clock.advanceMilliseconds(1);
        return todo;
    }

    std::vector<std::string> ids(const std::vector<Todo>& todos) {
        std::vector<std::string> out;
        for (const Todo& t : todos)
            out.push_back(t.id);
        return out;
    }
};

TEST_F(TodoServiceTest, NewWeeklyTodoAppearsNotDoneAtItsTimeOnMatchingDays) {
    // Only hour and minute of the start carry over: merged onto Wednesday the due time is 09:30 on
    // 5 March, with the date replaced and the 45 seconds dropped.
    const WeeklyTodo run = addWeekly("Run", {1, 3}, DateTime::local(2025, 1, 1, 9, 30, 45));
    EXPECT_EQ(topics(), std::vector<std::string>{"todos"});

    const auto merged = service.loadDailyTodosMerged(wednesday);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].id, run.id);
    EXPECT_FALSE(merged[0].isDone);
    EXPECT_EQ(merged[0].dueTime, DateTime::local(2025, 3, 5, 9, 30));
    EXPECT_EQ(merged[0].color, "#2196F3");
    EXPECT_TRUE(service.loadDailyTodosMerged(DateTime::local(2025, 3, 6)).empty());  // Thursday
    EXPECT_TRUE(topics().empty());                                                   // merging writes nothing
}

TEST_F(TodoServiceTest, StoredDayKeepsDoneMarkAndFollowsTheWeeklyTitle) {
    const WeeklyTodo run = addWeekly("Run", {3});
    std::vector<Todo> day = service.loadDailyTodosMerged(wednesday);
    day[0].isDone = true;
    service.saveDailyState(wednesday, day);
    // The new title is trimmed; the merge then shows the weekly title instead of the stored one,
    // while keeping the stored isDone.
    service.updateTodo(run.id, {3}, std::nullopt, std::nullopt, std::string("  Run far "));

    const auto merged = service.loadDailyTodosMerged(wednesday);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_TRUE(merged[0].isDone);
    EXPECT_EQ(merged[0].title, "Run far");
}

TEST_F(TodoServiceTest, DeletedOrMovedWeeklyTodosLeaveTheDayButOneOffsStay) {
    const WeeklyTodo gone = addWeekly("Gone", {3});
    const WeeklyTodo moved = addWeekly("Moved", {3});
    std::vector<Todo> day = service.loadDailyTodosMerged(wednesday);
    day[0].isDone = true;
    Todo oneOff;
    oneOff.id = "one-off";
    oneOff.title = "Call";
    day.push_back(oneOff);
    service.saveDailyState(wednesday, day);

    // false picks the weekly list; deletion keeps a tombstone, which is why loadTodos(true) still
    // counts two.
    service.deleteTodo(gone.id, false);
    // Moving to day 4, Thursday, takes the entry off Wednesday even though it was stored there as
    // done.
    service.updateTodo(moved.id, {4}, std::nullopt, std::nullopt);
    EXPECT_EQ(ids(service.loadDailyTodosMerged(wednesday)), std::vector<std::string>{"one-off"});
    EXPECT_EQ(service.loadTodos().size(), 1u);
    EXPECT_EQ(service.loadTodos(true).size(), 2u);
}

TEST_F(TodoServiceTest, StoredEntriesComeFirstInStoredOrderThenNewWeeklyOnes) {
    Todo a, b;
    a.id = "a";
    b.id = "b";
    service.saveDailyState(wednesday, {b, a});
    const WeeklyTodo weekly = addWeekly("New", {3});
    EXPECT_EQ(ids(service.loadDailyTodosMerged(wednesday)), (std::vector<std::string>{"b", "a", weekly.id}));
}

TEST_F(TodoServiceTest, DueTimesAgreeToTheMinute) {
    const auto at = [](int h, int m, int s) {
        return std::optional<DateTime>(DateTime::local(2025, 3, 5, h, m, s));
    };
    EXPECT_TRUE(TodoService::_sameDueTime(std::nullopt, std::nullopt));
    // Seconds are ignored, so 09:30:45 and 09:30:00 match.
    EXPECT_TRUE(TodoService::_sameDueTime(at(9, 30, 45), at(9, 30, 0)));
    // Comparison is by instant, so the same time expressed in UTC matches the local one.
    EXPECT_TRUE(TodoService::_sameDueTime(at(9, 30, 0), at(9, 30, 0)->toUtc()));
    EXPECT_FALSE(TodoService::_sameDueTime(at(9, 30, 0), at(9, 31, 0)));
    // One side missing never matches, while both missing does.
    EXPECT_FALSE(TodoService::_sameDueTime(at(9, 30, 0), std::nullopt));
}

TEST_F(TodoServiceTest, SavingADayTouchesStoredCopiesOnly) {
    Todo t;
    t.id = "x";
    t.updatedAt = DateTime::local(2000, 1, 1);
    const std::vector<Todo> list = {t};
    service.saveDailyState(wednesday, list);
    // The caller's list is not stamped; only the stored copy gets the clock time.
    EXPECT_EQ(list[0].updatedAt, DateTime::local(2000, 1, 1));
    EXPECT_EQ(service.loadAllDailyStates().at("2025-03-05")[0].updatedAt, m_clock.now());
    m_clock.advanceMilliseconds(1000);
    service.saveDailyState(wednesday, list);
    // Each save restamps with the current time, here one second later.
    EXPECT_EQ(service.loadAllDailyStates().at("2025-03-05")[0].updatedAt, m_clock.now());

    // Saving by key stores the entries as given, without stamping.
    service.saveDailyStateByKey("2025-03-06", list);
    EXPECT_EQ(service.loadAllDailyStates().at("2025-03-06")[0].updatedAt, DateTime::local(2000, 1, 1));
}

TEST_F(TodoServiceTest, DamagedDayReadsEmptyAndIsLeftOutOfAllDays) {
    auto daily = m_boxes.openBox("planner_daily_todos_state_box__guest");
    // isDone as a string rather than a boolean makes the whole day unreadable, just like text that
    // is not JSON.
    daily->put("2025-03-05", BoxValue("[{\"id\":\"a\",\"isDone\":\"true\"}]"));
    daily->put("2025-03-04", BoxValue("not json"));
    daily->put("2025-03-03", BoxValue("[{\"id\":\"fine\"}]"));
    const WeeklyTodo weekly = addWeekly("W", {3});
    EXPECT_EQ(ids(service.loadDailyTodosMerged(wednesday)), std::vector<std::string>{weekly.id});
    const auto all = service.loadAllDailyStates();
    ASSERT_EQ(all.size(), 1u);
    // Both damaged days are left out rather than listed as empty.
    EXPECT_EQ(all.begin()->first, "2025-03-03");
}

TEST_F(TodoServiceTest, DeleteDayRemovesItsEntry) {
    service.saveDailyStateByKey("2025-03-05", {});
    service.deleteDailyStateByKey("2025-03-05");
    EXPECT_TRUE(service.loadAllDailyStates().empty());
    // The save and the delete each notify once.
    EXPECT_EQ(topics(), (std::vector<std::string>{"todos", "todos"}));
}

TEST_F(TodoServiceTest, UpdateOfUnknownIdWritesNothingButWeeklyDeleteStillNotifies) {
    // Returns false for an unknown id and sends no notification.
    EXPECT_FALSE(service.updateTodo("nope", {1}, std::nullopt, std::nullopt));
    EXPECT_TRUE(topics().empty());
    service.deleteTodo("nope", false);
    EXPECT_EQ(topics(), std::vector<std::string>{"todos"});
}

TEST_F(TodoServiceTest, UpdateReplacesStartAndClearsEndButKeepsTextTimeWhenNotGiven) {
    const WeeklyTodo todo =
        service.addTodo("T", {1}, DateTime::local(2025, 1, 1, 8, 0), std::string("morning"));
    // Passing nullopt for the start clears it instead of keeping the old 08:00.
    service.updateTodo(todo.id, {2, 4}, std::nullopt, std::nullopt);
    const WeeklyTodo stored = service.loadTodos()[0];
    EXPECT_EQ(stored.days, (std::vector<std::int64_t>{2, 4}));
    EXPECT_EQ(stored.startTime, std::nullopt);
    EXPECT_EQ(stored.textTime, "morning");
    EXPECT_EQ(stored.title, "T");
    EXPECT_TRUE(stored.updatedAt.isUtc());
}

TEST_F(TodoServiceTest, QuickAddsGetDistinctIds) {
    const WeeklyTodo a = service.addTodo("a", {1});
    const WeeklyTodo b = service.addTodo("b", {1});
    // Ids are the clock's milliseconds; b gets a different one although the clock did not move.
    EXPECT_EQ(a.id, std::to_string(m_clock.nowMilliseconds()));
    EXPECT_NE(a.id, b.id);
}

TEST_F(TodoServiceTest, SaveTodosTouchesEveryRecordWithOneUtcNow) {
    std::vector<WeeklyTodo> list(2);
    list[0].id = "1";
    list[1].id = "2";
    // The stamp is written back into the caller's list, one UTC time for every record.
    service.saveTodos(list);
    EXPECT_EQ(list[0].updatedAt, m_clock.now().toUtc());
    EXPECT_EQ(list[1].updatedAt, list[0].updatedAt);
    list[0].updatedAt = DateTime::local(2000, 1, 1);
    // false skips stamping, so the stored record keeps its 2000 time.
    service.saveTodos(list, false);
    EXPECT_EQ(service.loadTodos()[0].updatedAt, DateTime::local(2000, 1, 1));
}

TEST_F(TodoServiceTest, WeeklyListWithForeignElementsFailsAsTheReadersSay) {
    auto box = m_boxes.openBox("weekly_todos_dialog__guest");
    box->put("todos",
             BoxValue(BoxValue::List{BoxJson::toBox(Json{{"id", "m"}, {"title", "map"}, {"days", {3}}})}));
    const auto loaded = service.loadTodos();  // maps are read as JSON
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].title, "map");
    EXPECT_THROW(service.loadDailyTodosMerged(wednesday), LumaplanError);  // the merge wants records

    // A bare integer is neither map nor record, and loadTodos throws instead of skipping it.
    box->put("todos", BoxValue(BoxValue::List{BoxValue(5)}));
    try {
        service.loadTodos();
        FAIL();
    } catch (const LumaplanError& e) {
        // rfind from position 0 checks that the message starts with the prefix.
        EXPECT_EQ(std::string(e.what()).rfind("Invalid WeeklyTodo: ", 0), 0u);
    }
}

TEST_F(TodoServiceTest, MainListReadsMapsAndWeeklyRecordsAndDeletesById) {
    auto box = m_boxes.openBox("weekly_todos_main__guest");
    WeeklyTodo weekly;
    weekly.id = "w";
    weekly.title = "Weekly";
    weekly.isCompleted = true;
    box->put("todos", BoxValue(BoxValue::List{BoxJson::toBox(Json{{"id", "m"}, {"title", "Map"}}),
                                              BoxValue::record(weekly), BoxValue("skipped")}));
    // The map and the record are read in list order; the string is skipped, leaving two.
    const auto main = service.loadMainTodos();
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[1].id, "w");
    // The record's isCompleted becomes isDone in the main view.
    EXPECT_TRUE(main[1].isDone);
    // true picks the main list, where delete removes the entry by id.
    service.deleteTodo("m", true);
    EXPECT_EQ(ids(service.loadMainTodos()), std::vector<std::string>{"w"});
}

TEST_F(TodoServiceTest, CleanLegacyTitlesRemovesBracketedPrefixes) {
    // Every leading bracket group is removed and the rest trimmed: "[a][b]  Walk " gives Walk, and
    // "[x]" gives an empty string.
    EXPECT_EQ(TodoService::_cleanTitle("[Mon] Run"), "Run");
    EXPECT_EQ(TodoService::_cleanTitle("[a][b]  Walk "), "Walk");
    EXPECT_EQ(TodoService::_cleanTitle("[x]"), "");

    const WeeklyTodo w = service.addTodo("[Mon] Run", {1});
    WeeklyTodo legacy;
    legacy.id = "old";
    legacy.title = "[x]";
    auto main = m_boxes.openBox("weekly_todos_main__guest");
    main->put("todos", BoxValue(BoxValue::List{BoxJson::toBox(Json{{"id", "m"}, {"title", "[Tue] Swim"}}),
                                               BoxValue::record(legacy)}));
    // Discards earlier notifications; cleaning is expected to send none.
    topics();
    // Cleans titles in both the weekly list and the main list.
    service.cleanLegacyTitles();
    EXPECT_EQ(service.loadTodos()[0].title, "Run");
    const Json stored = BoxJson::toJson(main->get("todos"));
    EXPECT_EQ(stored[0]["title"], "Swim");
    EXPECT_EQ(stored[1]["title"], "[x]");  // cleaning would leave nothing: the old title stays
    EXPECT_TRUE(stored[1].is_object());
    EXPECT_TRUE(topics().empty());
}

TEST_F(TodoServiceTest, LegacyBoxFillsAnEmptyScopedBoxOnceAndIsCleared) {
    {
        auto legacy = m_boxes.openBox("weekly_todos_dialog");
        WeeklyTodo old;
        old.id = "old";
        old.days = {3};
        legacy->put("todos", BoxValue(BoxValue::List{BoxValue::record(old)}));
    }
    // The first load copies the unscoped record into the empty scoped box.
    EXPECT_EQ(service.loadTodos()[0].id, "old");
    auto legacy = m_boxes.box("weekly_todos_dialog");
    ASSERT_TRUE(legacy);
    // The unscoped box is emptied but kept, so a later load finds nothing to copy again.
    EXPECT_EQ(legacy->length(), 0u);
    EXPECT_TRUE(m_boxes.boxExists("weekly_todos_dialog"));
}

TEST_F(TodoServiceTest, ScopedBoxWithEntriesIsNeverFilledFromLegacy) {
    service.addTodo("mine", {1});
    auto legacy = m_boxes.openBox("weekly_todos_main");
    legacy->put("todos", BoxValue(BoxValue::List{BoxJson::toBox(Json{{"id", "old"}})}));
    auto scopedMain = m_boxes.openBox("weekly_todos_main__guest");
    scopedMain->put("todos", BoxValue(BoxValue::List{}));
    service.loadMainTodos();
    EXPECT_EQ(legacy->length(), 1u);
}

TEST_F(TodoServiceTest, AccountsUseTheirOwnBoxes) {
    service.addTodo("guest", {3});
    // The scope is lower-cased in box names, so Ab9 uses boxes ending in __ab9.
    signIn("Ab9");
    EXPECT_TRUE(service.loadTodos().empty());
    EXPECT_TRUE(m_boxes.isBoxOpen("weekly_todos_dialog__ab9"));
}

}  // namespace
}  // namespace lumaplan
