/*
 * Paints a clickable card for one theme preset in one brightness: a coloured band across the top
 * and a bold, elided label under it. Selection shows as a check badge on the band and a thicker
 * primary border. bandColours chooses the band's colours, and paintEvent turns them into either a
 * solid fill or an evenly spaced diagonal gradient. setSelected only stores the flag and schedules
 * a repaint.
 */
#include "ui/settings/theme_variant_card.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ui/l10n/app_localizations.h"
#include "ui/settings/theme_settings_page.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// Height of the label strip under the band. With the 66-high band, both size hints are 106 pixels
// tall.
constexpr int kLabelHeight = 40;

}  // namespace

ThemeVariantCard::ThemeVariantCard(const ThemePreset& preset, bool dark, QWidget* parent)
    : QAbstractButton(parent), m_preset(preset), m_dark(dark) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("themeCard-%1-%2").arg(preset.id, dark ? "dark" : "light"));
}

void ThemeVariantCard::setSelected(bool selected) {
    m_selected = selected;
    update();
}

QString ThemeVariantCard::label() const {
    return QStringLiteral("%1 (%2)").arg(
        AppLocalizations::themePresetLabel(m_preset.id),
        m_dark ? ThemeSettingsPage::tr("Dark") : ThemeSettingsPage::tr("Light"));
}

// A surface the preset defines for this brightness wins. Otherwise at most three preview colours
// are used, with the active primary colour when there are none, so the result always has at least
// one colour.
std::vector<QColor> ThemeVariantCard::bandColours() const {
    if (const auto& surface = m_preset.surface(m_dark))
        return {surface->background, surface->accent, surface->surface};
    std::vector<QColor> colours = m_preset.previewColors;
    if (colours.size() > 3)
        colours.resize(3);
    if (colours.empty())
        colours.push_back(activeTheme().scheme.primary);
    return colours;
}

QSize ThemeVariantCard::sizeHint() const {
    return QSize(220, kBandHeight + kLabelHeight);
}

QSize ThemeVariantCard::minimumSizeHint() const {
    return QSize(120, kBandHeight + kLabelHeight);
}

void ThemeVariantCard::paintEvent(QPaintEvent*) {
    const Theme& theme = activeTheme();
    const ColorScheme& s = theme.scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The one-pixel inset keeps the 2-pixel border stroke drawn at the end inside the widget.
    const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = theme.metrics.cardRadius;
    QPainterPath card;
    card.addRoundedRect(outer, radius, radius);
    painter.fillPath(card, theme.cardColor);

    // The band: rounded at the top only.
    const QRectF band(outer.left(), outer.top(), outer.width(), kBandHeight);
    QPainterPath bandPath;
    // Stretching the rounded rect down by the radius and clipping it to the band leaves the top
    // corners rounded and the bottom edge square.
    bandPath.addRoundedRect(band.adjusted(0, 0, 0, radius), radius, radius);
    bandPath = bandPath.intersected([&] {
        QPainterPath clip;
        clip.addRect(band);
        return clip;
    }());
    const std::vector<QColor> colours = bandColours();
    // A single colour is filled plainly, which also keeps the stop loop from dividing by size()-1
    // == 0.
    if (colours.size() < 2) {
        painter.fillPath(bandPath, colours.front());
    } else {
        QLinearGradient gradient(band.topLeft(), band.bottomRight());
        // Stops are spread evenly, so three colours land at 0, 0.5 and 1.
        for (std::size_t i = 0; i < colours.size(); ++i)
            gradient.setColorAt(double(i) / double(colours.size() - 1), colours[i]);
        painter.fillPath(bandPath, gradient);
    }
    if (m_selected) {
        const QRectF badge(band.right() - 34, band.top() + 10, 24, 24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(s.primary);
        painter.drawEllipse(badge);
        PaintedIcon::paint(painter, IconKind::Check, badge.adjusted(4, 4, -4, -4), s.onPrimary);
    }

    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(s.onSurface);
    // The label takes the rest of the card below the band, less 12-pixel side margins. At the
    // 106-pixel hint that is 38 pixels high.
    const QRectF text(outer.left() + 12, band.bottom(), outer.width() - 24, outer.bottom() - band.bottom());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(label(), Qt::ElideRight, int(text.width())));

    // A selected card gets a 2-pixel primary border. Otherwise a focused card gets a 1-pixel
    // outline, and the others get the fainter outline variant.
    const bool focused = hasFocus() && !m_selected;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_selected ? s.primary
                        : focused  ? s.outline
                                   : s.outlineVariant,
                        m_selected ? 2.0 : 1.0));
    painter.drawPath(card);
}

}  // namespace lumaplan
