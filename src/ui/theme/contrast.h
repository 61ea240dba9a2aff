#pragma once

#include <QColor>

namespace lumaplan {

// Legibility of text colours (WCAG 2): body text needs 4.5:1 against what it is drawn on, large text
// (24 px, or 18.7 px bold) and outlines 3:1.
namespace Contrast {

inline constexpr double kBodyText = 4.5;
inline constexpr double kLargeText = 3.0;

// The contrast ratio of two colours, 1 to 21. A translucent foreground counts as laid over the
// background.
double ratio(const QColor& foreground, const QColor& background);

// The colour itself when it reaches the ratio on the background; otherwise the same hue made darker
// (on a light background) or lighter (on a dark one), step by step, until it does.
QColor legibleOn(const QColor& colour, const QColor& background, double minimum = kBodyText);

// The opaque colour a translucent `fill` gives laid over `base`.
QColor laidOver(const QColor& fill, const QColor& base);

}  // namespace Contrast

}  // namespace lumaplan
