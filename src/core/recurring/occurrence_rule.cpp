/*
 * Turns a recurring event's rule text and yearly fields into an OccurrenceRule, then answers day
 * queries from that value alone. The factory tries the weekly text, then the monthly text, then
 * the yearly month and day, then the cycle type; the first that applies sets the kind. Weekday and
 * month-day sets are kept as bit masks. The fallsOn overloads narrow step by step: a DateTime is
 * split into fields, only a lunar rule asks the cache for a lunar date, and the last overload
 * decides by kind.
 */
#include "core/recurring/occurrence_rule.h"

#include "core/lunar/lunar_month_cache.h"
#include "core/records/recurring_event.h"
#include "core/recurring/recurrence_rule_text.h"

namespace lumaplan {

namespace {

// A digit run as a day of the month; runs that are empty or too long to be a day give nothing.
std::optional<int> monthDayOf(std::string_view digits) {
    // An empty item, as between the commas of "1,,2", sets no bit.
    if (digits.empty())
        return std::nullopt;
    std::size_t i = 0;
    // Leading zeros go but the last digit stays, so "007" becomes "7" and "00" becomes "0", which
    // the 1..31 check later drops.
    while (i + 1 < digits.size() && digits[i] == '0')
        ++i;  // "07" is day 7
    digits.remove_prefix(i);
    // A run still longer than two digits, such as "100", is no day; this also keeps long runs from
    // overflowing the int below.
    if (digits.size() > 2)
        return std::nullopt;
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

}  // namespace

OccurrenceRule OccurrenceRule::of(const RecurringEvent& event) {
    return of(event.rule, event.cycleType, event.yearMonth, event.yearDay, event.isLunar, event.startDate);
}

OccurrenceRule OccurrenceRule::of(const std::optional<std::string>& rule, RecurringCycleType cycleType,
                                  std::optional<std::int64_t> yearMonth, std::optional<std::int64_t> yearDay,
                                  bool isLunar, const DateTime& startDate) {
    OccurrenceRule out;
    const std::string upper = RecurrenceRuleText::upperCased(rule.value_or(""));
    // The text is upper-cased, so lower-case rules match too. Weekly is tested first, so a text
    // holding both FREQ parts counts as weekly. Without a BYDAY list the kind stays never.
    if (RecurrenceRuleText::isWeekly(upper)) {
        if (const auto codes = RecurrenceRuleText::byDay(upper)) {
            out.m_kind = Kind::weekdays;
            for (const std::string& code : *codes) {
                // Unknown or empty codes are skipped. For example, "MO,WE" sets bits 1 and 3,
                // giving mask 10; bit 7 still fits the 8-bit mask.
                if (const auto weekday = RecurrenceRuleText::weekdayOfCode(code))
                    out.m_weekdays |= 1u << *weekday;
            }
        }
        return out;
    }
    if (RecurrenceRuleText::isMonthly(upper)) {
        if (const auto days = RecurrenceRuleText::byMonthDay(upper)) {
            out.m_kind = Kind::monthDays;
            for (const std::string& text : *days) {
                const auto day = monthDayOf(text);
                // The range check keeps the shift inside the 32-bit mask; "15,1" sets bits 15 and
                // 1, while "0" and "32" are dropped.
                if (day && *day >= 1 && *day <= 31)
                    out.m_monthDays |= 1u << *day;
            }
        }
        return out;
    }
    // This is reached only for text that is neither weekly nor monthly; any BYMONTH in the text is
    // not read.
    if (cycleType == RecurringCycleType::yearly && yearMonth && yearDay) {
        out.m_kind = isLunar ? Kind::lunarDate : Kind::solarDate;
        out.m_month = *yearMonth;
        out.m_day = *yearDay;
        return out;
    }
    switch (cycleType) {
        case RecurringCycleType::daily:
            out.m_kind = Kind::everyDay;
            break;
        case RecurringCycleType::weekly:
            out.m_kind = Kind::weekdays;
            // The start's weekday becomes one bit; a start on weekday 3 gives mask 8.
            out.m_weekdays = static_cast<std::uint8_t>(1u << startDate.weekday());
            break;
        case RecurringCycleType::monthly:
            out.m_kind = Kind::monthDays;
            // A start on day 31 sets bit 31, so the event falls only in 31-day months.
            out.m_monthDays = 1u << startDate.day();
            break;
        // Other cycle values, and a yearly cycle without month or day, leave the kind as never.
        default:
            break;
    }
    return out;
}

bool OccurrenceRule::fallsOn(const DateTime& day, LunarMonthCache& lunar) const {
    const DateTime::Fields f = day.fields();
    return fallsOn(f.year, f.month, f.day, f.weekday, lunar);
}

bool OccurrenceRule::fallsOn(int year, int month, int day, int weekday, LunarMonthCache& lunar) const {
    // Non-lunar kinds never touch the cache, so they cannot throw a conversion error; the empty
    // LunarDate is not read by them.
    if (m_kind != Kind::lunarDate)
        return fallsOn(month, day, weekday, LunarDate{});
    return fallsOn(month, day, weekday, lunar.lunarDateOf(year, month, day));
}

bool OccurrenceRule::fallsOn(int month, int day, int weekday, const LunarDate& lunarDate) const {
    switch (m_kind) {
        case Kind::never:
            return false;
        case Kind::everyDay:
            return true;
        case Kind::weekdays:
            // The range checks keep the shift in bounds for weekday or day numbers from outside
            // the calendar.
            return weekday >= 1 && weekday <= 7 && (m_weekdays & (1u << weekday)) != 0;
        case Kind::monthDays:
            return day >= 1 && day <= 31 && (m_monthDays & (1u << day)) != 0;
        case Kind::solarDate:
            return month == m_month && day == m_day;
        case Kind::lunarDate:
            return lunarDate.month == m_month && lunarDate.day == m_day;
    }
    // Reached only if m_kind holds a value outside the enum.
    return false;
}

}  // namespace lumaplan
