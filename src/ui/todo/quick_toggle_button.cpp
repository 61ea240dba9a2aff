/*
 * Draws a checkable pill button whose look follows a level from 0 to 1. A property animation
 * drives level through setLevel, which sets the shadow colour and repaints. paintEvent blends the
 * border, fill and text colours by that level.
 */
#include "ui/todo/quick_toggle_button.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPropertyAnimation>

#include "ui/theme/custom_colors.h"
#include "ui/widgets/animate.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

constexpr int kPadX = 16;
constexpr int kPadY = 7;
constexpr qreal kRadius = 14.0;

QFont weighted(QFont font, bool bold) {
    font.setWeight(bold ? QFont::Bold : QFont::Medium);
    return font;
}

}  // namespace

QuickToggleButton::QuickToggleButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The shadow starts out transparent; setLevel gives it its colour.
    m_shadow = new QGraphicsDropShadowEffect(this);
    m_shadow->setBlurRadius(12);
    m_shadow->setOffset(0, 2);
    m_shadow->setColor(Qt::transparent);
    setGraphicsEffect(m_shadow);
    m_animation = new QPropertyAnimation(this, "level", this);
    m_animation->setDuration(kChangeMs);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
}

void QuickToggleButton::setActive(bool active) {
    const qreal target = active ? 1.0 : 0.0;
    setChecked(active);
    // Nothing restarts when a running animation already heads to the target, or when an idle
    // button already rests at it.
    if (m_animation->state() == QAbstractAnimation::Running ? m_animation->endValue().toReal() == target
                                                            : m_level == target)
        return;
    // The animation starts from the current level, so reversing half way continues from where the
    // look is.
    animateFromTo(*m_animation, m_level, target);
}

void QuickToggleButton::setLevel(qreal level) {
    m_level = level;
    // The shadow is primary at 35 % × level opacity, which reaches 0.35 when fully active.
    m_shadow->setColor(withOpacity(activeTheme().scheme.primary, 0.35 * level));
    update();
}

QSize QuickToggleButton::sizeHint() const {
    // Measured in bold, so that the pill keeps its size when it turns bold.
    const QFontMetrics metrics(weighted(font(), true));
    return QSize(metrics.horizontalAdvance(text()) + 2 * kPadX + 2, metrics.height() + 2 * kPadY + 2);
}

void QuickToggleButton::paintEvent(QPaintEvent*) {
    const ColorScheme& s = activeTheme().scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF pill = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The fill runs from transparent to 14 % primary, and hovering mixes it 40 % toward 10 %
    // onSurface.
    QColor fill = lerpColor(withOpacity(s.primary, 0.0), withOpacity(s.primary, 0.14), m_level);
    if (underMouse())
        fill = lerpColor(fill, withOpacity(s.onSurface, 0.10), 0.4);
    p.setPen(QPen(lerpColor(s.outlineVariant, s.primary, m_level), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(pill, kRadius, kRadius);
    // The text is painted bold from level 0.5 upward.
    p.setFont(weighted(font(), m_level >= 0.5));
    p.setPen(lerpColor(s.onSurfaceVariant, s.primary, m_level));
    p.drawText(rect(), Qt::AlignCenter, text());
    // A dotted focus ring is drawn 2 px inside the pill.
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        p.setPen(QPen(withOpacity(s.primary, 0.6), 1.0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(pill.adjusted(2, 2, -2, -2), kRadius - 2, kRadius - 2);
    }
}

}  // namespace lumaplan
