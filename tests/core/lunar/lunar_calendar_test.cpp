#include "core/lunar/lunar_calendar.h"

#include <gtest/gtest.h>

#include "core/date_time.h"
#include "core/lunar/lunar_conversion_error.h"
#include "core/lunar/lunar_month_cache.h"

namespace lumaplan {
namespace {

struct KnownDay {
    LunarCalendar::SolarDate solar;
    LunarDate lunar;
    const char* why;
};

// Dates from the Korea Astronomy and Space Science Institute's lunar tables. The first rows are the
// days on which the Korean and the Chinese calendars disagree, the reason for using `dangi`.
const KnownDay kKnownDays[] = {
    {{2012, 5, 21},
     {2012, 4, 1},
     "2012: the 4th month starts here in Korea; China has a leap 4th month here"},
    {{2012, 5, 20}, {2012, -3, 30}, "2012: Korea's leap month is the 3rd"},
    {{2017, 6, 24}, {2017, -5, 1}, "2017: Korea's leap month is the 5th (China's the 6th)"},
    {{2017, 7, 23}, {2017, 6, 1}, "2017: the month after Korea's leap 5th"},
    {{2024, 2, 10}, {2024, 1, 1}, "설날 2024"},
    {{2024, 2, 9}, {2023, 12, 30}, "the day before 설날 belongs to the old lunar year"},
    {{2025, 10, 6}, {2025, 8, 15}, "추석 2025"},
    {{2025, 5, 5}, {2025, 4, 8}, "부처님오신날 2025"},
    {{2023, 3, 22}, {2023, -2, 1}, "2023 has a leap 2nd month"},
    {{2020, 5, 23}, {2020, -4, 1}, "2020 has a leap 4th month"},
    {{2033, 12, 22}, {2033, -11, 1}, "2033 has a leap 11th month"},
};

TEST(LunarCalendarTest, ConvertsKnownDaysBothWays) {
    for (const KnownDay& known : kKnownDays) {
        SCOPED_TRACE(known.why);
        EXPECT_EQ(LunarCalendar::fromSolar(known.solar.year, known.solar.month, known.solar.day),
                  known.lunar);
        EXPECT_EQ(LunarCalendar::toSolar(known.lunar), known.solar);
    }
}

TEST(LunarCalendarTest, RefusesLunarDatesThatDoNotExist) {
    // ICU would quietly turn these into other dates.
    const LunarDate missing[] = {
        {2025, -8, 15},  // 2025 has no leap 8th month
        {2024, -4, 8},   // nor 2024 a leap 4th
        {2023, -2, 30},  // the leap 2nd month of 2023 has 29 days
        {2025, 13, 1},  {2025, 1, 0},
    };
    for (const LunarDate& date : missing) {
        EXPECT_THROW(LunarCalendar::toSolar(date), LunarConversionError)
            << date.year << "/" << date.month << "/" << date.day;
    }
}

TEST(LunarCalendarTest, ReportsErrorsInsteadOfCrashing) {
    EXPECT_THROW(LunarCalendar::fromSolar(2025, 2, 29), LunarConversionError);
    EXPECT_THROW(LunarCalendar::fromSolar(LunarCalendar::kMaxYear + 1, 1, 1), LunarConversionError);
    EXPECT_THROW(LunarCalendar::fromSolarMonth(2025, 13), LunarConversionError);
    EXPECT_THROW(LunarCalendar::toSolar({LunarCalendar::kMinYear - 1, 1, 1}), LunarConversionError);
}

TEST(LunarCalendarTest, MonthLengthsAreThoseOfTheCalendar) {
    EXPECT_EQ(LunarCalendar::daysInMonth(2023, -2), 29);
    EXPECT_EQ(LunarCalendar::daysInMonth(2012, -3), 30);
    EXPECT_THROW(LunarCalendar::daysInMonth(2025, -1), LunarConversionError);
}

// The month fill counts days on from a few conversions; it must agree with converting every
// day, across leap months and new years: five years with leap months.
TEST(LunarCalendarTest, MonthFillAgreesWithDayByDayConversion) {
    for (int year : {2012, 2017, 2020, 2023, 2033}) {
        for (int month = 1; month <= 12; ++month) {
            const std::vector<LunarDate> days = LunarCalendar::fromSolarMonth(year, month);
            const int length =
                static_cast<int>(daysFromCivil(year, month + 1, 1) - daysFromCivil(year, month, 1));
            ASSERT_EQ(static_cast<int>(days.size()), length);
            for (int day = 1; day <= length; ++day) {
                ASSERT_EQ(days[day - 1], LunarCalendar::fromSolar(year, month, day))
                    << year << "-" << month << "-" << day;
            }
        }
    }
}

TEST(LunarMonthCacheTest, KeepsMonthsAndTheirErrors) {
    LunarMonthCache cache(3);
    EXPECT_EQ(cache.lunarDateOf(2025, 10, 6), (LunarDate{2025, 8, 15}));
    EXPECT_EQ(cache.lunarDateOf(2025, 10, 7), (LunarDate{2025, 8, 16}));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_THROW(cache.lunarDateOf(9999, 1, 1), LunarConversionError);
    EXPECT_THROW(cache.lunarDateOf(9999, 1, 2), LunarConversionError);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_THROW(cache.lunarDateOf(2025, 2, 30), LunarConversionError);
    // Past its bound the cache starts afresh instead of growing.
    cache.lunarDateOf(2025, 3, 1);
    cache.lunarDateOf(2025, 4, 1);
    EXPECT_LE(cache.size(), 3u);
    EXPECT_EQ(cache.lunarDateOf(2025, 10, 6), (LunarDate{2025, 8, 15}));
}

}  // namespace
}  // namespace lumaplan
