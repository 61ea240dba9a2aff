// Local time on Windows (MinGW build, run under wine) comes from the system's zone rules. The tests
// run in Seoul. Windows has one zone for the whole system, so the daylight-saving case is a role of
// the program that scripts/test-windows-libs.sh starts on its own in New York (wine takes a process's
// zone from TZ): "core_tests.exe --child new-york-local-time" exits 0 when every check holds.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "core/date_time.h"
#include "windows/windows_test_support.h"

namespace lumaplan {
namespace {

using testing::RegisterChildRole;

constexpr int kNotNewYork = 4;

// Exit code 0 when every check holds; each failed check is printed.
const RegisterChildRole newYork("new-york-local-time", [](const std::vector<std::string>&) {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    ::GetDynamicTimeZoneInformation(&zone);
    if (zone.Bias != 300)
        return kNotNewYork;
    int failures = 0;
    const auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    // 2025-03-09 02:30 does not exist in New York; it moves forward by the hour.
    const DateTime gap = DateTime::local(2025, 3, 9, 2, 30);
    check(gap.hour() == 3 && gap.minute() == 30, "02:30 in the gap becomes 03:30");
    check(DateTime::local(2025, 3, 10).microsecondsSinceEpoch() -
                  DateTime::local(2025, 3, 9).microsecondsSinceEpoch() ==
              23 * 3'600'000'000LL,
          "the day of the change has 23 hours");
    check(DateTime::local(2025, 3, 9, 12).addDays(1).hour() == 12, "a day later keeps the wall time");
    check(DateTime::local(2025, 7, 1).timeZoneOffsetSeconds() == -4 * 3600, "summer is UTC-4");
    check(DateTime::local(2025, 1, 1).timeZoneOffsetSeconds() == -5 * 3600, "winter is UTC-5");
    // The rules of the year asked about: before 2007 summer time began in April.
    check(DateTime::local(2006, 3, 20).timeZoneOffsetSeconds() == -5 * 3600,
          "2006-03-20 was still winter time");
    check(DateTime::utc(2025, 11, 2, 5, 30).hour() == 5 &&
              DateTime::fromMicrosecondsSinceEpoch(DateTime::utc(2025, 11, 2, 5, 30).microsecondsSinceEpoch())
                      .hour() == 1,
          "the hour repeated in November reads as 01:30");
    return failures == 0 ? 0 : 1;
});

TEST(WindowsDateTime, LocalTimeFollowsTheSystemZone) {
    // Seoul: UTC+9 all year.
    EXPECT_EQ(DateTime::local(2025, 1, 1).timeZoneOffsetSeconds(), 9 * 3600);
    EXPECT_EQ(DateTime::local(2025, 7, 1).timeZoneOffsetSeconds(), 9 * 3600);
    const DateTime midnight =
        DateTime::fromMicrosecondsSinceEpoch(DateTime::utc(2024, 12, 31, 15).microsecondsSinceEpoch());
    EXPECT_EQ(midnight.year(), 2025);
    EXPECT_EQ(midnight.hour(), 0);
    EXPECT_EQ(DateTime::local(2025, 1, 1).microsecondsSinceEpoch(), midnight.microsecondsSinceEpoch());
    // Far outside the years Windows can convert, the nearest end's offset holds.
    EXPECT_EQ(DateTime::local(1000, 1, 1).timeZoneOffsetSeconds(),
              DateTime::local(1700, 1, 1).timeZoneOffsetSeconds());
}

}  // namespace
}  // namespace lumaplan

#endif
