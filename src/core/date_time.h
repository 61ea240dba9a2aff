#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumaplan {

// A point in time with a calendar view, as the planner stores it.
//
// The value is a count of microseconds since 1970-01-01T00:00:00Z plus a flag that says whether the
// calendar fields (year() … microsecond(), weekday()) are read in UTC or in the local time zone of
// the process (TZ). Two values are equal only if both the instant and the flag are equal; compare
// instants with isBefore / isAfter / isAtSameMomentAs or microsecondsSinceEpoch().
//
// Building from fields normalizes out-of-range fields the way a calendar does: month 13 of 2024 is
// January 2025, day 0 is the last day of the previous month, 24:00 is the next day's midnight.
// Local times that fall into a daylight-saving gap move forward by the gap.
class DateTime {
public:
    // The epoch, in UTC.
    DateTime() = default;

    static DateTime fromMicrosecondsSinceEpoch(std::int64_t micros, bool isUtc = false);
    static DateTime fromMillisecondsSinceEpoch(std::int64_t millis, bool isUtc = false);

    // Calendar fields in the local zone / in UTC; see the class comment for normalization.
    static DateTime local(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0, int microsecond = 0);
    static DateTime utc(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0, int microsecond = 0);

    std::int64_t microsecondsSinceEpoch() const { return m_micros; }
    // Truncated toward zero, as the stored integer forms expect.
    std::int64_t millisecondsSinceEpoch() const { return m_micros / 1000; }
    bool isUtc() const { return m_isUtc; }

    DateTime toUtc() const { return fromMicrosecondsSinceEpoch(m_micros, true); }
    DateTime toLocal() const { return fromMicrosecondsSinceEpoch(m_micros, false); }

    int year() const { return fields().year; }
    int month() const { return fields().month; }
    int day() const { return fields().day; }
    int hour() const { return fields().hour; }
    int minute() const { return fields().minute; }
    int second() const { return fields().second; }
    int millisecond() const { return fields().millisecond; }
    int microsecond() const { return fields().microsecond; }
    // 1 = Monday … 7 = Sunday.
    int weekday() const { return fields().weekday; }
    // Seconds east of UTC in force at this instant (0 for UTC values).
    int timeZoneOffsetSeconds() const;

    DateTime addMicroseconds(std::int64_t micros) const {
        return fromMicrosecondsSinceEpoch(m_micros + micros, m_isUtc);
    }
    // Calendar days: the same wall-clock time on the day `days` later (in this value's zone).
    DateTime addDays(int days) const;
    // Midnight at the start of this value's calendar day, in the same zone.
    DateTime startOfDay() const;

    bool isBefore(const DateTime& other) const { return m_micros < other.m_micros; }
    bool isAfter(const DateTime& other) const { return m_micros > other.m_micros; }
    bool isAtSameMomentAs(const DateTime& other) const { return m_micros == other.m_micros; }

    friend bool operator==(const DateTime&, const DateTime&) = default;

    struct Fields {
        int year, month, day, hour, minute, second, millisecond, microsecond, weekday;
    };
    Fields fields() const;

private:
    DateTime(std::int64_t micros, bool isUtc) : m_micros(micros), m_isUtc(isUtc) {}

    std::int64_t m_micros = 0;
    bool m_isUtc = true;
};

// Days since 1970-01-01 of a proleptic Gregorian date; months and days outside their range carry over.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day);

// The proleptic Gregorian date of a day number since 1970-01-01 (the inverse of daysFromCivil).
struct CivilDay {
    std::int64_t year;
    int month;
    int day;
};
CivilDay civilFromDays(std::int64_t days);

}  // namespace lumaplan
