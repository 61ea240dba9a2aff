/*
 * Draws the logo picture inside a rounded square, with its side taken from an available width by
 * sizeFor. The constructor sizes it from the primary screen's width until setAvailableWidth is
 * called again, and paintEvent falls back to a theme-coloured square with a book icon when the
 * picture cannot be loaded.
 */
#include "ui/widgets/app_logo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "ui/widgets/asset_paths.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

AppLogo::AppLogo(QWidget* parent) : AppLogo(Options{}, parent) {}

AppLogo::AppLogo(Options options, QWidget* parent) : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("appLogo"));
    const QString file = findAsset(m_options.asset);
    if (!file.isEmpty())
        m_picture.load(file);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the width is 0, which the clamp turns into the smallest side, 150 with
    // default options.
    setAvailableWidth(screen ? screen->geometry().width() : 0);
}

// With default options, a width of 390 gives 390 × 0.48 = 187.2, which setAvailableWidth rounds to
// 187; 1920 gives 921.6, clamped to 200.
double AppLogo::sizeFor(double availableWidth, const Options& options) {
    return std::clamp(availableWidth * options.widthFactor * options.scale, options.smallest, options.largest);
}

void AppLogo::setAvailableWidth(double width) {
    m_side = int(std::lround(sizeFor(width, m_options)));
    setFixedSize(m_side, m_side);
    update();
}

QSize AppLogo::sizeHint() const {
    return {m_side, m_side};
}

void AppLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF square(0, 0, m_side, m_side);
    QPainterPath clip;
    // Corner radius is 18 % of the side, so a 200-pixel logo has 36-pixel corners.
    clip.addRoundedRect(square, m_side * 0.18, m_side * 0.18);
    p.setClipPath(clip);
    if (!m_picture.isNull()) {
        // Scaling to the device pixel ratio keeps the picture sharp on high-density screens;
        // dividing back gives its logical size, which is centred in the square.
        const QPixmap scaled = m_picture.scaled(QSize(m_side, m_side) * devicePixelRatioF(), Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation);
        const QSizeF shown = QSizeF(scaled.size()) / devicePixelRatioF();
        p.drawPixmap(QRectF(QPointF((m_side - shown.width()) / 2, (m_side - shown.height()) / 2), shown), scaled,
                     QRectF(QPointF(0, 0), QSizeF(scaled.size())));
        return;
    }
    const ColorScheme& s = activeTheme().scheme;
    p.fillRect(square, s.surfaceContainerHighest);
    // The fallback book icon takes 42 % of the side and is centred.
    const double icon = m_side * 0.42;
    PaintedIcon::paint(p, IconKind::Book, QRectF((m_side - icon) / 2, (m_side - icon) / 2, icon, icon),
                       s.onSurfaceVariant);
}

}  // namespace lumaplan
