/*
 * Checks the custom-holiday service against the fixture's box store, preferences, fake clock and
 * notice board, reading back the scoped box "customHolidays__guest", the loaded list and the
 * announced topics. Removing and clearing keep the records but mark them deleted, and such records
 * are returned only by loadCustomHolidays(true). On init, an empty scoped box is filled from the
 * unscoped legacy boxes, with "customHolidays" taking precedence over "custom_holidays". Two
 * standalone tests cover the calendar-file parser and how custom titles override it.
 */
#include "planner/holiday_service.h"

#include <gtest/gtest.h>

#include "core/lumaplan_error.h"
#include "planner/box_json.h"
#include "planner/calendar_data_service.h"
#include "planner_fixture.h"
#include "storage/box/box.h"

namespace lumaplan {
namespace {

using testing::PlannerFixture;
using Json = nlohmann::ordered_json;

class HolidayServiceTest : public PlannerFixture {
protected:
    // Built from the fixture's environment. SetUp then calls init, which every operation needs, as
    // the first test shows.
    HolidayService service{env()};

    void SetUp() override { service.init(); }

    // Only the date and the title vary between tests. The color is fixed so that every holiday is
    // complete.
    static CustomHoliday holiday(const DateTime& date, const std::string& title) {
        CustomHoliday h;
        h.date = date;
        h.title = title;
        h.color = "#FF0000";
        return h;
    }
};

TEST_F(HolidayServiceTest, OperationsBeforeInitFailWithTheMarkedMessage) {
    // A second service that never has init called, unlike the fixture's own.
    HolidayService fresh(env());
    try {
        fresh.loadCustomHolidays();
        // This line is reached only if the load did not throw.
        FAIL();
    } catch (const LumaplanError& e) {
        // rfind at position 0 checks that the message starts with the marker, not merely contains
        // it.
        EXPECT_EQ(std::string(e.what()).rfind("❌", 0), 0u);
        EXPECT_NE(std::string(e.what()).find("init()"), std::string::npos);
    }
}

TEST_F(HolidayServiceTest, AddingOnABusyDayReplacesTheHolidayUnderTheNewKey) {
    service.addHoliday(holiday(DateTime::local(2025, 5, 5), "Old"));
    // The same day at 15:00 replaces the midnight holiday rather than adding a second one. The box
    // then holds one key, the new holiday's full local time.
    service.addHoliday(holiday(DateTime::local(2025, 5, 5, 15), "New"));
    const auto box = m_boxes.box("customHolidays__guest");
    ASSERT_EQ(box->length(), 1u);
    EXPECT_EQ(box->keys()[0].asText(), "2025-05-05T15:00:00.000");
    const auto loaded = service.loadCustomHolidays();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].title, "New");
    // The replacement is stamped with the fake clock's time. Each add announces "holidays" once,
    // which gives the two topics below.
    EXPECT_EQ(loaded[0].updatedAt, m_clock.now());
    EXPECT_EQ(topics(), (std::vector<std::string>{"holidays", "holidays"}));
}

TEST_F(HolidayServiceTest, RemovingMarksInUtcAndAnEmptyDayChangesNothing) {
    service.addHoliday(holiday(DateTime::local(2025, 5, 5), "Children"));
    // Drains the add's announcement so the checks below see only what removal announces.
    topics();
    // No holiday on 6 May: returns false and announces nothing.
    EXPECT_FALSE(service.removeHoliday(DateTime::local(2025, 5, 6)));
    EXPECT_TRUE(topics().empty());
    // A later hour on the holiday's day still finds it. The record stays in the box, marked
    // deleted, with its update time in UTC.
    EXPECT_TRUE(service.removeHoliday(DateTime::local(2025, 5, 5, 20)));
    EXPECT_TRUE(service.loadCustomHolidays().empty());
    const auto all = service.loadCustomHolidays(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].deleted);
    EXPECT_TRUE(all[0].updatedAt.isUtc());
    EXPECT_EQ(topics(), std::vector<std::string>{"holidays"});
}

TEST_F(HolidayServiceTest, ClearMarksEveryHolidayWithOneTime) {
    service.addHoliday(holiday(DateTime::local(2025, 5, 5), "a"));
    service.addHoliday(holiday(DateTime::local(2025, 6, 6), "b"));
    topics();
    // Moves the clock so the clear happens at a different time than the two adds.
    m_clock.advanceMilliseconds(500);
    service.clearCustomHolidays();
    EXPECT_TRUE(service.loadCustomHolidays().empty());
    const auto all = service.loadCustomHolidays(true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].deleted && all[1].deleted);
    EXPECT_EQ(all[0].updatedAt, all[1].updatedAt);
    // A clear of two holidays announces a single topic.
    EXPECT_EQ(topics(), std::vector<std::string>{"holidays"});
}

TEST_F(HolidayServiceTest, DamagedValuesAreSkippedAndDoNotBlockAdding) {
    auto box = m_boxes.box("customHolidays__guest");
    // A JSON map whose date cannot be parsed and a bare text value both sit in the scoped box
    // before the add. Loading skips both and the add still succeeds.
    box->put("junk", BoxJson::toBox(Json{{"date", "not a date"}, {"title", "x"}, {"color", "#000000"}}));
    box->put("text", BoxValue("just text"));
    service.addHoliday(holiday(DateTime::local(2025, 5, 5), "ok"));
    const auto loaded = service.loadCustomHolidays();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].title, "ok");
}

TEST_F(HolidayServiceTest, LegacyBoxesFillAnEmptyScopedBox) {
    // The scoped box now belongs to "Ab9", while the legacy boxes below are unscoped.
    signIn("Ab9");
    {
        auto older = m_boxes.openBox("custom_holidays");
        // A date-only key with a text title becomes a holiday at local midnight, with the color
        // checked below.
        older->put("2024-10-09", BoxValue("Hangul"));
        older->put("2024-12-25T00:00:00.000", BoxValue(""));  // empty title: skipped
        older->put("garbage", BoxValue("x"));                 // not a date: skipped
    }
    // A fresh service, so that its init finds the legacy box already filled.
    HolidayService user(env());
    user.init();
    const auto loaded = user.loadCustomHolidays();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].title, "Hangul");
    EXPECT_EQ(loaded[0].color, "#FF0000");
    EXPECT_EQ(loaded[0].date, DateTime::local(2024, 10, 9));
    // The legacy entries are copied, not moved.
    EXPECT_EQ(m_boxes.box("custom_holidays")->length(), 3u);  // legacy box unchanged
}

TEST_F(HolidayServiceTest, UnscopedHolidayMapsWinOverTheOlderForm) {
    signIn("Ab9");
    {
        auto legacy = m_boxes.openBox("customHolidays");
        legacy->put("2025-01-01T00:00:00.000",
                    BoxJson::toBox(Json{
                        {"date", "2025-01-01T00:00:00.000"}, {"title", "New year"}, {"color", "#00FF00"}}));
        auto older = m_boxes.openBox("custom_holidays");
        // This older text entry is not taken when the map box is present, so only "New year"
        // loads.
        older->put("2024-10-09", BoxValue("Hangul"));
    }
    HolidayService user(env());
    user.init();
    const auto loaded = user.loadCustomHolidays();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].title, "New year");
}

TEST(CalendarDataServiceTest, CustomHolidaysWinOverTheFile) {
    // The summary's surrounding spaces are trimmed and the date is keyed as yyyy-MM-dd.
    const HolidayMap file = CalendarDataService::parseIcs(
        "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20250505\r\nSUMMARY:  Children's Day \r\nEND:VEVENT\r\n");
    ASSERT_EQ(file.at("2025-05-05"), "Children's Day");
    CustomHoliday mine;
    mine.date = DateTime::local(2025, 5, 5);
    mine.title = "Mine";
    // A custom holiday on the same day overrides the file's title.
    EXPECT_EQ(CalendarDataService::mergeHolidays(file, {mine}).at("2025-05-05"), "Mine");
}

TEST(CalendarDataServiceTest, ShippedFileIsFoundAndRead) {
    // A default-constructed service finds and reads the calendar file shipped with the program.
    const HolidayMap holidays = CalendarDataService().loadIcsHolidays();
    EXPECT_GT(holidays.size(), 100u);
    EXPECT_EQ(holidays.count("2025-01-01"), 1u);
}

}  // namespace
}  // namespace lumaplan
