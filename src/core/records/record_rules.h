#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"

namespace lumaplan {

struct CalendarMemo;
struct CustomHoliday;
struct DailyTodoState;
struct MemoPadDoc;
struct RecurringEvent;
struct Todo;
struct TodoCategory;
struct TodoQuestProgress;
struct WeeklyQuest;
struct WeeklyQuestProgress;
struct WeeklyTodo;

// What makes a stored record valid: the one home of each rule that the commands apply to what they are
// given and that an import applies to every record of a file. A record breaking one of them is never
// stored (it would become a box key such as "nope", a to-do on day 9, or a memo spread over thousands of
// years).
//
// Each check gives why the record breaks a rule (an English sentence fragment naming the field), or
// nothing for a valid record. The rules are about what the stores rely on, not about taste: an empty
// memo text or title is a valid record (the screens can leave one), a missing id is not.
namespace RecordRules {

// Years a date key may name.
inline constexpr int kFirstYear = 1;
inline constexpr int kLastYear = 9999;
// Weekdays of a weekly to-do or recurring event: 1 = Monday … 7 = Sunday.
inline constexpr int kMonday = 1;
inline constexpr int kSunday = 7;
// How many days a week a quest asks for.
inline constexpr int kMinQuestTarget = 1;
inline constexpr int kMaxQuestTarget = 7;
// A range memo ends at the latest on December 31 of the year kMemoSpanYears after the year of its first
// day (the memo side sheet offers no later end day): at most about six years, so that spreading it over
// its days stays cheap.
inline constexpr int kMemoSpanYears = 5;

// Local midnight of the day year-month-day when it exists (years kFirstYear … kLastYear).
std::optional<DateTime> dayOf(int year, int month, int day);
// The day a date key names: the exact form dateKey() writes ("2025-03-01") of a day dayOf accepts.
std::optional<DateTime> dayOfDateKey(std::string_view key);
// The last day a memo whose first day is `first` may end on: December 31 of lastMemoYear.
DateTime lastMemoDay(const DateTime& first);
int lastMemoYear(int firstYear);

// Why a field breaks a rule, or nothing.
std::optional<std::string> dateKeyProblem(std::string_view field, std::string_view key);
std::optional<std::string> weekdaysProblem(const std::vector<std::int64_t>& days);
std::optional<std::string> memoRangeProblem(const DateTime& first, const DateTime& last);

// Why a whole record breaks a rule, or nothing.
std::optional<std::string> problemOf(const CalendarMemo& memo);
std::optional<std::string> problemOf(const WeeklyTodo& todo);
std::optional<std::string> problemOf(const TodoCategory& category);
std::optional<std::string> problemOf(const CustomHoliday& holiday);
std::optional<std::string> problemOf(const RecurringEvent& event);
std::optional<std::string> problemOf(const DailyTodoState& day);
std::optional<std::string> problemOf(const Todo& todo);
std::optional<std::string> problemOf(const WeeklyQuest& quest);
std::optional<std::string> problemOf(const WeeklyQuestProgress& progress);
std::optional<std::string> problemOf(const TodoQuestProgress& progress);
std::optional<std::string> problemOf(const MemoPadDoc& pad);

}  // namespace RecordRules

}  // namespace lumaplan
