#pragma once

namespace lumaplan {

// A date of the Korean lunisolar calendar.
//
//   year   the Gregorian year in which this lunar year's first day (설날) falls; lunar 12/30 of
//          lunar year 2023 is 2024-02-09, so its year is 2023, not 2024
//   month  1..12 for an ordinary month, -1..-12 for the leap month that follows month 1..12
//          (a leap month repeats the number of the month before it; 2023 has 2, -2, 3, …)
//   day    1..29 or 1..30, depending on the month
struct LunarDate {
    int year = 0;
    int month = 1;
    int day = 1;

    bool isLeapMonth() const { return month < 0; }
    // The month's number without the leap mark (1..12).
    int monthNumber() const { return month < 0 ? -month : month; }

    friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

}  // namespace lumaplan
