#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaplan {

// The rule text of a recurring event: an upper-case subset of iCalendar's RRULE, parts joined by ";".
//
//   FREQ=WEEKLY;BYDAY=MO,WE          weekdays, in the order the caller gave them
//   FREQ=MONTHLY;BYMONTHDAY=15,1     days of the month (1..31), in the caller's order
//   FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=12
//                                    one month and day; for a lunar event these are lunar numbers
//
// No other RRULE part (INTERVAL, COUNT, UNTIL, EXDATE, …) is written or read: events have no end, no
// interval and no exceptions. The occurrence rule reads weekly and monthly events from this text and
// yearly events from the record's yearMonth / yearDay, never from BYMONTH.
//
// Reading follows what every device has always done, so that stored rules keep their meaning: the
// text is upper-cased first (freq=weekly;byday=fr is a Friday rule), only the first BYDAY= followed
// by letters or commas (BYMONTHDAY= followed by digits or commas) counts, and a rule without that
// part never falls on any day.
class RecurrenceRuleText {
public:
    // Weekday numbers are Monday 1 … Sunday 7. Throws LumaplanError for any other number.
    static std::string weekdayCode(int weekday);
    // 1..7 for "MO".."SU", nothing for any other text.
    static std::optional<int> weekdayOfCode(std::string_view code);

    // The builders throw LumaplanError for an empty list or a number out of range (weekday 1..7,
    // day of month 1..31, month 1..12).
    static std::string weekly(const std::vector<int>& weekdays);
    static std::string monthly(const std::vector<int>& monthDays);
    static std::string yearly(int month, int day);

    // ASCII upper case; the readers below expect their argument upper-cased.
    static std::string upperCased(std::string_view rule);
    static bool isWeekly(std::string_view upperRule);
    static bool isMonthly(std::string_view upperRule);
    // The BYDAY list split at "," (empty items kept), or nothing when the rule has none.
    static std::optional<std::vector<std::string>> byDay(std::string_view upperRule);
    // The BYMONTHDAY list split at "," (items are digit runs, possibly empty), or nothing.
    static std::optional<std::vector<std::string>> byMonthDay(std::string_view upperRule);
};

}  // namespace lumaplan
