/*
 * Tests the generated list of Korean public holidays for 2020–2035 against announced days and the
 * substitute-day rules. byDate groups the flat Holiday list by yyyymmdd key, so a day's names can
 * be compared in order. namesOn looks up a single day. The second test checks that every
 * substitute falls on a weekday and that no other holiday shares its date.
 */
#include "core/holidays/korean_public_holidays.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/date_time.h"

namespace lumaplan {
namespace {

using Holiday = KoreanPublicHolidays::Holiday;

// Formats a yyyymmdd key; for example, (2025, 5, 6) becomes "20250506". snprintf truncates
// anything past the 16-byte buffer instead of overflowing.
std::string key(int year, int month, int day) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    return buf;
}

// Date (yyyymmdd) → the names of that day's holidays, in order.
std::map<std::string, std::vector<std::string>> byDate(const std::vector<Holiday>& holidays) {
    // Names keep the generator's order within a day, so a case such as 어린이날 then 부처님오신날 also
    // checks that order.
    std::map<std::string, std::vector<std::string>> out;
    for (const Holiday& h : holidays)
        out[key(h.year, h.month, h.day)].push_back(h.name);
    return out;
}

std::vector<std::string> namesOn(const std::vector<Holiday>& holidays, int year, int month, int day) {
    // The whole map is rebuilt on every call; a day with no entry gives an empty list, which is
    // what the cases expecting no holiday compare against.
    const auto all = byDate(holidays);
    const auto found = all.find(key(year, month, day));
    return found == all.end() ? std::vector<std::string>{} : found->second;
}

// why is printed beside the key when a case fails; cases with an empty why continue the row above
// them.
struct Case {
    int year, month, day;
    std::vector<std::string> names;
    const char* why;
};

// Holidays as the government announced them (2020–2027), and a few later cases the rules decide.
const Case kCases[] = {
    {2024, 2, 9, {"설날"}, "설날 2024: Feb 9–11"},
    {2024, 2, 11, {"설날"}, "…whose last day is a Sunday"},
    {2024, 2, 12, {"대체공휴일"}, "…so Monday is a substitute"},
    {2025, 10, 5, {"추석"}, "추석 2025 begins on a Sunday"},
    {2025, 10, 7, {"추석"}, ""},
    {2025, 10, 8, {"대체공휴일"}, "…substitute after the three days"},
    {2025, 10, 9, {"한글날"}, ""},
    {2025, 5, 5, {"어린이날", "부처님오신날"}, "부처님오신날 2025 is 어린이날"},
    {2025, 5, 6, {"대체공휴일"}, "…one day lost, one substitute"},
    {2025, 5, 7, {}, "…not two"},
    {2025, 3, 3, {"대체공휴일"}, "삼일절 2025 on a Saturday"},
    {2021, 2, 13, {"설날"}, "설날 on a Saturday gives no substitute"},
    {2021, 2, 15, {}, ""},
    {2020, 10, 3, {"개천절"}, "before 광복절 2021 개천절 had no substitute"},
    {2020, 10, 5, {}, ""},
    {2021, 8, 16, {"대체공휴일"}, "광복절 2021, the first under the 2021 rule"},
    {2021, 10, 11, {"대체공휴일"}, "한글날 2021 on a Saturday"},
    {2022, 5, 9, {}, "부처님오신날 2022 on a Sunday: rule not yet in force"},
    {2022, 12, 26, {}, "기독탄신일 2022 on a Sunday: rule not yet in force"},
    {2023, 5, 29, {"대체공휴일"}, "부처님오신날 2023 on a Saturday, the first under the 2023 rule"},
    {2023, 1, 24, {"대체공휴일"}, "설날 2023 with a Sunday inside"},
    {2024, 5, 6, {"대체공휴일"}, "어린이날 2024 on a Sunday"},
    {2026, 8, 17, {"대체공휴일"}, "광복절 2026 on a Saturday"},
    {2027, 12, 27, {"대체공휴일"}, "기독탄신일 2027 on a Saturday"},
    {2028, 10, 3, {"추석", "개천절"}, "추석 2028 on 개천절, a Tuesday"},
    {2028, 10, 5, {"대체공휴일"}, "…one substitute after the three days"},
    {2026, 6, 6, {"현충일"}, "현충일 on a Saturday has no substitute"},
    {2026, 6, 8, {}, ""},
    {2022, 1, 1, {"신정"}, "neither has 신정"},
    {2022, 1, 3, {}, ""},
};

TEST(KoreanPublicHolidaysTest, KnownDays) {
    const std::vector<Holiday> holidays = KoreanPublicHolidays::forYears(2020, 2035);
    for (const Case& c : kCases) {
        EXPECT_EQ(namesOn(holidays, c.year, c.month, c.day), c.names)
            << key(c.year, c.month, c.day) << " " << c.why;
    }
}

TEST(KoreanPublicHolidaysTest, SubstitutesFallOnFreeWeekdays) {
    const std::vector<Holiday> holidays = KoreanPublicHolidays::forYears(2020, 2035);
    const auto all = byDate(holidays);
    for (const Holiday& h : holidays) {
        if (!h.isSubstitute)
            continue;
        // Turns a day count into 1 to 7. With Monday as 1, which is the case when day zero is a
        // Thursday (as for a 1970-01-01 epoch), values 6 and 7 are the weekend, so the check below
        // requires Monday to Friday.
        const int weekday = static_cast<int>((daysFromCivil(h.year, h.month, h.day) + 3) % 7) + 1;
        EXPECT_LT(weekday, 6) << key(h.year, h.month, h.day);
        // A substitute must be the only name on its date, so it never lands on another holiday.
        EXPECT_EQ(all.at(key(h.year, h.month, h.day)).size(), 1u) << key(h.year, h.month, h.day);
    }
}

}  // namespace
}  // namespace lumaplan
