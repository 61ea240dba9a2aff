#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/lunar/lunar_date.h"
#include "core/records/recurring_cycle_type.h"

namespace lumaplan {

class LunarMonthCache;
struct RecurringEvent;

// When a recurring event falls: the event's rule read once into a value that answers "does it fall
// on this day?" without reading text again. Immutable; cheap to copy.
//
// The first case that applies decides:
//   1. rule contains FREQ=WEEKLY   → the days of its BYDAY list (no BYDAY: never)
//   2. rule contains FREQ=MONTHLY  → the days of the month of its BYMONTHDAY list (none: never)
//   3. cycle yearly with yearMonth and yearDay → that solar month and day, or, for a lunar event, the
//      day whose Korean lunar date has that month and day
//   4. cycle daily   → every day
//   5. cycle weekly  → the weekday of startDate
//   6. cycle monthly → the day of the month of startDate
//   7. otherwise (none; yearly without month or day) → never
//
// Traps:
// - startDate is no lower bound: a weekly event falls on the matching days before it started too.
// - No day moves to a month's end: day 31 falls only in 31-day months, February 29 only in leap years.
// - Lunar dates mark leap months with a negative month, so a lunar event on month 4 never falls in a
//   leap 4th month, and a lunar event on lunar day 30 does not fall in a 29-day month.
// - Days are calendar days: the day's own year, month, day and weekday fields are used, whatever its
//   time of day; startDate's fields are read the same way.
class OccurrenceRule {
public:
    static OccurrenceRule of(const RecurringEvent& event);
    static OccurrenceRule of(const std::optional<std::string>& rule, RecurringCycleType cycleType,
                             std::optional<std::int64_t> yearMonth, std::optional<std::int64_t> yearDay,
                             bool isLunar, const DateTime& startDate);

    // Whether the event falls on the calendar day of `day`. A lunar rule converts the day through
    // `lunar` and throws LunarConversionError when that fails.
    bool fallsOn(const DateTime& day, LunarMonthCache& lunar) const;
    bool fallsOn(int year, int month, int day, int weekday, LunarMonthCache& lunar) const;
    // The same with the day's lunar date already at hand (it is read only by a lunar rule).
    bool fallsOn(int month, int day, int weekday, const LunarDate& lunarDate) const;

    bool isLunar() const { return m_kind == Kind::lunarDate; }
    bool isNever() const { return m_kind == Kind::never; }

    friend bool operator==(const OccurrenceRule&, const OccurrenceRule&) = default;

private:
    enum class Kind { never, weekdays, monthDays, solarDate, lunarDate, everyDay };

    OccurrenceRule() = default;

    Kind m_kind = Kind::never;
    std::uint8_t m_weekdays = 0;    // bit n for weekday n (1..7)
    std::uint32_t m_monthDays = 0;  // bit n for day n (1..31)
    std::int64_t m_month = 0;
    std::int64_t m_day = 0;
};

}  // namespace lumaplan
