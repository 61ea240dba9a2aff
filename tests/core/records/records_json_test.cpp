/*
 * Checks JSON reading and writing of the calendar and to-do records. For most fields, reading
 * coerces text and numbers and falls back to defaults on wrong types, while certain values throw
 * FormatError instead. Writing emits the keys in a fixed order. Times are written either as local
 * text without a suffix or as UTC with a Z, depending on how the record holds them. The fake clock
 * carries microseconds, so every fallback id and time can be matched exactly: 09:30:00.123456 in
 * Seoul is 00:30:00.123456 UTC, or 1740789000123456 microseconds since the epoch.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/lumaplan_error.h"
#include "core/records/calendar_memo.h"
#include "core/records/color_category.h"
#include "core/records/custom_holiday.h"
#include "core/records/daily_todo_state.h"
#include "core/records/memo_pad_doc.h"
#include "core/records/recurring_event.h"
#include "core/records/todo.h"
#include "core/records/todo_category.h"
#include "core/records/weekly_todo.h"
#include "core/time_text.h"

namespace lumaplan {
namespace {

using Json = nlohmann::ordered_json;

// Every record reads "now" from the injected clock: 2025-03-01T09:30:00.123456 in Seoul.
class RecordsJsonTest : public ::testing::Test {
protected:
    // The now member reads the fake directly during member initialisation, so it does not depend
    // on this call. The destructor clears the default so it never points at a destroyed fake.
    RecordsJsonTest() { setDefaultClock(&clock); }
    ~RecordsJsonTest() override { setDefaultClock(nullptr); }

    FakeClock clock{DateTime::local(2025, 3, 1, 9, 30, 0, 123, 456)};
    const DateTime now = clock.now();
};

// A value that makes a record unreadable throws FormatError; other bad values take defaults.
TEST_F(RecordsJsonTest, UnreadableRecordsThrowFormatError) {
    // Each case pairs a label with a read that must throw. The strict spots include booleans given
    // as text, lists given as scalars, a missing or non-text memo id, and non-integer colours.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"Todo isDone as text",
         [] {
             Todo::fromJson(Json{{"isDone", "true"}});
         }},
        {"Todo not an object", [] { Todo::fromJson(Json::array()); }},
        {"WeeklyTodo days not a list",
         [] {
             WeeklyTodo::fromJson(Json{{"days", "1,2"}});
         }},
        {"WeeklyTodo textTime a number",
         [] {
             WeeklyTodo::fromJson(Json{{"textTime", 930}});
         }},
        {"DailyTodoState items not a list",
         [] {
             DailyTodoState::fromJson(Json{{"items", 1}});
         }},
        {"DailyTodoState item not an object",
         [] {
             DailyTodoState::fromJson(Json{{"items", {1}}});
         }},
        {"DailyTodoState unreadable item",
         [] {
             // One unreadable item makes the whole state unreadable, not just that item.
             DailyTodoState::fromJson(Json{{"items", {{{"isDone", 1}}}}});
         }},
        {"CalendarMemo without id",
         [] {
             CalendarMemo::fromJson(Json{{"text", "x"}});
         }},
        {"CalendarMemo id a number",
         [] {
             CalendarMemo::fromJson(Json{{"id", 5}});
         }},
        {"CalendarMemo text a number",
         [] {
             CalendarMemo::fromJson(Json{{"id", "m"}, {"text", 5}});
         }},
        {"CalendarMemo endDateKey a list",
         [] {
             CalendarMemo::fromJson(Json{{"id", "m"}, {"endDateKey", {1}}});
         }},
        {"CustomHoliday date not a time text",
         [] {
             // An unreadable date makes a holiday throw. RecurringEvent instead falls back to now
             // for an unreadable startDate.
             CustomHoliday::fromJson(Json{{"date", "soon"}, {"title", "t"}, {"color", "#FF0000"}});
         }},
        {"CustomHoliday without title",
         [] {
             CustomHoliday::fromJson(Json{{"date", "2025-03-01"}, {"color", "#FF0000"}});
         }},
        {"RecurringEvent without color",
         [] {
             RecurringEvent::fromJson(Json{{"title", "t"}});
         }},
        {"RecurringEvent real color",
         [] {
             // A colour must be an integer, so 1.5 throws, while WeeklyTodo's days truncate 2.9.
             RecurringEvent::fromJson(Json{{"title", "t"}, {"color", 1.5}});
         }},
        {"RecurringEvent title a number",
         [] {
             RecurringEvent::fromJson(Json{{"title", 1}, {"color", 1}});
         }},
        {"RecurringEvent isLunar as text",
         [] {
             RecurringEvent::fromJson(Json{{"title", "t"}, {"color", 1}, {"isLunar", "no"}});
         }},
        {"RecurringEvent yearDay as text",
         [] {
             RecurringEvent::fromJson(Json{{"title", "t"}, {"color", 1}, {"yearDay", "3"}});
         }},
    };
    for (const auto& [name, read] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(read(), FormatError);
    }
}

TEST_F(RecordsJsonTest, TodoReadsTolerantlyAndWritesAllKeysInOrder) {
    const Todo noId = Todo::fromJson(Json::object());
    EXPECT_EQ(noId.id, std::to_string(now.millisecondsSinceEpoch()));
    EXPECT_EQ(noId.title, "");
    EXPECT_FALSE(noId.isDone);
    EXPECT_EQ(noId.updatedAt, now);

    // The number 7 for textTime becomes "7". A dueTime with a space and no seconds still parses.
    const Todo todo = Todo::fromJson(Json::parse(
        R"({"id":42,"title":"Run","isDone":true,"dueTime":"2025-03-02 07:00","textTime":7,"updatedAt":"2025-03-01T00:00:00Z","deleted":"true"})"));
    EXPECT_EQ(todo.id, "42");
    EXPECT_EQ(todo.textTime, "7");
    EXPECT_FALSE(todo.deleted) << "only the boolean true deletes";
    // dueTime is written local with no suffix and updatedAt in UTC with Z. An absent colour is
    // written as null.
    EXPECT_EQ(
        todo.toJson().dump(),
        R"({"id":"42","title":"Run","isDone":true,"dueTime":"2025-03-02T07:00:00.000","textTime":"7","color":null,)"
        R"("updatedAt":"2025-03-01T00:00:00.000Z","deleted":false})");
    // The log text leaves out id, updatedAt and deleted.
    EXPECT_EQ(todo.toLogText(),
              "Todo(title: Run, isDone: true, textTime: 7, dueTime: 2025-03-02T07:00:00.000, color: null)");
}

TEST_F(RecordsJsonTest, WeeklyTodoDaysColoursAndTimes) {
    const WeeklyTodo todo = WeeklyTodo::fromJson(Json::parse(
        R"({"title":"Gym","days":["1",2.9,"x",-3,7,null,true],"startTime":1740789000000,"endTime":"bad",)"
        R"("textTime":"  09:30 ","color":"NULL","isCompleted":1})"));
    // "1", 2.9 (truncated to 2) and 7 survive, while "x", -3, null and true are dropped.
    EXPECT_EQ(todo.days, (std::vector<std::int64_t>{1, 2, 7}));
    // A number is read as epoch milliseconds: 1740789000000 is 00:30 UTC, held as 09:30 local.
    EXPECT_EQ(todo.startTime, DateTime::local(2025, 3, 1, 9, 30));
    EXPECT_FALSE(todo.endTime.has_value());
    EXPECT_EQ(todo.textTime, "09:30");
    // "NULL", in any letter case, counts as no colour and gives the default.
    EXPECT_EQ(todo.color, "#2196F3");
    EXPECT_FALSE(todo.isCompleted);
    EXPECT_EQ(todo.updatedAt, now);

    struct ColorCase {
        Json value;
        const char* weekly;
        const char* category;
    };
    const std::vector<ColorCase> colors = {
        {"ff0000", "#ff0000", "#ff0000"},
        {"#ab12cd", "#ab12cd", "#AB12CD"},
        {" #ab12cd ", "#ab12cd", "#AB12CD"},
        {"Null", "#2196F3", "#2196F3"},
        {"   ", "#2196F3", "#2196F3"},
        {nullptr, "#2196F3", "#2196F3"},
        {123, "#123", "#123"},
    };
    for (const auto& c : colors) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(WeeklyTodo::fromJson(Json{{"color", c.value}}).color, c.weekly);
        const TodoCategory category = TodoCategory::fromJson(Json{{"color", c.value}});
        EXPECT_EQ(category.color, c.category);
        // Written, the colour passes the rule again: now it starts with "#", so it is upper-cased.
        std::string written = c.category;
        for (char& ch : written)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(category.toJson()["color"], written);
    }

    WeeklyTodo written;
    written.id = "1";
    written.title = "Read";
    written.days = {1, 3};
    // 999 microseconds in UTC are written as .000999Z, but copy() keeps whole milliseconds and
    // converts the time to local.
    written.startTime = DateTime::utc(2025, 3, 1, 0, 30, 0, 0, 999);
    written.textTime = "   ";
    written.updatedAt = DateTime::utc(2025, 3, 1);
    // A blank textTime is written as it stands; only copy() turns it into absent.
    EXPECT_EQ(
        written.toJson().dump(),
        R"({"id":"1","title":"Read","days":[1,3],"isCompleted":false,"startTime":"2025-03-01T00:30:00.000999Z",)"
        R"("endTime":null,"textTime":"   ","color":"#2196F3","updatedAt":"2025-03-01T00:00:00.000Z","deleted":false})");
    const WeeklyTodo copy = written.copy();
    EXPECT_EQ(copy.startTime, DateTime::local(2025, 3, 1, 9, 30)) << "whole milliseconds, local";
    EXPECT_FALSE(copy.textTime.has_value());
    EXPECT_EQ(copy.updatedAt, written.updatedAt);
    EXPECT_EQ(copy.toLogText(),
              "WeeklyTodo(title: Read, days: [1, 3], isCompleted: false, color: #2196F3, "
              "start: 2025-03-01T09:30:00.000, textTime: null)");
}

TEST_F(RecordsJsonTest, DailyTodoStateTakesTheLatestItemUpdate) {
    // The state's own unreadable updatedAt is replaced by the latest item time. An item time with
    // no offset is read as Seoul local time.
    const DailyTodoState state = DailyTodoState::fromJson(
        Json::parse(R"({"dateKey":"2025-03-01","items":[{"id":"a","updatedAt":"2025-03-01T10:00:00"},)"
                    R"({"id":"b","updatedAt":"2025-03-01T02:00:00Z"}],"updatedAt":"not a time"})"));
    // 02:00Z is 11:00 in Seoul: later than the local 10:00.
    EXPECT_EQ(state.updatedAt, DateTime::utc(2025, 3, 1, 2));
    EXPECT_EQ(state.items.size(), 2u);

    // A null items list gives an empty list, and a missing updatedAt gives the epoch, not now.
    const DailyTodoState empty = DailyTodoState::fromJson(Json{{"items", nullptr}});
    EXPECT_EQ(empty.toJson().dump(),
              R"({"dateKey":"","items":[],"updatedAt":"1970-01-01T00:00:00.000Z","deleted":false})");
    DailyTodoState local;
    local.updatedAt = DateTime::local(2025, 3, 1, 9, 0);
    // Local 09:00 in Seoul is written as 00:00 UTC.
    EXPECT_EQ(local.toJson()["updatedAt"], "2025-03-01T00:00:00.000Z");
}

TEST_F(RecordsJsonTest, TodoCategoryHoldsItsTimeInUtc) {
    // A millisecond number and a local text both end up as the same UTC time.
    const TodoCategory fromMillis = TodoCategory::fromJson(Json{{"updatedAt", 1740789000000}});
    EXPECT_EQ(fromMillis.updatedAt, DateTime::utc(2025, 3, 1, 0, 30));
    const TodoCategory fromText = TodoCategory::fromJson(Json{{"updatedAt", "2025-03-01T09:30:00"}});
    EXPECT_EQ(fromText.updatedAt, DateTime::utc(2025, 3, 1, 0, 30));
    const TodoCategory missing = TodoCategory::fromJson(Json{{"name", "Work"}});
    EXPECT_EQ(missing.id, std::to_string(now.microsecondsSinceEpoch()));
    EXPECT_EQ(missing.updatedAt, now.toUtc());
    EXPECT_EQ(
        missing.toJson().dump(),
        R"({"id":"1740789000123456","name":"Work","color":"#2196F3","updatedAt":"2025-03-01T00:30:00.123456Z","deleted":false})");
}

TEST(ColorCategoryTest, FromHexAndToHex) {
    struct Case {
        const char* text;
        std::uint32_t color;
    };
    // Six digits get an opaque alpha, eight keep their own, and a "0x" prefix is accepted. Texts
    // that do not read give the fallback colour.
    const std::vector<Case> cases = {
        {"#FF0000", 0xFFFF0000}, {"#80FF0000", 0x80FF0000},  {"#2196f3", 0xFF2196F3},
        {"blue", 0xFF448AFF},    {"", 0xFF448AFF},           {"#", 0x000000FF},
        {"##FF", 0xFF448AFF},    {"0x12345678", 0x12345678}, {"#GG0000", 0xFF448AFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorCategory::fromHex(c.text), c.color);
    }
    // toHex drops the alpha and writes six upper-case digits.
    EXPECT_EQ(ColorCategory::toHex(0xFFFF0000), "#FF0000");
    EXPECT_EQ(ColorCategory::toHex(0x802196F3), "#2196F3");
    EXPECT_EQ(ColorCategory::toHex(ColorCategory::fromHex("#0a0b0c")), "#0A0B0C");
}

TEST_F(RecordsJsonTest, CalendarMemoDefaultsAndCopyWith) {
    // Null text gives an empty string and a blank colour gives the memo default. With no
    // updatedAt, createdAt is used, not now.
    const CalendarMemo memo = CalendarMemo::fromJson(Json{{"id", "m1"},
                                                          {"text", nullptr},
                                                          {"color", "  "},
                                                          {"createdAt", "2025-02-01"},
                                                          {"endDateKey", "2025-02-03"}});
    EXPECT_EQ(memo.text, "");
    EXPECT_EQ(memo.color, "#FFA000");
    EXPECT_EQ(memo.updatedAt, DateTime::local(2025, 2, 1)) << "updatedAt falls back to createdAt";
    // A colour that is not blank is kept untrimmed.
    EXPECT_EQ(CalendarMemo::fromJson(Json{{"id", "m"}, {"color", " #123456 "}}).color, " #123456 ");

    // copyWith changes only the named fields; id, createdAt and endDateKey carry over.
    const CalendarMemo changed = memo.copyWith({.dateKey = "2025-02-02", .deleted = true, .text = "moved"});
    EXPECT_EQ(changed.id, "m1");
    EXPECT_EQ(changed.createdAt, memo.createdAt);
    EXPECT_EQ(changed.endDateKey, "2025-02-03");
    // Memo times read without an offset are written local, with no Z.
    EXPECT_EQ(
        changed.toJson().dump(),
        R"({"id":"m1","text":"moved","createdAt":"2025-02-01T00:00:00.000","color":"#FFA000",)"
        R"("dateKey":"2025-02-02","endDateKey":"2025-02-03","updatedAt":"2025-02-01T00:00:00.000","deleted":true})");
}

TEST_F(RecordsJsonTest, MemoPadDocAndCustomHoliday) {
    // A number given as text is turned into text, and the id defaults to main.
    const MemoPadDoc doc = MemoPadDoc::fromJson(Json{{"text", 5}});
    EXPECT_EQ(doc.id, "main");
    EXPECT_EQ(doc.text, "5");
    // A missing updatedAt reads as the epoch, while a default-constructed doc gets now in UTC.
    EXPECT_EQ(doc.toJson().dump(),
              R"({"id":"main","text":"5","updatedAt":"1970-01-01T00:00:00.000Z","deleted":false})");
    EXPECT_EQ(MemoPadDoc{}.updatedAt, now.toUtc());

    // A null updatedAt falls back to local now, which is written with its microseconds and no Z.
    const CustomHoliday holiday = CustomHoliday::fromJson(
        Json{{"date", "2025-05-05"}, {"title", "Day off"}, {"color", "#FF0000"}, {"updatedAt", nullptr}});
    EXPECT_EQ(holiday.date, DateTime::local(2025, 5, 5));
    EXPECT_EQ(holiday.updatedAt, now);
    EXPECT_EQ(holiday.toJson().dump(),
              R"({"date":"2025-05-05T00:00:00.000","title":"Day off","color":"#FF0000",)"
              R"("updatedAt":"2025-03-01T09:30:00.123456","deleted":false})");
}

TEST_F(RecordsJsonTest, RecurringEventOmitsAbsentKeys) {
    // An unknown cycleType reads as none and a null isLunar as false. updatedAt falls back to
    // startDate.
    const RecurringEvent event = RecurringEvent::fromJson(Json::parse(
        R"({"title":"Birthday","startDate":"2025-04-10","color":4294901760,"cycleType":"hourly","isLunar":null,"rule":null})"));
    EXPECT_EQ(event.cycleType, RecurringCycleType::none);
    EXPECT_EQ(event.updatedAt, event.startDate);
    // Absent optional keys (rule, yearMonth, yearDay, id, note) are left out, and the colour stays
    // an integer.
    EXPECT_EQ(event.toJson().dump(),
              R"({"title":"Birthday","startDate":"2025-04-10T00:00:00.000","color":4294901760,)"
              R"("cycleType":"none","isLunar":false,"updatedAt":"2025-04-10T00:00:00.000","deleted":false})");

    // An unreadable startDate takes now, while the explicit UTC updatedAt is kept.
    const RecurringEvent full = RecurringEvent::fromJson(Json::parse(
        R"({"title":"Moon","rule":"FREQ=YEARLY","startDate":"bad","color":1,"cycleType":"yearly","yearMonth":8,)"
        R"("yearDay":15,"isLunar":true,"id":"e1","note":"n","updatedAt":"2025-01-01T00:00:00Z","deleted":true})"));
    EXPECT_EQ(full.startDate, now);
    EXPECT_EQ(
        full.toJson().dump(),
        R"({"title":"Moon","rule":"FREQ=YEARLY","startDate":"2025-03-01T09:30:00.123456","color":1,"cycleType":"yearly",)"
        R"("yearMonth":8,"yearDay":15,"isLunar":true,"id":"e1","note":"n","updatedAt":"2025-01-01T00:00:00.000Z","deleted":true})");
    // copyWith replaces only deleted and updatedAt; title and id carry over.
    const RecurringEvent gone = full.copyWith({.deleted = false, .updatedAt = DateTime::utc(2025, 6, 1)});
    EXPECT_EQ(gone.id, "e1");
    EXPECT_FALSE(gone.deleted);
    EXPECT_EQ(gone.updatedAt, DateTime::utc(2025, 6, 1));
    EXPECT_EQ(gone.title, "Moon");
}

}  // namespace
}  // namespace lumaplan
