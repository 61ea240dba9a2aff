/*
 * Computes Korean public holidays and their substitute days for a range of years, and writes a
 * holiday list as iCalendar text. For each year, baseHolidaysOf builds the fixed and lunar-dated
 * entries as day numbers. forYears groups those entries by day and asks lostDays how many
 * substitutes each day earns under its entries' rules. Each substitute takes the next weekday that
 * no holiday or earlier substitute holds. toIcs then emits one all-day event per holiday and
 * numbers events that share a date, so that their UIDs differ.
 */
#include "core/holidays/korean_public_holidays.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

#include "core/date_time.h"
#include "core/lunar/lunar_calendar.h"

namespace lumaplan {

namespace {

// Which substitute rule a holiday follows.
enum class Rule {
    none,         // 신정, 현충일
    lunarBreak,   // 설날, 추석: Sunday or another holiday
    childrenDay,  // 어린이날: Saturday, Sunday or another holiday
    weekend2021,  // 삼일절, 광복절, 개천절, 한글날: as 어린이날, from 광복절 2021
    weekend2023,  // 부처님오신날, 기독탄신일: as 어린이날, from 2023-05-04
};

struct Entry {
    std::int64_t day;  // days since 1970-01-01
    int order;         // position in the list of the header, for holidays of one day
    const char* name;
    Rule rule;
};

const std::int64_t kFrom2021 = daysFromCivil(2021, 8, 15);
const std::int64_t kFrom2023 = daysFromCivil(2023, 5, 4);

// 1 = Monday … 7 = Sunday.
int weekdayOf(std::int64_t day) {
    // C++ % keeps the sign of a negative day: day 0 gives Thursday (4), and day −4 gives −1,
    // shifted to 6, then 7 for Sunday.
    const std::int64_t w = (day + 3) % 7;  // 1970-01-01 was a Thursday
    return static_cast<int>((w < 0 ? w + 7 : w) + 1);
}

bool ruleInForce(Rule rule, std::int64_t day) {
    switch (rule) {
        case Rule::none:
            return false;
        case Rule::weekend2021:
            return day >= kFrom2021;
        case Rule::weekend2023:
            return day >= kFrom2023;
        // Reached for lunarBreak and childrenDay, whose rules have no start day here.
        default:
            return true;  // since 2014
    }
}

bool coversSaturday(Rule rule, std::int64_t day) {
    // lunarBreak makes good a Sunday but never a Saturday on its own.
    return rule != Rule::lunarBreak && ruleInForce(rule, day);
}

std::int64_t lunarDay(int year, int month, int day) {
    const LunarCalendar::SolarDate solar = LunarCalendar::toSolar({year, month, day});
    return daysFromCivil(solar.year, solar.month, solar.day);
}

std::vector<Entry> baseHolidaysOf(int year) {
    const auto solar = [year](int month, int day) { return daysFromCivil(year, month, day); };
    const std::int64_t seollal = lunarDay(year, 1, 1);
    const std::int64_t chuseok = lunarDay(year, 8, 15);
    // Holidays of several days repeat one order value, which breaks ties only between different
    // holidays on the same day.
    return {
        {solar(1, 1), 0, "신정", Rule::none},
        {seollal - 1, 1, "설날", Rule::lunarBreak},
        {seollal, 1, "설날", Rule::lunarBreak},
        {seollal + 1, 1, "설날", Rule::lunarBreak},
        {solar(3, 1), 2, "삼일절", Rule::weekend2021},
        {solar(5, 5), 3, "어린이날", Rule::childrenDay},
        {lunarDay(year, 4, 8), 4, "부처님오신날", Rule::weekend2023},
        {solar(6, 6), 5, "현충일", Rule::none},
        {solar(8, 15), 6, "광복절", Rule::weekend2021},
        {chuseok - 1, 7, "추석", Rule::lunarBreak},
        {chuseok, 7, "추석", Rule::lunarBreak},
        {chuseok + 1, 7, "추석", Rule::lunarBreak},
        {solar(10, 3), 8, "개천절", Rule::weekend2021},
        {solar(10, 9), 9, "한글날", Rule::weekend2021},
        {solar(12, 25), 10, "기독탄신일", Rule::weekend2023},
    };
}

// The days lost by the holidays of one date that the rules make good.
std::vector<std::int64_t> lostDays(std::vector<Entry> sameDay) {
    // Callers always pass a non-empty group of entries that all share one day.
    const std::int64_t day = sameDay.front().day;
    const int weekday = weekdayOf(day);
    std::vector<std::int64_t> lost;
    if (weekday == 6 || weekday == 7) {
        // The day was free anyway: every holiday on it is lost.
        for (const Entry& e : sameDay) {
            const bool weekendRule =
                weekday == 7 ? ruleInForce(e.rule, e.day) : coversSaturday(e.rule, e.day);
            // Two or more holidays on a weekend day: each one with a rule in force earns a day,
            // even lunarBreak on a Saturday; 추석 alone on a Saturday earns none.
            const bool overlapRule = sameDay.size() > 1 && ruleInForce(e.rule, e.day);
            if (weekendRule || overlapRule)
                lost.push_back(day);
        }
        return lost;
    }
    // A weekday: one holiday keeps it — one without a substitute rule if there is one — and each other
    // holiday on it is lost.
    std::stable_partition(sameDay.begin(), sameDay.end(),
                          [](const Entry& e) { return !ruleInForce(e.rule, e.day); });
    for (std::size_t i = 1; i < sameDay.size(); ++i) {
        if (ruleInForce(sameDay[i].rule, sameDay[i].day))
            lost.push_back(day);
    }
    return lost;
}

std::string compactDate(std::int64_t day) {
    // Day numbers become milliseconds read in UTC, so the local zone cannot shift the date.
    const DateTime d = DateTime::fromMillisecondsSinceEpoch(day * 86'400'000, true);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
    return buf;
}

}  // namespace

std::vector<KoreanPublicHolidays::Holiday> KoreanPublicHolidays::forYears(int firstYear, int lastYear) {
    std::vector<Holiday> out;
    for (int year = firstYear; year <= lastYear; ++year) {
        std::vector<Entry> entries = baseHolidaysOf(year);
        // Entries of one day are ordered by their order field, which lostDays uses to pick the
        // holiday that keeps the day.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.day != b.day ? a.day < b.day : a.order < b.order;
        });

        // Every base holiday is marked taken first, so no substitute ever lands on one.
        std::set<std::int64_t> taken;
        for (const Entry& e : entries)
            taken.insert(e.day);
        std::vector<std::int64_t> substitutes;
        for (std::size_t i = 0; i < entries.size();) {
            std::size_t j = i;
            while (j < entries.size() && entries[j].day == entries[i].day)
                ++j;
            for (std::int64_t day : lostDays({entries.begin() + i, entries.begin() + j})) {
                std::int64_t candidate = day + 1;
                // A day lost on a Saturday skips Sunday and lands on Monday unless Monday is
                // taken; because days are handled in order, an earlier substitute claims its day
                // before a later one searches.
                while (weekdayOf(candidate) >= 6 || taken.count(candidate) != 0)
                    ++candidate;
                taken.insert(candidate);
                substitutes.push_back(candidate);
            }
            i = j;
        }

        std::vector<std::pair<std::int64_t, Holiday>> dated;
        const auto add = [&](std::int64_t day, const char* name, bool isSubstitute) {
            const DateTime d = DateTime::fromMillisecondsSinceEpoch(day * 86'400'000, true);
            dated.push_back({day, Holiday{d.year(), d.month(), d.day(), name, isSubstitute}});
        };
        for (const Entry& e : entries)
            add(e.day, e.name, false);
        for (std::int64_t day : substitutes)
            add(day, kSubstituteName, true);
        // Base entries are added before substitutes, so the stable sort keeps a holiday ahead of a
        // substitute on the same day.
        std::stable_sort(dated.begin(), dated.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [day, holiday] : dated)
            out.push_back(std::move(holiday));
    }
    return out;
}

std::string KoreanPublicHolidays::toIcs(const std::vector<Holiday>& holidays) {
    std::string ics =
        "BEGIN:VCALENDAR\r\n"
        "VERSION:2.0\r\n"
        "PRODID:-//Lumaplan//Korean public holidays//KO\r\n"
        "CALSCALE:GREGORIAN\r\n"
        "METHOD:PUBLISH\r\n"
        "X-WR-CALNAME:대한민국 공휴일\r\n"
        "X-WR-TIMEZONE:Asia/Seoul\r\n";
    std::string previous;
    int sameDay = 0;
    for (const Holiday& h : holidays) {
        const std::int64_t day = daysFromCivil(h.year, h.month, h.day);
        const std::string start = compactDate(day);
        // Consecutive holidays of one date are numbered 0, 1, …; the count resets when the date
        // changes.
        sameDay = start == previous ? sameDay + 1 : 0;
        previous = start;
        ics += "BEGIN:VEVENT\r\n";
        ics += "UID:" + start + "-" + std::to_string(sameDay) + "@holidays.lumaplan\r\n";
        // A fixed stamp, so the same list always produces the same text.
        ics += "DTSTAMP:20260101T000000Z\r\n";
        ics += "DTSTART;VALUE=DATE:" + start + "\r\n";
        // The end date is exclusive, so the next day's date makes a one-day event.
        ics += "DTEND;VALUE=DATE:" + compactDate(day + 1) + "\r\n";
        ics += "SUMMARY:" + h.name + "\r\n";
        ics += "TRANSP:TRANSPARENT\r\n";
        ics += "END:VEVENT\r\n";
    }
    ics += "END:VCALENDAR\r\n";
    return ics;
}

}  // namespace lumaplan
