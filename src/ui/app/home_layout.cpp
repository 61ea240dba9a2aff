/*
 * Width arithmetic for the home body, used by the page layout and the divider drag. compute either
 * leaves room for the side rail or splits W between the calendar and the right panel within
 * least…greatest. ratioAfterDrag reruns compute, moves the calendar width by dx and turns it back
 * into a ratio.
 */
#include "ui/app/home_layout.h"

#include <QString>
#include <algorithm>

namespace lumaplan {

double HomeLayout::clampRatio(double ratio) {
    return std::clamp(ratio, kMinRatio, kMaxRatio);
}

BodyLayout HomeLayout::compute(double bodyWidth, double ratio, bool todoCollapsed, bool memoCollapsed) {
    BodyLayout layout;
    if (todoCollapsed && memoCollapsed) {
        layout.showRail = true;
        layout.calendarWidth = std::max(0.0, bodyWidth - kLeftSpace - kRailGap - kRailWidth);
        return layout;
    }
    const double w = std::max(0.0, bodyWidth - kLeftSpace);
    layout.least = std::min(kLeastCalendar, std::max(0.0, w - kLeastRight));
    // For a body 1020 wide: W = 1000, least = 420, greatest = max(420, 1000 − min(460, 580)) =
    // 540. A ratio of 0.7 asks for 700, which is clamped to 540, leaving 460 on the right.
    layout.greatest = std::max(layout.least, w - std::min(kRightPanel, w - layout.least));
    layout.calendarWidth = std::clamp(clampRatio(ratio) * w, layout.least, layout.greatest);
    layout.rightWidth = std::max(0.0, w - layout.calendarWidth);
    return layout;
}

double HomeLayout::ratioAfterDrag(double bodyWidth, double ratio, double dx) {
    const double w = std::max(0.0, bodyWidth - kLeftSpace);
    // A zero W would make the division below meaningless, so the ratio is kept as it is.
    if (w <= 0)
        return ratio;
    const BodyLayout now = compute(bodyWidth, ratio, false, false);
    const double next = std::clamp(now.calendarWidth + dx, now.least, now.greatest);
    return clampRatio(next / w);
}

}  // namespace lumaplan
