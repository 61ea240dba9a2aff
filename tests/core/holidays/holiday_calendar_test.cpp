/*
 * Tests three parts of HolidayCalendar. The first is how it reads iCalendar text into a map keyed
 * by yyyy-mm-dd. The second is its loading wrapper, which logs and recovers when the text source
 * fails. The third is how user holidays are merged over file holidays. The fixture sends every log
 * line into m_lines while a test runs and restores the previous sink afterward, so tests can
 * assert on the last line logged.
 */
#include "core/holidays/holiday_calendar.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/log.h"

namespace lumaplan {
namespace {

class HolidayCalendarTest : public testing::Test {
protected:
    void SetUp() override {
        // setLogSink returns the sink it replaced, which is kept for TearDown; the lambda captures
        // this, so it must be removed before the fixture goes away.
        m_previous = setLogSink([this](std::string_view line) { m_lines.emplace_back(line); });
    }
    void TearDown() override { setLogSink(m_previous); }

    std::vector<std::string> m_lines;
    LogSink m_previous;
};

struct IcsCase {
    const char* name;
    const char* text;
    HolidayMap expected;
};

// Each case pairs raw ICS text with the map parseIcs must produce. Parsing is lenient: names are
// trimmed, CR is ignored, the last event on a date wins, and a short DTSTART is skipped. A date
// waits for the next END if it has no name yet, and an out-of-range day carries over, as
// 2025-02-30 becomes 2025-03-02.
const IcsCase kIcsCases[] = {
    {"value-date start and padded name, in either order",
     "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20250505\nSUMMARY:  어린이날  \nEND:VEVENT\n"
     "BEGIN:VEVENT\nSUMMARY:현충일\nDTSTART:20250606T000000\nEND:VEVENT\nEND:VCALENDAR\n",
     {{"2025-05-05", "어린이날"}, {"2025-06-06", "현충일"}}},
    {"CRLF line ends read like LF",
     "BEGIN:VEVENT\r\nSUMMARY:신정\r\nDTSTART;VALUE=DATE:20260101\r\nEND:VEVENT\r\n",
     {{"2026-01-01", "신정"}}},
    {"the later event of a day wins",
     "BEGIN:VEVENT\nSUMMARY:A\nDTSTART:20250505\nEND:VEVENT\nBEGIN:VEVENT\nSUMMARY:B\nDTSTART:20250505\nEND:"
     "VEVENT\n",
     {{"2025-05-05", "B"}}},
    {"a short DTSTART is ignored and the next valid one is used",
     "BEGIN:VEVENT\nSUMMARY:A\nDTSTART:2025050\nEND:VEVENT\nDTSTART:20250707\nEND:VEVENT\n",
     {{"2025-07-07", "A"}}},
    {"an event without a name keeps its date pending for the next END",
     "BEGIN:VEVENT\nDTSTART:20250101\nEND:VEVENT\nBEGIN:VEVENT\nSUMMARY:X\nEND:VEVENT\n",
     {{"2025-01-01", "X"}}},
    {"DTEND, RRULE and folded continuation lines are ignored; only the first day counts",
     "BEGIN:VEVENT\nSUMMARY:Long\n "
     "holiday\nDTSTART:20250303\nDTEND:20250306\nRRULE:FREQ=YEARLY\nEND:VEVENT\n",
     {{"2025-03-03", "Long"}}},
    {"the first colon followed by eight digits counts, parameters before it",
     "BEGIN:VEVENT\nSUMMARY:Tz\nDTSTART;TZID=Asia/Seoul:20251009T090000\nEND:VEVENT",
     {{"2025-10-09", "Tz"}}},
    {"out-of-range fields carry over as dates do",
     "SUMMARY:Carry\nDTSTART:20250230\nEND:VEVENT\n",
     {{"2025-03-02", "Carry"}}},
    {"no events", "", {}},
};

TEST_F(HolidayCalendarTest, ParsesIcsText) {
    for (const IcsCase& c : kIcsCases) {
        EXPECT_EQ(HolidayCalendar::parseIcs(c.text), c.expected) << c.name;
    }
    // The last case has no events, so the final log line reports zero entries; this holds only
    // while "no events" stays last in the table.
    EXPECT_EQ(m_lines.back(), "📘 ICS 파싱 완료 (0건)");
}

TEST_F(HolidayCalendarTest, LoadingLogsFailuresAndGivesAnEmptyMap) {
    // The source is a function returning text, which lets a test hand over text directly or make
    // it throw.
    const HolidayMap loaded = HolidayCalendar::loadIcsHolidays(
        [] { return std::string("SUMMARY:삼일절\nDTSTART;VALUE=DATE:20250301\nEND:VEVENT\n"); });
    EXPECT_EQ(loaded, (HolidayMap{{"2025-03-01", "삼일절"}}));
    EXPECT_EQ(m_lines.back(), "📘 ICS 파싱 완료 (1건)");

    const HolidayMap failed =
        HolidayCalendar::loadIcsHolidays([]() -> std::string { throw std::runtime_error("no such asset"); });
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(m_lines.back(), "❌ ICS 로드 실패: no such asset");
}

TEST_F(HolidayCalendarTest, CustomHolidaysWinOnSharedDays) {
    const HolidayMap fromFile{{"2025-05-05", "어린이날"}, {"2025-06-06", "현충일"}};
    // Custom holidays are keyed by their calendar day, with the time of day dropped, so 13:00 on 5
    // May shares the 2025-05-05 key.
    CustomHoliday mine{DateTime::local(2025, 5, 5), "가족 여행", "#FF0000"};
    CustomHoliday later{DateTime::local(2025, 5, 5, 13), "나중 것", "#00FF00"};
    CustomHoliday other{DateTime::local(2025, 7, 1), "휴가", "#0000FF"};
    EXPECT_EQ(HolidayCalendar::mergeHolidays(fromFile, {mine, other}),
              (HolidayMap{{"2025-05-05", "가족 여행"}, {"2025-06-06", "현충일"}, {"2025-07-01", "휴가"}}));
    // Between two custom holidays on the same day, the later one in the list wins.
    EXPECT_EQ(HolidayCalendar::mergeHolidays(fromFile, {mine, later}).at("2025-05-05"), "나중 것");
    // The input map still holds its own name after merging, so the merge builds its result
    // separately.
    EXPECT_EQ(fromFile.at("2025-05-05"), "어린이날");
}

}  // namespace
}  // namespace lumaplan
