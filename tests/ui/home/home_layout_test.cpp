/*
 * Checks HomeLayout's width arithmetic: compute splits a body width into calendar and right-panel
 * widths from a stored ratio and two collapse flags, and ratioAfterDrag turns a divider drag in
 * pixels into a new ratio. The tables show three rules. First, 20 comes off the body width before
 * splitting, so a body of 900 leaves 880. Second, the right panel keeps at least 460 when there is
 * room. Third, the ratio stays within 0.45 … 0.85.
 */
#include "ui/app/home_layout.h"

#include <gtest/gtest.h>

namespace lumaplan {
namespace {

// One row of the table: a body width and a stored ratio go in, and the expected calendar and
// right-panel widths come out; name becomes the instance's suffix.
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

// At 1520 the usable width is 1500, and 0.7 of it would give the calendar 1050. The right panel
// keeps its 460, so the calendar gets 1040. At 0.45 the calendar's 675 leaves 825 for the right
// panel.
INSTANTIATE_TEST_SUITE_P(HomeLayout, BodyWidths,
                         ::testing::Values(WidthCase{"W880_any_ratio_low", 900, 0.45, 420, 460},
                                           WidthCase{"W880_any_ratio_high", 900, 0.85, 420, 460},
                                           WidthCase{"W600", 620, 0.7, 380, 220},
                                           WidthCase{"W200", 220, 0.7, 0, 200},
                                           WidthCase{"W1500_ratio_0_7", 1520, 0.7, 1040, 460},
                                           WidthCase{"W1500_ratio_0_45", 1520, 0.45, 675, 825},
                                           WidthCase{"no_width", 10, 0.7, 0, 0},
                                           // A stored ratio outside the bounds is pulled back to them.
                                           WidthCase{"W1500_ratio_too_small", 1520, 0.1, 675, 825}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HomeLayout, BothPanelsCollapsedGiveTheCalendarAllButTheRail) {
    const BodyLayout layout = HomeLayout::compute(1000, 0.7, true, true);
    EXPECT_TRUE(layout.showRail);
    // With both panels collapsed, the 20 margin and 60 for the rail come off first, so 1000 leaves
    // 920 for the calendar.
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
    // The drag adds pixels to the calendar's width: 0.5 of 1500 is 750, plus 30 makes 780.
    EXPECT_NEAR(HomeLayout::ratioAfterDrag(1520, 0.5, 30), 780.0 / 1500, 1e-12);
    // W = 3000: the width bound (2540) comes before the ratio bound; W = 20000: the ratio bound first.
    EXPECT_NEAR(HomeLayout::ratioAfterDrag(3020, 0.7, 5000), 2540.0 / 3000, 1e-12);
    EXPECT_DOUBLE_EQ(HomeLayout::ratioAfterDrag(20020, 0.7, 1e6), 0.85);
    // No width: nothing happens.
    EXPECT_DOUBLE_EQ(HomeLayout::ratioAfterDrag(20, 0.6, 100), 0.6);
}

}  // namespace
}  // namespace lumaplan
