/*
 * Draws a settings row as a clickable card: a painted icon, an elided title, an optional
 * word-wrapped subtitle and a chevron, laid out in a row over a rounded rectangle that paintEvent
 * fills. restyle() works out the icon, chevron and title colours from the active theme, the
 * destructive flag and the enabled state. It runs at construction and again on each enabled,
 * palette, destructive or icon change. Hover and press only tint the fill, so enterEvent and
 * leaveEvent just record the hover and repaint.
 */
#include "ui/settings/settings_tile.h"

#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/theme/custom_colors.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

SettingsTile::SettingsTile(IconKind icon, QWidget* parent)
    : QAbstractButton(parent),
      m_icon(icon),
      m_iconLabel(new QLabel(this)),
      m_title(new ElidedLabel(this)),
      m_subtitle(new QLabel(this)),
      m_chevron(new QLabel(this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title->setProperty(ThemeStyleSheet::kRoleProperty, "subtitle");
    m_title->setObjectName(QStringLiteral("tileTitle"));
    m_subtitle->setProperty(ThemeStyleSheet::kRoleProperty, "caption");
    m_subtitle->setObjectName(QStringLiteral("tileSubtitle"));
    m_subtitle->setWordWrap(true);
    // Mouse events pass through the labels to the button, so the whole card shows hover and emits
    // clicked() wherever it is pressed.
    for (QLabel* label : {m_iconLabel, m_title, m_subtitle, m_chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(14);
    row->addWidget(m_iconLabel, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    restyle();
}

void SettingsTile::setTitle(const QString& title) {
    m_title->setText(title);
    setAccessibleName(title);
}

void SettingsTile::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
    // An empty subtitle hides its label, so the tile shrinks to the title alone; updateGeometry
    // lets the layout take the new height.
    m_subtitle->setVisible(!subtitle.isEmpty());
    setAccessibleDescription(subtitle);
    updateGeometry();
}

void SettingsTile::setDestructive(bool destructive) {
    m_destructive = destructive;
    restyle();
}

void SettingsTile::setIconKind(IconKind icon) {
    m_icon = icon;
    restyle();
}

QString SettingsTile::title() const {
    return m_title->text();
}

QString SettingsTile::subtitle() const {
    return m_subtitle->text();
}

QSize SettingsTile::sizeHint() const {
    // The width of 320 is only a hint, since the size policy expands horizontally. The height
    // follows the layout, so it grows with a wrapped subtitle.
    return QSize(320, layout()->sizeHint().height());
}

void SettingsTile::restyle() {
    const ColorScheme& s = activeTheme().scheme;
    const QColor accent = m_destructive ? s.error : s.onSurfaceVariant;
    // A tile without an action shows its title at half opacity.
    QColor title = m_destructive ? s.error : s.onSurface;
    if (!isEnabled())
        title = withOpacity(title, 0.5);
    // For example, a disabled destructive tile draws its icon in the error colour at 0.5 and its
    // chevron in onSurfaceVariant at 0.35.
    m_iconLabel->setPixmap(
        PaintedIcon::icon(m_icon, isEnabled() ? accent : withOpacity(accent, 0.5), 22).pixmap(22, 22));
    m_chevron->setPixmap(PaintedIcon::icon(IconKind::ChevronRight,
                                           withOpacity(s.onSurfaceVariant, isEnabled() ? 0.8 : 0.35), 18)
                             .pixmap(18, 18));
    // HexArgb keeps the alpha, so the half-opacity title colour survives the style sheet.
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(title.name(QColor::HexArgb)));
    update();
}

void SettingsTile::paintEvent(QPaintEvent*) {
    const Theme& theme = activeTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The rectangle is inset by half a pixel so that a 1-pixel stroke falls on whole pixels
    // instead of being cut at the edge.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.metrics.cardRadius,
                         theme.metrics.cardRadius);
    QColor fill = theme.cardColor;
    // A press wins over a hover: the fill moves 10% toward onSurface while the tile is down and 5%
    // while it is only hovered. A disabled tile gets neither.
    if (isEnabled() && isDown())
        fill = lerpColor(fill, theme.scheme.onSurface, 0.10);
    else if (isEnabled() && m_hovered)
        fill = lerpColor(fill, theme.scheme.onSurface, 0.05);
    painter.fillPath(shape, fill);
    // Where cards share the page's colour a hairline keeps their shape visible.
    if (theme.cardColor == theme.pageBackground)
        painter.strokePath(shape, QPen(withOpacity(theme.scheme.outlineVariant, 0.7), 1));
    // The focus ring is drawn last, over the hairline.
    if (hasFocus())
        painter.strokePath(shape, QPen(theme.scheme.primary, 1.5));
}

void SettingsTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        restyle();
    QAbstractButton::changeEvent(event);
}

void SettingsTile::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsTile::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace lumaplan
