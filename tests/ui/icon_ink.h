#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <cstdlib>

namespace lumaplan::testing {

// The colour a line icon is drawn in: that of its most opaque pixel (the middle of a stroke).
inline QColor inkOf(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QColor ink;
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > alpha) {
                alpha = c.alpha();
                ink = c;
            }
    return ink;
}
inline QColor inkOf(const QAbstractButton* button) {
    return inkOf(button->icon().pixmap(button->iconSize()));
}
inline QColor inkOf(const QLabel* label) {
    return inkOf(label->pixmap());
}

// Colours alike but for rounding (each channel within 2).
inline bool sameInk(const QColor& a, const QColor& b) {
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= 2 &&
           std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

}  // namespace lumaplan::testing
