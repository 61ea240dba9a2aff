#include "ui/calendar/calendar_day_content.h"

#include <gtest/gtest.h>

#include "core/lunar/lunar_month_cache.h"

namespace lumaplan {
namespace {

CalendarMemo memo(const std::string& id, std::optional<std::string> start, std::optional<std::string> end = {},
                  bool deleted = false) {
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

std::vector<std::string> idsOn(const MemosByDay& byDay, const std::string& key) {
    std::vector<std::string> ids;
    if (auto it = byDay.find(key); it != byDay.end())
        for (const CalendarMemo& m : it->second)
            ids.push_back(m.id);
    return ids;
}

TEST(CalendarDayContentTest, DateKeysMustNameARealDate) {
    struct Case {
        const char* text;
        std::optional<QDate> expected;
    };
    const Case cases[] = {
        {"2025-03-07", QDate(2025, 3, 7)}, {" 2025-3-7 ", QDate(2025, 3, 7)}, {"2025-02-30", std::nullopt},
        {"2024-02-29", QDate(2024, 2, 29)}, {"2025-02-29", std::nullopt},   {"2025-03", std::nullopt},
        {"2025-03-07-01", std::nullopt},    {"abcd-01-01", std::nullopt},    {"", std::nullopt},
        {"2025-13-01", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarDayContent::_parseDateKey(c.text), c.expected) << c.text;
}

TEST(CalendarDayContentTest, MemosCoverEveryDayOfTheirRangeAndBadKeysFallBack) {
    MemosByDate stored = {
        {"2025-01-30", {memo("range", "2025-01-30", "2025-02-02")}},
        {"2025-02-02", {memo("backwards", "2025-02-02", "2025-01-30")}},
        {"2025-02-30", {memo("impossible", "2025-02-30")}},
        {"2025-03-01", {memo("badEnd", "2025-03-01", "2025-03-xx"), memo("gone", "2025-03-01", {}, true)}},
        {"2025-03-02", {memo("fromEntry", std::nullopt), memo("blank", std::string("  "))}},
        {"2025-03-03", {memo("sameDay", "2025-03-03", "2025-03-03")}},
    };
    const MemosByDay byDay = CalendarDayContent::_expandMemos(stored);
    for (const char* key : {"2025-01-30", "2025-01-31", "2025-02-01", "2025-02-02"})
        EXPECT_EQ(idsOn(byDay, key), (std::vector<std::string>{"range", "backwards"})) << key;
    EXPECT_TRUE(idsOn(byDay, "2025-01-29").empty());
    EXPECT_TRUE(idsOn(byDay, "2025-02-03").empty());
    EXPECT_TRUE(idsOn(byDay, "2025-03-02").size() == 1 && idsOn(byDay, "2025-03-02")[0] == "fromEntry");
    EXPECT_EQ(idsOn(byDay, "2025-03-01"), (std::vector<std::string>{"badEnd"}));
    EXPECT_EQ(idsOn(byDay, "2025-03-03"), (std::vector<std::string>{"sameDay"}));
    // "2025-02-30" is on no day at all.
    std::size_t total = 0;
    for (const auto& [key, memos] : byDay)
        total += memos.size();
    EXPECT_EQ(total, 8u + 1 + 1 + 1);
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
    const Case cases[] = {
        {3, true, 2, 0}, {0, true, 0, 0}, {1, true, 0, 0}, {2, true, 1, 0},
        {5, true, 2, 2}, {9, true, 2, 4}, {3, false, 2, 1}, {20, false, 2, 4},
    };
    for (const Case& c : cases) {
        const auto lines = CalendarDayContent::budget(c.lines, c.holiday ? std::optional<std::string>("(사용자) 휴가")
                                                                         : std::nullopt,
                                                      twoEvents, fourMemos);
        EXPECT_EQ(lines.holiday.has_value(), c.holiday && c.lines > 0) << c.lines;
        EXPECT_EQ(lines.events.size(), c.events) << c.lines;
        EXPECT_EQ(lines.memos.size(), c.memos) << c.lines;
        if (lines.holiday) {
            EXPECT_EQ(*lines.holiday, QStringLiteral("휴가"));
            EXPECT_TRUE(lines.customHoliday);
        }
    }
    // A day with fifty memos still fits its lines.
    std::vector<CalendarMemo> fifty(50, memo("x", "2025-03-05"));
    EXPECT_EQ(CalendarDayContent::budget(4, std::nullopt, {}, fifty).memos.size(), 4u);
}

TEST(CalendarDayContentTest, LinesForCellHeightAndRecurringColours) {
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
        if (*c.rule) e.rule = c.rule;
        EXPECT_EQ(CalendarDayContent::_recurringTextColorFor(e), c.colour) << c.rule;
    }
}

TEST(CalendarDayContentTest, LunarTextMarksTheFullMoonAndLeapMonths) {
    LunarMonthCache cache;
    // 2025-10-06 is Chuseok, lunar 8/15; 2025-01-29 is Seollal, lunar 1/1.
    EXPECT_EQ(CalendarDayContent::lunarText(QDate(2025, 10, 6), cache), QStringLiteral("(음 8.15 🌕)"));
    EXPECT_EQ(CalendarDayContent::lunarText(QDate(2025, 1, 29), cache), QStringLiteral("(음 1.1)"));
    // 2023 has a leap second month: 2023-03-22 is leap 2/1.
    EXPECT_EQ(CalendarDayContent::lunarText(QDate(2023, 3, 22), cache), QStringLiteral("(음 윤2.1)"));
    // Outside the calendar's years the conversion fails and the cell shows no lunar date.
    EXPECT_EQ(CalendarDayContent::lunarText(QDate(3500, 1, 1), cache), std::nullopt);
}

}  // namespace
}  // namespace lumaplan
