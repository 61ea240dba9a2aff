#include "core/date_time.h"

#include <ctime>

#ifdef _WIN32
#include <windows.h>

#include <map>
#include <mutex>
#endif

namespace lumaplan {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    return a - floorDiv(a, b) * b;
}

}  // namespace

// Howard Hinnant's civil_from_days.
CivilDay civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {m <= 2 ? y + 1 : y, m, d};
}

namespace {

#ifdef _WIN32
// Windows keeps its zones as rules (with a rule per year where a zone changed), not as the tz
// database: the offset comes from the zone the system is set to, with the rule of the year asked
// about (GetTimeZoneInformationForYear, which is what SystemTimeToTzSpecificLocalTimeEx applies; wine
// lacks the latter). The zone is read once, as localtime_r reads TZ once; each year's rule is kept.
constexpr std::int64_t kFileTimeEpochSeconds = 11'644'473'600;  // 1601-01-01 to 1970-01-01
// SYSTEMTIME holds the years 1601 to 30827; instants outside take the offset of the nearest end.
constexpr std::int64_t kFirstSystemTimeSecond = -kFileTimeEpochSeconds + 86'400;
constexpr std::int64_t kLastSystemTimeSecond = 910'692'730'085LL - 86'400;

TIME_ZONE_INFORMATION rulesOfYear(WORD year) {
    static std::mutex mutex;
    static std::map<WORD, TIME_ZONE_INFORMATION> years;
    static DYNAMIC_TIME_ZONE_INFORMATION zone = [] {
        DYNAMIC_TIME_ZONE_INFORMATION info{};
        ::GetDynamicTimeZoneInformation(&info);
        return info;
    }();
    std::lock_guard lock(mutex);
    const auto known = years.find(year);
    if (known != years.end())
        return known->second;
    TIME_ZONE_INFORMATION rules{};
    if (!::GetTimeZoneInformationForYear(year, &zone, &rules))
        ::GetTimeZoneInformation(&rules);
    return years.emplace(year, rules).first->second;
}

std::int64_t localOffsetAt(std::int64_t utcSeconds) {
    const std::int64_t seconds =
        utcSeconds < kFirstSystemTimeSecond
            ? kFirstSystemTimeSecond
            : (utcSeconds > kLastSystemTimeSecond ? kLastSystemTimeSecond : utcSeconds);
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds + kFileTimeEpochSeconds) * 10'000'000ULL;
    FILETIME fileTime{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utcTime{};
    SYSTEMTIME localTime{};
    if (!::FileTimeToSystemTime(&fileTime, &utcTime))
        return 0;
    TIME_ZONE_INFORMATION rules = rulesOfYear(utcTime.wYear);
    if (!::SystemTimeToTzSpecificLocalTime(&rules, &utcTime, &localTime))
        return 0;
    FILETIME localFileTime{};
    if (!::SystemTimeToFileTime(&localTime, &localFileTime))
        return 0;
    const std::uint64_t localTicks =
        (std::uint64_t{localFileTime.dwHighDateTime} << 32) | localFileTime.dwLowDateTime;
    return static_cast<std::int64_t>(localTicks / 10'000'000ULL) - kFileTimeEpochSeconds - seconds;
}
#else
// Offset east of UTC, in seconds, that the local zone has at the given UTC second.
std::int64_t localOffsetAt(std::int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr)
        return 0;
    return tm.tm_gmtoff;
}
#endif

std::int64_t wallMicros(int year, int month, int day, int hour, int minute, int second, int millisecond,
                        int microsecond) {
    // Carry months into years first so that daysFromCivil sees a valid month.
    const std::int64_t monthIndex = static_cast<std::int64_t>(month) - 1;
    const std::int64_t y = year + floorDiv(monthIndex, 12);
    const std::int64_t m = floorMod(monthIndex, 12) + 1;
    const std::int64_t days = daysFromCivil(y, m, 1) + (static_cast<std::int64_t>(day) - 1);
    const std::int64_t seconds = days * kSecondsPerDay + static_cast<std::int64_t>(hour) * 3600 +
                                 static_cast<std::int64_t>(minute) * 60 + second;
    return seconds * kMicrosPerSecond + static_cast<std::int64_t>(millisecond) * 1000 + microsecond;
}

}  // namespace

std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    const std::int64_t monthIndex = month - 1;
    std::int64_t y = year + floorDiv(monthIndex, 12);
    const std::int64_t m = floorMod(monthIndex, 12) + 1;
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + (day - 1);
}

DateTime DateTime::fromMicrosecondsSinceEpoch(std::int64_t micros, bool isUtc) {
    return DateTime(micros, isUtc);
}

DateTime DateTime::fromMillisecondsSinceEpoch(std::int64_t millis, bool isUtc) {
    return DateTime(millis * 1000, isUtc);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       int microsecond) {
    return DateTime(wallMicros(year, month, day, hour, minute, second, millisecond, microsecond), true);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second, int millisecond,
                         int microsecond) {
    const std::int64_t wall = wallMicros(year, month, day, hour, minute, second, millisecond, microsecond);
    const std::int64_t wallSeconds = floorDiv(wall, kMicrosPerSecond);
    // The offset depends on the instant we are looking for; two rounds settle it except in a
    // daylight-saving gap, where the earlier offset wins and the time moves forward by the gap.
    std::int64_t offset = localOffsetAt(wallSeconds);
    const std::int64_t second2 = localOffsetAt(wallSeconds - offset);
    if (second2 != offset) {
        const std::int64_t third = localOffsetAt(wallSeconds - second2);
        offset = third == second2 ? second2 : offset;
    }
    return DateTime(wall - offset * kMicrosPerSecond, false);
}

int DateTime::timeZoneOffsetSeconds() const {
    if (m_isUtc)
        return 0;
    return static_cast<int>(localOffsetAt(floorDiv(m_micros, kMicrosPerSecond)));
}

DateTime::Fields DateTime::fields() const {
    const std::int64_t seconds = floorDiv(m_micros, kMicrosPerSecond);
    const std::int64_t subMicros = floorMod(m_micros, kMicrosPerSecond);
    const std::int64_t wallSeconds = seconds + (m_isUtc ? 0 : localOffsetAt(seconds));
    const std::int64_t days = floorDiv(wallSeconds, kSecondsPerDay);
    const std::int64_t secOfDay = floorMod(wallSeconds, kSecondsPerDay);
    const CivilDay c = civilFromDays(days);
    Fields f{};
    f.year = static_cast<int>(c.year);
    f.month = c.month;
    f.day = c.day;
    f.hour = static_cast<int>(secOfDay / 3600);
    f.minute = static_cast<int>(secOfDay / 60 % 60);
    f.second = static_cast<int>(secOfDay % 60);
    f.millisecond = static_cast<int>(subMicros / 1000);
    f.microsecond = static_cast<int>(subMicros % 1000);
    // 1970-01-01 was a Thursday (4).
    f.weekday = static_cast<int>(floorMod(days + 3, 7)) + 1;
    return f;
}

DateTime DateTime::addDays(int days) const {
    const Fields f = fields();
    const auto make = m_isUtc ? &DateTime::utc : &DateTime::local;
    return make(f.year, f.month, f.day + days, f.hour, f.minute, f.second, f.millisecond, f.microsecond);
}

DateTime DateTime::startOfDay() const {
    const Fields f = fields();
    return m_isUtc ? utc(f.year, f.month, f.day) : local(f.year, f.month, f.day);
}

}  // namespace lumaplan
