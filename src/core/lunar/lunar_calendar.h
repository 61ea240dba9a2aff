#pragma once

#include <vector>

#include "core/lunar/lunar_date.h"

namespace lumaplan {

// Conversion between Gregorian dates and the Korean lunisolar calendar, through ICU's `dangi`
// calendar. Korean holidays and Korean users follow the Korean calendar, which is reckoned at the
// meridian of Korea (UTC+9); ICU's `chinese` calendar (UTC+8) differs from it on about 1,500 days of
// this century — the leap months of 2012 and 2017 and some new years among them — so never swap it in.
//
// Traps:
// - ICU accepts a leap month that the year does not have and silently moves the date to the ordinary
//   month of that number; toSolar reads the fields back and refuses such dates.
// - A conversion costs tens of microseconds. Per-day lookups over a calendar page go through
//   LunarMonthCache, which fills a whole solar month from two to four conversions.
//
// Thread safety: every function may be called from any thread; calls are serialized on one ICU
// calendar. Errors are thrown as LunarConversionError, never as crashes.
class LunarCalendar {
public:
    // Supported Gregorian years; outside them every conversion fails.
    static constexpr int kMinYear = 1000;
    static constexpr int kMaxYear = 2999;

    // The lunar date of a Gregorian date (month 1..12, day 1..31 of that month).
    static LunarDate fromSolar(int year, int month, int day);

    // The lunar dates of every day of a Gregorian month, day 1 first.
    static std::vector<LunarDate> fromSolarMonth(int year, int month);

    // The Gregorian date of a lunar date, as {year, month, day}. Throws when the lunar date does
    // not exist.
    struct SolarDate {
        int year = 0;
        int month = 1;
        int day = 1;
        friend bool operator==(const SolarDate&, const SolarDate&) = default;
    };
    static SolarDate toSolar(const LunarDate& date);

    // Number of days (29 or 30) of a lunar month; throws when the month does not exist.
    static int daysInMonth(int lunarYear, int month);
};

}  // namespace lumaplan
