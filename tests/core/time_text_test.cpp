/*
 * Tests the time text writer and readers and the DateTime fields they rest on. toTimeText and
 * tryParseTimeText are checked on fixed cases and on round trips, and, through readWithOldPattern,
 * against a regular expression on random texts. Further tests cover dateKey and tryParseDateKey,
 * local and UTC views, calendar carry-over, negative instants and a daylight-saving zone. Every
 * expectation assumes the process zone is Asia/Seoul unless WithZone switches it.
 */
#include "core/time_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/lumaplan_error.h"

namespace lumaplan {
namespace {

// The test main runs every test in Asia/Seoul (UTC+9, no daylight saving).

TEST(TimeTextWriter, WritesMillisecondsAlwaysMicrosecondsOnlyWhenSetAndZOnlyForUtc) {
    struct Case {
        DateTime value;
        const char* text;
    };
    // Years under 1000 are padded to four digits, negative years get a minus sign, and years past
    // 9999 get a plus sign and six digits. Local 09:30 in Seoul is 00:30 UTC, and 20:00 UTC is
    // 05:00 the next day in local time.
    const Case cases[] = {
        {DateTime::local(2025, 3, 1, 9, 30), "2025-03-01T09:30:00.000"},
        {DateTime::utc(2025, 3, 1, 0, 30), "2025-03-01T00:30:00.000Z"},
        {DateTime::local(2025, 3, 1, 9, 30, 5, 7), "2025-03-01T09:30:05.007"},
        {DateTime::local(2025, 3, 1, 9, 30, 5, 7, 42), "2025-03-01T09:30:05.007042"},
        {DateTime::utc(2025, 3, 1, 0, 0, 0, 0, 1), "2025-03-01T00:00:00.000001Z"},
        {DateTime::utc(5, 1, 2), "0005-01-02T00:00:00.000Z"},
        {DateTime::utc(-44, 3, 15), "-0044-03-15T00:00:00.000Z"},
        {DateTime::utc(12345, 1, 1), "+012345-01-01T00:00:00.000Z"},
        {DateTime::local(2025, 3, 1, 9, 30).toUtc(), "2025-03-01T00:30:00.000Z"},
        {DateTime::utc(2025, 3, 1, 20).toLocal(), "2025-03-02T05:00:00.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toTimeText(c.value), c.text);
}

TEST(TimeTextReader, ReadsEveryAcceptedForm) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    // A fraction keeps its first six digits as microseconds: .5 is 500 ms, and .1234567 is 123 ms
    // 456 µs with the seventh digit dropped. An offset turns the value into UTC: 20:00 at -05:30
    // is 01:30 UTC on the next day.
    const Case cases[] = {
        {"2025-03-01", DateTime::local(2025, 3, 1)},
        {"20250301", DateTime::local(2025, 3, 1)},
        {"2025-03-01T09:30", DateTime::local(2025, 3, 1, 9, 30)},
        {"2025-03-01 09:30:15", DateTime::local(2025, 3, 1, 9, 30, 15)},
        {"2025-03-01T09", DateTime::local(2025, 3, 1, 9)},
        {"20250301T093015", DateTime::local(2025, 3, 1, 9, 30, 15)},
        {"2025-03-01T09:30:00.5", DateTime::local(2025, 3, 1, 9, 30, 0, 500)},
        {"2025-03-01T09:30:00,25", DateTime::local(2025, 3, 1, 9, 30, 0, 250)},
        {"2025-03-01T09:30:00.1234567", DateTime::local(2025, 3, 1, 9, 30, 0, 123, 456)},
        {"2025-03-01T00:30:00.000Z", DateTime::utc(2025, 3, 1, 0, 30)},
        {"2025-03-01T00:30:00z", DateTime::utc(2025, 3, 1, 0, 30)},
        {"2025-03-01T00:30:00 Z", DateTime::utc(2025, 3, 1, 0, 30)},
        {"2025-03-01T09:30:00+09:00", DateTime::utc(2025, 3, 1, 0, 30)},
        {"2025-03-01T09:30:00+0900", DateTime::utc(2025, 3, 1, 0, 30)},
        {"2025-03-01T09:30:00+09", DateTime::utc(2025, 3, 1, 0, 30)},
        {"2025-02-28T20:00:00-05:30", DateTime::utc(2025, 3, 1, 1, 30)},
        // Fields out of range carry over rather than fail.
        {"2025-02-30", DateTime::local(2025, 3, 2)},
        {"2025-12-31T24:00:00", DateTime::local(2026, 1, 1)},
        {"+012345-01-01T00:00:00.000Z", DateTime::utc(12345, 1, 1)},
        {"-0044-03-15T00:00:00.000Z", DateTime::utc(-44, 3, 15)},
    };
    for (const Case& c : cases) {
        const auto read = tryParseTimeText(c.text);
        // ASSERT stops the test at the first text that does not read, because the next line
        // dereferences the result.
        ASSERT_TRUE(read.has_value()) << c.text;
        EXPECT_EQ(*read, c.expected) << c.text << " read as " << toTimeText(*read);
    }
}

TEST(TimeTextReader, RejectsEverythingElse) {
    for (const char* text :
         {"", " ", "2025", "2025-03", "2025-3-1", "25-03-01", "2025-03-01T", "2025-03-01t09:30",
          "2025-03-01T9:30", "2025-03-01T09:30:00.", "2025-03-01T09:30:00+9", "2025/03/01",
          "2025-03-01T09:30:00Zjunk", "2025-03-01 Z", " 2025-03-01", "2025-03-01 ", "now", "1700000000000"}) {
        // The optional-returning reader and the throwing parseTimeText must agree on every
        // rejected text.
        EXPECT_FALSE(tryParseTimeText(text).has_value()) << '"' << text << '"';
        EXPECT_THROW(parseTimeText(text), FormatError) << '"' << text << '"';
    }
}

// The reader used to be this regular expression; stored texts were accepted by it, so the reader
// must accept exactly the same texts and read them to the same values.
std::optional<DateTime> readWithOldPattern(const std::string& text) {
    // Groups are numbered 1 year, 2 month, 3 day, 4 hour, 5 minute, 6 second, 7 fraction digits, 8
    // the whole zone part, 9 offset sign, 10 offset hours and 11 offset minutes.
    static const std::regex pattern(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                                    R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                                    R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)");
    std::smatch m;
    if (!std::regex_match(text, m, pattern))
        return std::nullopt;
    // A group that did not match counts as 0, so a missing time reads as midnight.
    auto group = [&m](int i) { return m[i].matched ? std::atoi(m[i].str().c_str()) : 0; };
    int micros = 0;
    const std::string digits = m[7].str();
    // Pads or cuts the fraction to six digits: "25" gives 250000 µs, which is later split into 250
    // ms and 0 µs.
    for (int i = 0; i < 6; ++i)
        micros = micros * 10 + (i < static_cast<int>(digits.size()) ? digits[i] - '0' : 0);
    // std::atoi accepts the sign, so +012345 reads as 12345 and -0044 as -44.
    const int year = std::atoi(m[1].str().c_str());
    if (!m[8].matched)
        return DateTime::local(year, group(2), group(3), group(4), group(5), group(6), micros / 1000,
                               micros % 1000);
    // The offset is counted in minutes and is zero for Z; "+0900" gives 9*60 + 0 = 540.
    int offset = m[9].matched ? group(10) * 60 + group(11) : 0;
    if (m[9].str() == "-")
        offset = -offset;
    // Subtracting the offset from the minutes leaves the carry-over to DateTime: 09:30 at +09:00
    // becomes minute 30 - 540 = -510, which is 00:30 UTC.
    return DateTime::utc(year, group(2), group(3), group(4), group(5) - offset, group(6), micros / 1000,
                         micros % 1000);
}

TEST(TimeTextReader, AcceptsExactlyWhatTheOldPatternAccepted) {
    const std::vector<std::string> pieces = {"2025", "02025", "202503",  "1234567", "+",  "-",  "03", "01",
                                             "1",    "T",     " ",       ":",       "30", "00", "09", ".",
                                             ",",    "5",     "1234567", "Z",       "z",  "x",  "t"};
    std::mt19937 random(20251216);
    int accepted = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string text;
        // Each text joins 1 to 12 pieces, mixing valid fragments with stray letters and signs; the
        // seed is fixed, so every run tries the same texts.
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % pieces.size()];
        const auto expected = readWithOldPattern(text);
        const auto read = tryParseTimeText(text);
        ASSERT_EQ(read.has_value(), expected.has_value()) << '"' << text << '"';
        if (expected) {
            ++accepted;
            ASSERT_EQ(*read, *expected) << '"' << text << '"';
        }
    }
    EXPECT_GT(accepted, 100);  // the pieces must reach the accepting paths, not only the rejecting ones
}

TEST(TimeTextReader, WrittenTextReadsBackToTheSameValue) {
    for (const DateTime& value :
         {DateTime::local(2025, 3, 1, 9, 30, 0, 1, 2), DateTime::utc(1999, 12, 31, 23, 59, 59, 999, 999),
          DateTime::local(1960, 6, 15, 12), DateTime::fromMicrosecondsSinceEpoch(-1), DateTime()}) {
        const auto read = tryParseTimeText(toTimeText(value));
        ASSERT_TRUE(read.has_value()) << toTimeText(value);
        EXPECT_EQ(*read, value) << toTimeText(value);
    }
}

TEST(DateKey, PadsMonthAndDayButNotTheYearAndUsesTheValuesOwnZone) {
    EXPECT_EQ(dateKey(DateTime::local(2025, 3, 1, 23, 59)), "2025-03-01");
    EXPECT_EQ(dateKey(999, 1, 2), "999-01-02");
    // 20:00 UTC is already the next day in Seoul.
    const DateTime evening = DateTime::utc(2025, 3, 1, 20);
    // dateKey reads the date in the value's own zone, so the UTC value still gives March 1.
    EXPECT_EQ(dateKey(evening), "2025-03-01");
    EXPECT_EQ(dateKey(evening.toLocal()), "2025-03-02");
}

TEST(DateKey, ParsingKeepsOnlyTheDatePartAsLocalMidnight) {
    EXPECT_EQ(tryParseDateKey("2025-03-01"), DateTime::local(2025, 3, 1));
    // The time and zone of a full time text are dropped; only its date part is kept.
    EXPECT_EQ(tryParseDateKey("2025-03-01T23:10:00.000Z"), DateTime::local(2025, 3, 1));
    EXPECT_FALSE(tryParseDateKey("03/01/2025").has_value());
}

TEST(DateTimeFields, LocalAndUtcViewsOfOneInstant) {
    const DateTime utc = DateTime::utc(2024, 2, 29, 18, 5, 6, 7, 8);
    // 18:05 UTC on 2024-02-29 is 03:05 on March 1 in Seoul, nine hours ahead.
    const DateTime local = utc.toLocal();
    EXPECT_TRUE(utc.isAtSameMomentAs(local));
    EXPECT_NE(utc, local);  // equality includes the zone flag
    EXPECT_EQ(local.year(), 2024);
    EXPECT_EQ(local.month(), 3);
    EXPECT_EQ(local.day(), 1);
    EXPECT_EQ(local.hour(), 3);
    EXPECT_EQ(local.millisecond(), 7);
    EXPECT_EQ(local.microsecond(), 8);
    // Weekdays start at 1 for Monday; March 1, 2024 is a Friday, and the UTC date, February 29, is
    // a Thursday.
    EXPECT_EQ(local.weekday(), 5);  // Friday
    EXPECT_EQ(utc.weekday(), 4);
    EXPECT_EQ(local.timeZoneOffsetSeconds(), 9 * 3600);
}

TEST(DateTimeFields, FieldsCarryOverLikeACalendar) {
    // Month 13, day 0, month 0 and minute -1 each carry into the neighbouring month or year.
    EXPECT_EQ(DateTime::local(2024, 13, 1), DateTime::local(2025, 1, 1));
    EXPECT_EQ(DateTime::local(2025, 3, 0), DateTime::local(2025, 2, 28));
    EXPECT_EQ(DateTime::local(2025, 0, 1), DateTime::local(2024, 12, 1));
    EXPECT_EQ(DateTime::local(2025, 1, 1, 0, -1), DateTime::local(2024, 12, 31, 23, 59));
    EXPECT_EQ(DateTime::local(2025, 1, 31).addDays(1), DateTime::local(2025, 2, 1));
}

TEST(DateTimeFields, MillisecondsAndNegativeInstants) {
    const DateTime before = DateTime::fromMicrosecondsSinceEpoch(-1500, true);
    EXPECT_EQ(before.millisecondsSinceEpoch(), -1);  // truncated toward zero
    // -1500 µs is 1.5 ms before the epoch, written as 23:59:59.998500 because the microseconds are
    // not zero.
    EXPECT_EQ(toTimeText(before), "1969-12-31T23:59:59.998500Z");
}

// Windows reads its zone from the system, not from TZ, and once: its daylight-saving case runs in a
// second process (windows_date_time_test.cpp).
#ifndef _WIN32
// Runs a block with another TZ and restores the test zone.
class WithZone {
public:
    // setenv alone does not change the zone the C library uses; tzset rereads TZ.
    explicit WithZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    // The destructor restores the zone the other tests expect, even when an assertion ends the
    // test early.
    ~WithZone() {
        setenv("TZ", "Asia/Seoul", 1);
        tzset();
    }
};

TEST(DateTimeFields, DaylightSavingGapAndOverlap) {
    WithZone zone("America/New_York");
    // 2025-03-09 02:30 does not exist in New York; it moves forward by the hour.
    const DateTime gap = DateTime::local(2025, 3, 9, 2, 30);
    EXPECT_EQ(gap.hour(), 3);
    EXPECT_EQ(gap.minute(), 30);
    // Midnight before and after the change are 23 hours apart.
    const auto hours = (DateTime::local(2025, 3, 10).microsecondsSinceEpoch() -
                        DateTime::local(2025, 3, 9).microsecondsSinceEpoch()) /
                       3'600'000'000LL;
    EXPECT_EQ(hours, 23);
    EXPECT_EQ(DateTime::local(2025, 3, 9, 12).addDays(1).hour(), 12);
    // November 2 is the day the clocks fall back; the local text still shows the wall-clock hour
    // with no offset.
    EXPECT_EQ(toTimeText(DateTime::local(2025, 11, 2, 12)), "2025-11-02T12:00:00.000");
    // In July New York is on daylight time, four hours behind UTC.
    EXPECT_EQ(DateTime::local(2025, 7, 1).timeZoneOffsetSeconds(), -4 * 3600);
}
#endif

}  // namespace
}  // namespace lumaplan
