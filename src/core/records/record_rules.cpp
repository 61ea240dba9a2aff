/*
 * Checks stored records against the application's rules and returns the first broken rule as a
 * short English phrase naming the field, or nothing. Helper checks for empty ids, year ranges and
 * quest targets feed one problemOf overload per record type. Each overload tests its fields in
 * order and stops at the first problem. Date keys must name a real day in years 1 to 9999 and use
 * the exact written form. A range memo may end at most at the end of the year kMemoSpanYears after
 * its first day.
 */
#include "core/records/record_rules.h"

#include <algorithm>

#include "core/date_time.h"
#include "core/memo/memo_days.h"
#include "core/quests/todo_quest_progress.h"
#include "core/quests/weekly_quest.h"
#include "core/quests/weekly_quest_progress.h"
#include "core/records/calendar_memo.h"
#include "core/records/custom_holiday.h"
#include "core/records/daily_todo_state.h"
#include "core/records/memo_pad_doc.h"
#include "core/records/recurring_event.h"
#include "core/records/todo.h"
#include "core/records/todo_category.h"
#include "core/records/weekly_todo.h"
#include "core/time_text.h"

namespace lumaplan::RecordRules {

namespace {

// Only emptiness is tested. An id of one space passes.
std::optional<std::string> idProblem(const char* field, const std::string& id) {
    if (id.empty())
        return std::string(field) + " is empty";
    return std::nullopt;
}

std::optional<std::string> yearProblem(const char* field, const DateTime& value) {
    const int year = value.year();
    if (year < kFirstYear || year > kLastYear)
        return std::string(field) + " is in the year " + std::to_string(year) + " (years " +
               std::to_string(kFirstYear) + "-" + std::to_string(kLastYear) + ")";
    return std::nullopt;
}

// For example, 0 or 8 gives "targetPerWeek 8 is not a number of days per week (1-7)".
std::optional<std::string> questTargetProblem(const char* field, std::int64_t target) {
    if (target < kMinQuestTarget || target > kMaxQuestTarget)
        return std::string(field) + " " + std::to_string(target) + " is not a number of days per week (" +
               std::to_string(kMinQuestTarget) + "-" + std::to_string(kMaxQuestTarget) + ")";
    return std::nullopt;
}

}  // namespace

std::optional<DateTime> dayOf(int year, int month, int day) {
    // The cheap bounds test runs first, so DateTime::local is never asked for month 13 or day 0.
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const DateTime value = DateTime::local(year, month, day);
    // A day past the month's end, such as February 30, is caught here. DateTime::local gives back
    // a different year, month or day, and nothing is returned.
    if (value.year() != year || value.month() != month || value.day() != day)
        return std::nullopt;
    return value;
}

std::optional<DateTime> dayOfDateKey(std::string_view key) {
    // The screens' reading, then only the form dateKey() writes: no spaces, signs or missing zeros.
    const std::optional<std::int64_t> day = MemoDays::readDateKey(key);
    // Writing the parsed day back as a key and comparing it with the input is what rejects any
    // other spelling that readDateKey would accept.
    if (!day || MemoDays::keyOfDay(*day) != key)
        return std::nullopt;
    const CivilDay civil = civilFromDays(*day);
    // The final dayOf call also applies the year 1 to 9999 limit to the parsed day.
    return dayOf(static_cast<int>(civil.year), civil.month, civil.day);
}

int lastMemoYear(int firstYear) {
    // The span is clamped at kLastYear. A first year of 2025 gives 2030, while 9997 gives 9999
    // rather than 10002.
    return std::min(firstYear + kMemoSpanYears, kLastYear);
}

DateTime lastMemoDay(const DateTime& first) {
    return DateTime::local(lastMemoYear(first.year()), 12, 31);
}

std::optional<std::string> dateKeyProblem(std::string_view field, std::string_view key) {
    if (!dayOfDateKey(key))
        return std::string(field) + " \"" + std::string(key) + "\" is not a day (YYYY-MM-DD)";
    return std::nullopt;
}

std::optional<std::string> weekdaysProblem(const std::vector<std::int64_t>& days) {
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (days[i] < kMonday || days[i] > kSunday)
            return "day " + std::to_string(days[i]) + " is not a weekday (" + std::to_string(kMonday) + "-" +
                   std::to_string(kSunday) + ")";
        // Each weekday is compared only with the entries before it, so [1, 3, 3] reports 3 as
        // given twice at its second occurrence. The range test runs first, so [9, 9] reports the
        // range.
        if (std::find(days.begin(), days.begin() + std::ptrdiff_t(i), days[i]) !=
            days.begin() + std::ptrdiff_t(i))
            return "weekday " + std::to_string(days[i]) + " is given twice";
    }
    return std::nullopt;
}

std::optional<std::string> memoRangeProblem(const DateTime& first, const DateTime& last) {
    // A one-day memo, with last equal to first, passes both tests.
    if (last.isBefore(first))
        return "the end day " + dateKey(last) + " is before the first day " + dateKey(first);
    // For a first day of 2025-03-01 the limit is 2030-12-31, so an end of 2031-01-01 is refused
    // and 2030-12-31 is accepted.
    if (lastMemoDay(first).isBefore(last))
        return "the end day " + dateKey(last) + " is after " + dateKey(lastMemoDay(first)) +
               " (a memo spans at most until the end of the year " + std::to_string(kMemoSpanYears) +
               " years after its first day's)";
    return std::nullopt;
}

std::optional<std::string> problemOf(const CalendarMemo& memo) {
    if (auto problem = idProblem("the id", memo.id))
        return problem;
    // A missing dateKey is reported on its own, because dateKeyProblem needs a text to quote.
    if (!memo.dateKey)
        return "the memo has no dateKey";
    const std::optional<DateTime> first = dayOfDateKey(*memo.dateKey);
    if (!first)
        return dateKeyProblem("dateKey", *memo.dateKey);
    // An empty end key is a one-day memo, as the screens read it.
    if (!memo.endDateKey || memo.endDateKey->empty())
        return std::nullopt;
    const std::optional<DateTime> last = dayOfDateKey(*memo.endDateKey);
    if (!last)
        return dateKeyProblem("endDateKey", *memo.endDateKey);
    return memoRangeProblem(*first, *last);
}

std::optional<std::string> problemOf(const WeeklyTodo& todo) {
    if (auto problem = idProblem("the id", todo.id))
        return problem;
    return weekdaysProblem(todo.days);
}

std::optional<std::string> problemOf(const TodoCategory& category) {
    return idProblem("the id", category.id);
}

std::optional<std::string> problemOf(const CustomHoliday& holiday) {
    return yearProblem("the date", holiday.date);
}

std::optional<std::string> problemOf(const RecurringEvent& event) {
    // A recurring event without an id is valid, while a present but empty id is not.
    if (event.id)
        if (auto problem = idProblem("the id", *event.id))
            return problem;
    return yearProblem("the start date", event.startDate);
}

std::optional<std::string> problemOf(const DailyTodoState& day) {
    if (auto problem = dateKeyProblem("dateKey", day.dateKey))
        return problem;
    // Items are checked after the day key, and only the first bad item is reported, with "an item:
    // " in front.
    for (const Todo& item : day.items)
        if (auto problem = problemOf(item))
            return "an item: " + *problem;
    return std::nullopt;
}

std::optional<std::string> problemOf(const Todo& todo) {
    return idProblem("the id", todo.id);
}

std::optional<std::string> problemOf(const WeeklyQuest& quest) {
    if (auto problem = idProblem("the id", quest.id))
        return problem;
    if (auto problem = questTargetProblem("targetPerWeek", quest.targetPerWeek))
        return problem;
    if (quest.pendingTargetPerWeek)
        if (auto problem = questTargetProblem("pendingTargetPerWeek", *quest.pendingTargetPerWeek))
            return problem;
    // The week key must be a full day key, as dateKeyProblem applies to any date key.
    return dateKeyProblem("activeFromWeekKey", quest.activeFromWeekKey);
}

std::optional<std::string> problemOf(const WeeklyQuestProgress& progress) {
    if (auto problem = idProblem("questId", progress.questId))
        return problem;
    if (auto problem = dateKeyProblem("weekKey", progress.weekKey))
        return problem;
    // Done days are checked in list order, and the first one that is not a day key is reported.
    for (const std::string& day : progress.doneDateKeys)
        if (auto problem = dateKeyProblem("a done day", day))
            return problem;
    return std::nullopt;
}

std::optional<std::string> problemOf(const TodoQuestProgress& progress) {
    return idProblem("the id", progress.id);
}

std::optional<std::string> problemOf(const MemoPadDoc& pad) {
    return idProblem("the id", pad.id);
}

}  // namespace lumaplan::RecordRules
