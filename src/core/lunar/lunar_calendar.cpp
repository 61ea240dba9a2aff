#include "core/lunar/lunar_calendar.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "core/date_time.h"
#include "core/lunar/lunar_conversion_error.h"

namespace lumaplan {

namespace {

constexpr double kMillisPerDay = 86'400'000.0;
// ICU's dangi calendar counts extended years from the legendary founding of Gojoseon (2333 BCE).
constexpr int kDangiYearOffset = 2333;

std::string dateText(int year, int month, int day) {
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

bool isGregorianDate(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1)
        return false;
    const std::int64_t first = daysFromCivil(year, month, 1);
    const std::int64_t next = daysFromCivil(year, month + 1, 1);
    return day <= next - first;
}

int daysInGregorianMonth(int year, int month) {
    return static_cast<int>(daysFromCivil(year, month + 1, 1) - daysFromCivil(year, month, 1));
}

void requireYear(int year) {
    if (year < LunarCalendar::kMinYear || year > LunarCalendar::kMaxYear) {
        throw LunarConversionError("연도가 지원 범위(" + std::to_string(LunarCalendar::kMinYear) + "–" +
                                   std::to_string(LunarCalendar::kMaxYear) +
                                   ") 밖입니다: " + std::to_string(year));
    }
}

void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status))
        throw LunarConversionError(std::string("ICU ") + what + ": " + u_errorName(status));
}

// The one ICU calendar, created on first use (loading the calendar data takes a while once).
class DangiCalendar {
public:
    static DangiCalendar& instance() {
        static DangiCalendar calendar;
        return calendar;
    }

    std::mutex& mutex() { return m_mutex; }

    // Must be called with the mutex held.
    icu::Calendar& calendar() {
        if (!m_calendar) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::Calendar> created(icu::Calendar::createInstance(
                icu::TimeZone::getGMT()->clone(), icu::Locale("ko_KR@calendar=dangi"), status));
            check(status, "calendar");
            // Without calendar data ICU falls back to the Gregorian calendar instead of failing.
            if (!created || std::strcmp(created->getType(), "dangi") != 0) {
                throw LunarConversionError("ICU has no Korean lunisolar (dangi) calendar");
            }
            m_calendar = std::move(created);
        }
        return *m_calendar;
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<icu::Calendar> m_calendar;
};

struct Reading {
    LunarDate date;
    int monthLength;
};

// Mutex held by the caller. The calendar works in GMT, so midnight UTC of the Gregorian date is that
// day; the astronomy inside ICU uses Korea's own meridian whatever the calendar's zone.
Reading readAt(icu::Calendar& cal, int year, int month, int day, bool withLength) {
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(static_cast<double>(daysFromCivil(year, month, day)) * kMillisPerDay, status);
    check(status, "setTime");
    const int extendedYear = cal.get(UCAL_EXTENDED_YEAR, status);
    const int monthIndex = cal.get(UCAL_MONTH, status);
    const int isLeap = cal.get(UCAL_IS_LEAP_MONTH, status);
    const int lunarDay = cal.get(UCAL_DATE, status);
    const int length = withLength ? cal.getActualMaximum(UCAL_DATE, status) : 0;
    check(status, "fields");
    const int number = monthIndex + 1;
    return {{extendedYear - kDangiYearOffset, isLeap ? -number : number, lunarDay}, length};
}

}  // namespace

LunarDate LunarCalendar::fromSolar(int year, int month, int day) {
    requireYear(year);
    if (!isGregorianDate(year, month, day))
        throw LunarConversionError("잘못된 날짜: " + dateText(year, month, day));
    DangiCalendar& dangi = DangiCalendar::instance();
    std::lock_guard lock(dangi.mutex());
    return readAt(dangi.calendar(), year, month, day, false).date;
}

std::vector<LunarDate> LunarCalendar::fromSolarMonth(int year, int month) {
    requireYear(year);
    if (month < 1 || month > 12)
        throw LunarConversionError("잘못된 월: " + std::to_string(month));
    const int length = daysInGregorianMonth(year, month);
    std::vector<LunarDate> days;
    days.reserve(length);

    DangiCalendar& dangi = DangiCalendar::instance();
    std::lock_guard lock(dangi.mutex());
    icu::Calendar& cal = dangi.calendar();
    // Every lunar month has at least 29 days, so from one converted day the days up to lunar day 29
    // follow by counting; the day after that is converted again (day 30, or the next month's first).
    // Two to four conversions fill a solar month; asking ICU for the month's length costs more.
    int day = 1;
    while (day <= length) {
        const LunarDate first = readAt(cal, year, month, day, false).date;
        const int run = std::min(length - day + 1, std::max(1, 29 - first.day + 1));
        for (int k = 0; k < run; ++k)
            days.push_back({first.year, first.month, first.day + k});
        day += run;
    }
    return days;
}

LunarCalendar::SolarDate LunarCalendar::toSolar(const LunarDate& date) {
    requireYear(date.year);
    const std::string text = "음력 " + std::to_string(date.year) + "년 " + (date.isLeapMonth() ? "윤" : "") +
                             std::to_string(date.monthNumber()) + "월 " + std::to_string(date.day) + "일";
    if (date.monthNumber() < 1 || date.monthNumber() > 12 || date.day < 1 || date.day > 30) {
        throw LunarConversionError("없는 날짜: " + text);
    }
    DangiCalendar& dangi = DangiCalendar::instance();
    std::lock_guard lock(dangi.mutex());
    icu::Calendar& cal = dangi.calendar();
    UErrorCode status = U_ZERO_ERROR;
    cal.clear();
    cal.set(UCAL_EXTENDED_YEAR, date.year + kDangiYearOffset);
    cal.set(UCAL_MONTH, date.monthNumber() - 1);
    cal.set(UCAL_IS_LEAP_MONTH, date.isLeapMonth() ? 1 : 0);
    cal.set(UCAL_DATE, date.day);
    const UDate millis = cal.getTime(status);
    check(status, "getTime");
    const auto days = static_cast<std::int64_t>(std::floor(millis / kMillisPerDay));
    const DateTime utc = DateTime::fromMillisecondsSinceEpoch(days * 86'400'000, true);
    const SolarDate solar{utc.year(), utc.month(), utc.day()};
    // ICU moves a leap month that does not exist to the ordinary month, and day 30 of a short month
    // to the next month; a date that does not read back the same did not exist.
    if (readAt(cal, solar.year, solar.month, solar.day, false).date != date) {
        throw LunarConversionError("없는 날짜: " + text);
    }
    return solar;
}

int LunarCalendar::daysInMonth(int lunarYear, int month) {
    const SolarDate first = toSolar({lunarYear, month, 1});
    DangiCalendar& dangi = DangiCalendar::instance();
    std::lock_guard lock(dangi.mutex());
    return readAt(dangi.calendar(), first.year, first.month, first.day, true).monthLength;
}

}  // namespace lumaplan
