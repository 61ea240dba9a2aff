/*
 * Tests CalendarDayContent's pure helpers. They decide how a day's line budget is shared between
 * the holiday, recurring events and memos, how many lines a cell height allows, and which colour a
 * recurring event's text takes. The cases are tables run in a loop, and each failure is labelled
 * with its input.
 */
#include "ui/calendar/calendar_day_content.h"

#include <gtest/gtest.h>

namespace lumaplan {
namespace {

CalendarMemo memo(const std::string& id, std::optional<std::string> start,
                  std::optional<std::string> end = {}, bool deleted = false) {
    CalendarMemo m;
    m.id = id;
    m.text = id;
    m.dateKey = std::move(start);
    m.endDateKey = std::move(end);
    m.deleted = deleted;
    return m;
}

RecurringEvent event(const std::string& title) {
    RecurringEvent e;
    e.title = title;
    return e;
}

TEST(CalendarDayContentTest, LineBudgetPutsTheHolidayOverEventsOverMemos) {
    const std::vector<RecurringEvent> twoEvents = {event("A"), event("B")};
    std::vector<CalendarMemo> fourMemos;
    for (int i = 0; i < 4; ++i)
        fourMemos.push_back(memo("m" + std::to_string(i), "2025-03-05"));
    struct Case {
        int lines;
        bool holiday;
        std::size_t events;
        std::size_t memos;
    };
    // Lines go to the holiday first, then events, then memos. With 5 lines and a holiday, 1 + 2
    // events leave 2 memos; with 9, the 7 needed all fit; without a holiday, 3 lines give 2 events
    // and 1 memo.
    const Case cases[] = {
        {3, true, 2, 0}, {0, true, 0, 0}, {1, true, 0, 0},  {2, true, 1, 0},
        {5, true, 2, 2}, {9, true, 2, 4}, {3, false, 2, 1}, {20, false, 2, 4},
    };
    for (const Case& c : cases) {
        const auto lines = CalendarDayContent::budget(
            c.lines, c.holiday ? std::optional<std::string>("(사용자) 휴가") : std::nullopt, twoEvents,
            fourMemos);
        EXPECT_EQ(lines.holiday.has_value(), c.holiday && c.lines > 0) << c.lines;
        EXPECT_EQ(lines.events.size(), c.events) << c.lines;
        EXPECT_EQ(lines.memos.size(), c.memos) << c.lines;
        if (lines.holiday) {
            // The parenthesised prefix is dropped from the shown name and instead marks the
            // holiday as custom.
            EXPECT_EQ(*lines.holiday, QStringLiteral("휴가"));
            EXPECT_TRUE(lines.customHoliday);
        }
    }
    // A day with fifty memos still fits its lines.
    std::vector<CalendarMemo> fifty(50, memo("x", "2025-03-05"));
    // The memo count is capped by the lines, not by how many memos the day has.
    EXPECT_EQ(CalendarDayContent::budget(4, std::nullopt, {}, fifty).memos.size(), 4u);
}

TEST(CalendarDayContentTest, LinesForCellHeightAndRecurringColours) {
    // A small cell gives no lines, and the count is capped at 20 however tall the cell.
    EXPECT_EQ(CalendarDayContent::linesFor(23), 0);
    EXPECT_EQ(CalendarDayContent::linesFor(69), 3);
    EXPECT_EQ(CalendarDayContent::linesFor(1000), 20);

    struct Case {
        RecurringCycleType cycle;
        const char* rule;
        QColor colour;
    };
    const Case cases[] = {
        {RecurringCycleType::weekly, "", QColor(0x4F, 0xC3, 0xF7)},
        {RecurringCycleType::none, "freq=weekly;byday=fr", QColor(0x4F, 0xC3, 0xF7)},
        {RecurringCycleType::monthly, "", QColor(0x1E, 0x88, 0xE5)},
        {RecurringCycleType::none, "FREQ=MONTHLY;BYMONTHDAY=3", QColor(0x1E, 0x88, 0xE5)},
        {RecurringCycleType::yearly, "", QColor(0x95, 0x75, 0xCD)},
        {RecurringCycleType::daily, "", QColor(0x2E, 0x7D, 0x32)},
    };
    for (const Case& c : cases) {
        RecurringEvent e = event("e");
        e.cycleType = c.cycle;
        // An empty rule leaves the event's rule unset, so the colour comes from cycleType; when
        // cycleType is none, the rule text decides, read without regard to letter case.
        if (*c.rule)
            e.rule = c.rule;
        EXPECT_EQ(CalendarDayContent::_recurringTextColorFor(e), c.colour) << c.rule;
    }
}

}  // namespace
}  // namespace lumaplan
