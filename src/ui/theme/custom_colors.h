#pragma once

#include <QColor>
#include <optional>

namespace lumaplan {

// The theme's extra colours, in their fixed order: three further colours (success, warning, info)
// and the fills of the selected day and of today in calendars and date pickers.
struct CustomColors {
    QColor success;
    QColor warning;
    QColor info;
    QColor selectedDayFill;
    QColor todayFill;

    // Each colour moved linearly (all four channels) toward other's by t (0 keeps this, 1 gives
    // other). Without another set of extra colours the result is this one unchanged.
    CustomColors lerp(const std::optional<CustomColors>& other, double t) const;

    bool operator==(const CustomColors&) const = default;
};

// A colour moved linearly toward another by t, alpha included.
QColor lerpColor(const QColor& a, const QColor& b, double t);

}  // namespace lumaplan
