/*
 * Paints a switch from the active theme's scheme on every paint: a track, a thumb and a focus
 * ring; when disabled, every colour except the focus ring is drawn at 0.38 opacity.
 */
#include "ui/widgets/toggle_switch.h"

#include <QPainter>

#include "ui/widgets/theme_access.h"

namespace lumaplan {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    return QSize(52, 32);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const ColorScheme& s = activeTheme().scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    const bool on = isChecked();
    const double opacity = isEnabled() ? 1.0 : 0.38;
    painter.setPen(on ? Qt::NoPen : QPen(withOpacity(s.outline, opacity), 2));
    painter.setBrush(on ? withOpacity(s.primary, opacity) : withOpacity(s.surfaceContainerHighest, opacity));
    painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    // At the 52×32 hint the track is 30 high, so the thumb is 22 when on, with its left edge at x
    // 25, and 16 when off, at x 8.
    const double thumb = on ? track.height() - 8 : track.height() - 14;
    const double x = on ? track.right() - 4 - thumb : track.left() + 7;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? withOpacity(s.onPrimary, opacity) : withOpacity(s.outline, opacity));
    painter.drawEllipse(QRectF(x, track.center().y() - thumb / 2, thumb, thumb));
    if (hasFocus()) {
        painter.setPen(QPen(s.primary, 1.5));
        painter.setBrush(Qt::NoBrush);
        // The focus ring follows the outer track, 1 px outside the filled shape.
        painter.drawRoundedRect(track, radius, radius);
    }
}

}  // namespace lumaplan
