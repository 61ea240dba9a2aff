/*
 * Scales design pixel sizes by one process-wide text scale kept in a function-local static.
 * setTextSize stores a widget's design size and weight as dynamic properties, and refreshWidgets
 * reads them back to resize the widget after the scale changes.
 */
#include "ui/theme/theme_fonts.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace lumaplan {

namespace {

double& scaleInForce() {
    static double scale = 1.0;
    return scale;
}

constexpr const char* kDesignSize = "lumaTextPx";
constexpr const char* kDesignWeight = "lumaTextWeight";

void applyDesignSize(QWidget* widget) {
    const double pixels = widget->property(kDesignSize).toDouble();
    const int weight = widget->property(kDesignWeight).toInt();
    QFont font = widget->font();
    font.setPixelSize(ThemeFonts::px(pixels));
    if (weight > 0)
        font.setWeight(QFont::Weight(weight));
    widget->setFont(font);
}

}  // namespace

double ThemeFonts::scale() {
    return scaleInForce();
}

void ThemeFonts::setScale(double scale) {
    scaleInForce() = scale > 0 ? scale : 1.0;
}

// A size of 13 at scale 1.25 gives 16.25, rounded to 16. A size of 0.2 at scale 1 rounds to 0 and
// is raised to 1.
int ThemeFonts::px(double designPixels) {
    return std::max(1, static_cast<int>(std::lround(designPixels * scaleInForce())));
}

int ThemeFonts::grow(int designLength) {
    // A length of 40 at scale 0.9 gives 36, which is raised back to 40; at scale 1.5 it becomes
    // 60.
    return std::max(designLength, static_cast<int>(std::lround(designLength * scaleInForce())));
}

QFont ThemeFonts::sized(const QFont& base, double designPixels, int weight) {
    QFont font = base;
    font.setPixelSize(px(designPixels));
    if (weight > 0)
        font.setWeight(QFont::Weight(weight));
    return font;
}

void ThemeFonts::setTextSize(QWidget* widget, double designPixels, int weight) {
    // Stored on the widget so refreshWidgets can find it later. A weight of -1 or 0 leaves the
    // font's weight unchanged.
    widget->setProperty(kDesignSize, designPixels);
    widget->setProperty(kDesignWeight, weight);
    applyDesignSize(widget);
}

void ThemeFonts::refreshWidgets() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->property(kDesignSize).isValid())
            applyDesignSize(widget);
}

}  // namespace lumaplan
