#pragma once

#include <string>
#include <vector>

namespace lumaplan {

// The public holidays of the Republic of Korea, computed by the rules in force (관공서의 공휴일에
// 관한 규정 and 공휴일에 관한 법률). Only the generator of assets/basic.ics and its tests use this: the
// program itself reads the holidays from that file and computes none.
//
//   신정 1/1 · 삼일절 3/1 · 어린이날 5/5 · 현충일 6/6 · 광복절 8/15 · 개천절 10/3 · 한글날 10/9 ·
//   기독탄신일 12/25 · 설날 lunar 1/1 with the day before and after · 부처님오신날 lunar 4/8 ·
//   추석 lunar 8/15 with the day before and after (lunar dates of the Korean calendar)
//
// Substitute holidays (대체공휴일), each on the first weekday after the lost day that is no holiday
// (holidays and substitutes given earlier in the year count):
//   설날, 추석 (since 2014): a day of the three on a Sunday or on another holiday;
//   어린이날 (since 2014): on a Saturday, a Sunday or another holiday;
//   삼일절, 광복절, 개천절, 한글날 (from 광복절 2021) and 부처님오신날, 기독탄신일 (from 2023-05-04): the
//   same as 어린이날.
// Two holidays on one weekday lose one day, so they give one substitute; on a weekend each holiday
// that the rules cover gives one. 신정 and 현충일 have none. One-off holidays (election days,
// temporary holidays) are not included: they are declared case by case and follow no rule.
class KoreanPublicHolidays {
public:
    struct Holiday {
        int year = 0;
        int month = 1;
        int day = 1;
        std::string name;
        bool isSubstitute = false;
    };

    static constexpr const char* kSubstituteName = "대체공휴일";

    // Every holiday of the years, by date; holidays of one day in the order of the list above, and a
    // substitute after them. Throws LunarConversionError when a lunar date cannot be converted.
    static std::vector<Holiday> forYears(int firstYear, int lastYear);

    // The holidays as an iCalendar file: one all-day VEVENT per holiday with UID, DTSTAMP, DTSTART and
    // DTEND (VALUE=DATE) and SUMMARY, CRLF line ends, no folded lines. The same holidays always give
    // the same text.
    static std::string toIcs(const std::vector<Holiday>& holidays);
};

}  // namespace lumaplan
