#pragma once

#include <QColor>

namespace lumaplan {

// The fixed surfaces of a preset for one brightness: the page background, the surface of cards and
// panels, and the accent that primary and secondary roles take.
struct ThemeSurfaceSpec {
    QColor background;
    QColor surface;
    QColor accent;
};

}  // namespace lumaplan
