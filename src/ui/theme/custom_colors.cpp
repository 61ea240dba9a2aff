/*
 * Blends colours channel by channel, for one colour or for a whole set of extra colours.
 */
#include "ui/theme/custom_colors.h"

#include <algorithm>
#include <cmath>

namespace lumaplan {

QColor lerpColor(const QColor& a, const QColor& b, double t) {
    auto channel = [t](int x, int y) {
        // Each channel is rounded and clamped to 0..255, so a t outside 0..1 extrapolates but
        // stays in range; for example, 0 toward 255 at t 0.5 gives 128.
        return std::clamp(static_cast<int>(std::lround(x + (y - x) * t)), 0, 255);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

CustomColors CustomColors::lerp(const std::optional<CustomColors>& other, double t) const {
    if (!other)
        return *this;
    return {lerpColor(success, other->success, t), lerpColor(warning, other->warning, t),
            lerpColor(info, other->info, t), lerpColor(selectedDayFill, other->selectedDayFill, t),
            lerpColor(todayFill, other->todayFill, t)};
}

}  // namespace lumaplan
