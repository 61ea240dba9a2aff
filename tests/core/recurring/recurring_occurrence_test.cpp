/*
 * Tests on which days recurring events fall. A table of events built with the event helper is
 * checked day by day through _matchesRecurring. Other tests check that _recurringEventsFor filters
 * and sorts a loaded list, and that a failing lunar conversion logs once per day and misses only
 * lunar events. A last test checks that OccurrenceRule::of reads equivalent rules into equal
 * values.
 */
#include "core/recurring/recurring_occurrence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/lunar/lunar_month_cache.h"
#include "core/recurring/occurrence_rule.h"

namespace lumaplan {
namespace {

using Cycle = RecurringCycleType;

// The defaults give a solar event with no cycle and no month or day, starting on 2025-03-12 at
// 09:30, so each row sets only what it tests.
RecurringEvent event(std::string title, std::optional<std::string> rule, Cycle cycle = Cycle::none,
                     std::optional<std::int64_t> month = std::nullopt,
                     std::optional<std::int64_t> day = std::nullopt, bool lunar = false,
                     DateTime start = DateTime::local(2025, 3, 12, 9, 30)) {
    RecurringEvent e;
    e.title = std::move(title);
    e.rule = std::move(rule);
    e.cycleType = cycle;
    e.yearMonth = month;
    e.yearDay = day;
    e.isLunar = lunar;
    e.startDate = start;  // a Wednesday, the 12th
    return e;
}

// One expectation: whether the event falls on this calendar date.
struct Day {
    int year, month, day;
    bool falls;
};

struct OccurrenceCase {
    const char* name;
    RecurringEvent event;
    std::vector<Day> days;
};

// Each row: an event and days on which it must or must not fall.
std::vector<OccurrenceCase> occurrenceCases() {
    // The weekday checks rest on 2025-03-10 being a Monday, 2025-03-12 a Wednesday, 2020-01-01 a
    // Wednesday and 2020-01-06 a Monday; the solar dates in the lunar rows are the table's own
    // expectations.
    return {
        {"weekly rule: its weekdays, before the start date too",
         event("w", "FREQ=WEEKLY;BYDAY=MO,WE", Cycle::weekly),
         {{2025, 3, 10, true},
          {2025, 3, 12, true},
          {2025, 3, 11, false},
          {2020, 1, 1, true},
          {2020, 1, 6, true}}},
        {"lower-case rule is upper-cased first",
         event("w", "freq=weekly;byday=fr", Cycle::weekly),
         {{2025, 3, 14, true}, {2025, 3, 13, false}}},
        {"weekly rule without BYDAY never falls, whatever the cycle",
         event("w", "FREQ=WEEKLY", Cycle::weekly),
         {{2025, 3, 12, false}, {2025, 3, 13, false}}},
        {"weekly cycle without a rule: the start date's weekday",
         event("w", std::nullopt, Cycle::weekly),
         {{2025, 3, 19, true}, {2025, 3, 5, true}, {2025, 3, 20, false}}},
        {"empty rule counts as none", event("w", "", Cycle::weekly), {{2025, 3, 19, true}}},
        {"monthly day 31 only in 31-day months",
         event("m", "FREQ=MONTHLY;BYMONTHDAY=31", Cycle::monthly),
         {{2025, 1, 31, true}, {2025, 3, 31, true}, {2025, 4, 30, false}, {2025, 5, 1, false}}},
        {"monthly day 29 skips a short February",
         event("m", "FREQ=MONTHLY;BYMONTHDAY=29,30", Cycle::monthly),
         {{2025, 2, 28, false}, {2025, 3, 1, false}, {2024, 2, 29, true}, {2025, 3, 30, true}}},
        {"monthly list in any order, leading zeros read as numbers",
         event("m", "FREQ=MONTHLY;BYMONTHDAY=15,01", Cycle::monthly),
         {{2025, 6, 1, true}, {2025, 6, 15, true}, {2025, 6, 16, false}}},
        {"monthly rule without days never falls",
         event("m", "FREQ=MONTHLY", Cycle::monthly),
         {{2025, 3, 12, false}}},
        {"monthly cycle without a rule: the start date's day",
         event("m", std::nullopt, Cycle::monthly),
         {{2025, 4, 12, true}, {2025, 4, 13, false}}},
        {"the rule decides before the cycle type",
         event("r", "FREQ=MONTHLY;BYMONTHDAY=3", Cycle::yearly, 5, 12),
         {{2025, 5, 12, false}, {2025, 7, 3, true}}},
        {"solar yearly February 29 only in leap years",
         event("y", std::nullopt, Cycle::yearly, 2, 29),
         {{2024, 2, 29, true}, {2028, 2, 29, true}, {2025, 2, 28, false}, {2025, 3, 1, false}}},
        {"yearly rule text is not read; month and day are",
         event("y", "FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=1", Cycle::yearly, 5, 12),
         {{2025, 5, 12, true}, {2025, 1, 1, false}}},
        {"yearly without a day never falls",
         event("y", std::nullopt, Cycle::yearly, 5),
         {{2025, 5, 1, false}}},
        {"lunar 4/8 on its solar days, never in a leap 4th month",
         event("l", std::nullopt, Cycle::yearly, 4, 8, true),
         {{2025, 5, 5, true},
          {2024, 5, 15, true},
          {2020, 4, 30, true},
          {2020, 5, 30, false},
          {2025, 4, 8, false}}},
        {"lunar 12/30 does not fall in a 29-day 12th month",
         event("l", std::nullopt, Cycle::yearly, 12, 30, true),
         {{2024, 2, 9, true}, {2025, 1, 28, false}}},
        {"daily: every day",
         event("d", std::nullopt, Cycle::daily),
         {{1999, 12, 31, true}, {2025, 3, 12, true}}},
        {"none: never", event("n", std::nullopt, Cycle::none), {{2025, 3, 12, false}}},
    };
}

// Every row and day is tried at hours 0 and 23, and a failure prints the row name and the date.
TEST(RecurringOccurrenceTest, OccurrenceRuleTable) {
    for (const OccurrenceCase& c : occurrenceCases()) {
        for (const Day& d : c.days) {
            // The time of day does not matter: midnight and late evening give the same answer.
            for (int hour : {0, 23}) {
                EXPECT_EQ(RecurringOccurrence::_matchesRecurring(
                              DateTime::local(d.year, d.month, d.day, hour), c.event),
                          d.falls)
                    << c.name << " on " << d.year << "-" << d.month << "-" << d.day;
            }
        }
    }
}

TEST(RecurringOccurrenceTest, EventsOfADaySortByTitleKeepingLoadedOrderOnTies) {
    // first has no cycle, so only its weekly rule makes it fall on Wednesday the 12th.
    RecurringEvent first = event("B", "FREQ=WEEKLY;BYDAY=WE");
    first.note = "first";
    RecurringEvent second = event("B", std::nullopt, Cycle::daily);
    second.note = "second";
    // On 2025-03-12 every event falls except never: the yearly 3/12, the Wednesday rule, the
    // monthly day 12 taken from the start date, the daily event and the lunar 2/13.
    const RecurringOccurrence occurrence({
        event("가족", std::nullopt, Cycle::yearly, 3, 12), first, event("a", std::nullopt, Cycle::monthly),
        event("never", std::nullopt, Cycle::none), second,
        event("A", std::nullopt, Cycle::yearly, 2, 13, true),  // lunar 2/13 2025 is March 12
    });
    const std::vector<RecurringEvent> found = occurrence._recurringEventsFor(DateTime::local(2025, 3, 12));
    std::vector<std::string> titles;
    for (const RecurringEvent& e : found)
        titles.push_back(e.title + (e.note ? ":" + *e.note : ""));
    // Titles sort by code unit, so upper case comes before lower case and Hangul comes last, while
    // the two B events keep their loaded order.
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "B:first", "B:second", "a", "가족"}));
    // On the 13th, a Thursday, none of the Wednesday, day-12, March 12 or lunar events fall.
    EXPECT_TRUE(occurrence._recurringEventsFor(DateTime::local(2025, 3, 13)).size() == 1);  // only daily
}

TEST(RecurringOccurrenceTest, LunarConversionFailureIsLoggedAndOnlyLunarEventsMiss) {
    std::vector<std::string> lines;
    // Log lines are captured through a replacement sink; the previous sink is put back before any
    // ASSERT can return from the test early.
    LogSink previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    LunarMonthCache cache;
    // Both lunar events are asked about on the same day, so logging once per event would give two
    // lines from the next call alone.
    const RecurringOccurrence occurrence({event("lunar", std::nullopt, Cycle::yearly, 1, 1, true),
                                          event("lunar2", std::nullopt, Cycle::yearly, 1, 2, true),
                                          event("daily", std::nullopt, Cycle::daily)},
                                         cache);
    // Far beyond the years the lunar calendar supports.
    const std::vector<RecurringEvent> found = occurrence._recurringEventsFor(DateTime::local(9000, 2, 1));
    // The static check of a single lunar event fails on its own and adds the second log line.
    const bool single =
        RecurringOccurrence::_matchesRecurring(DateTime::local(9000, 2, 1), occurrence.events()[0]);
    setLogSink(previous);

    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].title, "daily");
    EXPECT_FALSE(single);
    ASSERT_EQ(lines.size(), 2u);  // one line per day asked, not one per lunar event
    // rfind with position 0 tests that the line starts with the expected prefix.
    EXPECT_EQ(lines[0].rfind("음력 변환 오류: ", 0), 0u) << lines[0];
}

TEST(RecurringOccurrenceTest, RulesAreReadOnceIntoEqualValues) {
    const RecurringEvent a = event("x", "freq=weekly;byday=mo,we", Cycle::weekly);
    const RecurringEvent b = event("y", "FREQ=WEEKLY;BYDAY=WE,MO,MO", Cycle::none);
    // Case, order and repeated days do not change the value, and when a rule is present the cycle
    // type is not part of it.
    EXPECT_EQ(OccurrenceRule::of(a), OccurrenceRule::of(b));
    // A weekly rule with no BYDAY reads as a rule that never falls.
    EXPECT_TRUE(OccurrenceRule::of(event("n", "FREQ=WEEKLY", Cycle::weekly)).isNever());
    EXPECT_TRUE(OccurrenceRule::of(event("l", std::nullopt, Cycle::yearly, 1, 1, true)).isLunar());
}

}  // namespace
}  // namespace lumaplan
