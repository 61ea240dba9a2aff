#include "ui/app/home_layout.h"

#include <gtest/gtest.h>

namespace lumaplan {
namespace {

struct WidthCase {
    const char* name;
    double bodyWidth;
    double ratio;
    double calendar;
    double right;
};

class BodyWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(BodyWidths, CalendarAndRightPanelFollowTheWidthRules) {
    const WidthCase& c = GetParam();
    const BodyLayout layout = HomeLayout::compute(c.bodyWidth, c.ratio, false, false);
    EXPECT_DOUBLE_EQ(layout.calendarWidth, c.calendar);
    EXPECT_DOUBLE_EQ(layout.rightWidth, c.right);
    EXPECT_FALSE(layout.showRail);
}

INSTANTIATE_TEST_SUITE_P(
    HomeLayout, BodyWidths,
    ::testing::Values(WidthCase{"W880_any_ratio_low", 900, 0.45, 420, 460},
                      WidthCase{"W880_any_ratio_high", 900, 0.85, 420, 460},
                      WidthCase{"W600", 620, 0.7, 380, 220}, WidthCase{"W200", 220, 0.7, 0, 200},
                      WidthCase{"W1500_ratio_0_7", 1520, 0.7, 1040, 460},
                      WidthCase{"W1500_ratio_0_45", 1520, 0.45, 675, 825},
                      WidthCase{"no_width", 10, 0.7, 0, 0},
                      // A stored ratio outside the bounds is pulled back to them.
                      WidthCase{"W1500_ratio_too_small", 1520, 0.1, 675, 825}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HomeLayout, BothPanelsCollapsedGiveTheCalendarAllButTheRail) {
    const BodyLayout layout = HomeLayout::compute(1000, 0.7, true, true);
    EXPECT_TRUE(layout.showRail);
    EXPECT_DOUBLE_EQ(layout.calendarWidth, 1000 - 20 - 60);
    EXPECT_DOUBLE_EQ(layout.rightWidth, 0);
    // One panel open keeps the two columns.
    EXPECT_FALSE(HomeLayout::compute(1000, 0.7, true, false).showRail);
    EXPECT_FALSE(HomeLayout::compute(1000, 0.7, false, true).showRail);
}

TEST(HomeLayout, DraggingStopsAtTheRatioAndWidthBounds) {
    // W = 1500: the calendar may take 420 … 1040, and the ratio 0.45 … 0.85.
    EXPECT_DOUBLE_EQ(HomeLayout::ratioAfterDrag(1520, 0.7, -5000), 0.45);
    EXPECT_DOUBLE_EQ(HomeLayout::ratioAfterDrag(1520, 0.45, -1), 0.45);
    EXPECT_NEAR(HomeLayout::ratioAfterDrag(1520, 0.7, 5000), 1040.0 / 1500, 1e-12);
    EXPECT_NEAR(HomeLayout::ratioAfterDrag(1520, 0.5, 30), 780.0 / 1500, 1e-12);
    // W = 3000: the width bound (2540) comes before the ratio bound; W = 20000: the ratio bound first.
    EXPECT_NEAR(HomeLayout::ratioAfterDrag(3020, 0.7, 5000), 2540.0 / 3000, 1e-12);
    EXPECT_DOUBLE_EQ(HomeLayout::ratioAfterDrag(20020, 0.7, 1e6), 0.85);
    // No width: nothing happens.
    EXPECT_DOUBLE_EQ(HomeLayout::ratioAfterDrag(20, 0.6, 100), 0.6);
}

Todo todoWith(const std::string& id, std::optional<DateTime> due, std::optional<std::string> text) {
    Todo todo;
    todo.id = id;
    todo.title = id;
    todo.dueTime = due;
    todo.textTime = std::move(text);
    return todo;
}

std::vector<std::string> idsOf(const std::vector<Todo>& todos) {
    std::vector<std::string> ids;
    for (const Todo& t : todos)
        ids.push_back(t.id);
    return ids;
}

TEST(SortByTime, GroupsByHourOrWordThenDueTimeFirst) {
    std::vector<Todo> todos = {
        todoWith("anytime", std::nullopt, "아무때나"),
        todoWith("due0730", DateTime::local(2025, 3, 5, 7, 30), std::nullopt),
        todoWith("lunch", std::nullopt, " 점심 "),
        todoWith("due2000", DateTime::local(2025, 3, 5, 20, 0), std::nullopt),
        todoWith("other", std::nullopt, "새벽"),
    };
    sortTodosByTime(todos);
    EXPECT_EQ(idsOf(todos), (std::vector<std::string>{"due0730", "lunch", "due2000", "anytime", "other"}));
}

TEST(SortByTime, WithinAGroupDueTimesGoFirstAndEarlierFirst) {
    std::vector<Todo> todos = {
        todoWith("morningWord", std::nullopt, "아침"),
        todoWith("due0745", DateTime::local(2025, 3, 5, 7, 45), std::nullopt),
        todoWith("due0010", DateTime::local(2025, 3, 5, 0, 10), std::nullopt),
        todoWith("noTime", std::nullopt, std::nullopt),
        todoWith("due1159", DateTime::local(2025, 3, 5, 11, 59), std::nullopt),
        todoWith("due1200", DateTime::local(2025, 3, 5, 12, 0), std::nullopt),
        todoWith("evening", std::nullopt, "저녁"),
    };
    sortTodosByTime(todos);
    EXPECT_EQ(idsOf(todos), (std::vector<std::string>{"due0010", "due0745", "morningWord", "due1159", "due1200",
                                                      "evening", "noTime"}));
}

}  // namespace
}  // namespace lumaplan
