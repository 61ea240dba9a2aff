#pragma once

#include <vector>

#include "core/records/todo.h"

namespace lumaplan {

// How the home page's body shares its width between the calendar area and the right-hand panel.
struct BodyLayout {
    double calendarWidth = 0;
    double rightWidth = 0;
    // Both panels collapsed: the right panel gives way to the side rail.
    bool showRail = false;
    // Least and greatest calendar width for the current width (the divider's range).
    double least = 0;
    double greatest = 0;
};

class HomeLayout {
public:
    static constexpr double kLeftSpace = 20;
    static constexpr double kRailGap = 20;
    static constexpr double kRailWidth = 40;
    static constexpr double kDividerWidth = 20;
    static constexpr double kMinRatio = 0.45;
    static constexpr double kMaxRatio = 0.85;
    static constexpr double kDefaultRatio = 0.7;
    static constexpr double kLeastCalendar = 420;
    static constexpr double kRightPanel = 460;
    static constexpr double kLeastRight = 220;

    // The layout for a body of the given width. W = bodyWidth - 20 (at least 0); the least calendar
    // width is min(420, max(0, W - 220)); the greatest max(least, W - min(460, W - least)); the
    // calendar takes ratio × W clamped to that range and the right panel the rest.
    static BodyLayout compute(double bodyWidth, double ratio, bool todoCollapsed, bool memoCollapsed);

    // The ratio after dragging the divider by dx: (K + dx clamped to least … greatest) / W, clamped to
    // 0.45 … 0.85. A body without width keeps the ratio.
    static double ratioAfterDrag(double bodyWidth, double ratio, double dx);

    static double clampRatio(double ratio);
};

}  // namespace lumaplan
