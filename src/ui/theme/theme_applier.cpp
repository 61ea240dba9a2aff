/*
 * Applies a Theme application-wide or to one widget subtree, and keeps the last application-wide
 * theme and the installed style in function-local statics. apply creates one ThemeStyle on first
 * use and retargets it afterwards, then sets the scale before anything that reads it.
 */
#include "ui/theme/theme_applier.h"

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_style.h"
#include "ui/theme/theme_style_sheet.h"

namespace lumaplan {

namespace {

// The QPointer goes null if the application deletes the style, and apply then installs a fresh
// one.
QPointer<ThemeStyle>& installedStyle() {
    static QPointer<ThemeStyle> style;
    return style;
}

std::optional<Theme>& currentTheme() {
    static std::optional<Theme> theme;
    return theme;
}

QFont themedFont(QFont font, const Theme& theme) {
    font.setFamilies(theme.fontFamilies);
    return font;
}

// The application's font before any theme: its size is the one the text scale multiplies.
const QFont& unscaledApplicationFont() {
    // Captured on the first call, which apply makes before setting any themed font, so every scale
    // multiplies the original size.
    static const QFont font = QApplication::font();
    return font;
}

QFont scaledApplicationFont(const Theme& theme, double textScale) {
    QFont font = themedFont(unscaledApplicationFont(), theme);
    // A 10 pt font at scale 1.25 becomes 12.5 pt; a 13 px font at 1.5 becomes 20 px, and the pixel
    // size never drops below 1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * textScale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * textScale))));
    return font;
}

}  // namespace

void ThemeApplier::apply(QApplication& app, const Theme& theme, double textScale) {
    currentTheme() = theme;
    if (!installedStyle()) {
        auto* style = new ThemeStyle(theme);
        installedStyle() = style;
        QApplication::setStyle(style);  // the application owns it from here
    } else {
        installedStyle()->setTheme(theme);
    }
    ThemeFonts::setScale(textScale);
    QApplication::setPalette(ThemeStyleSheet::palette(theme));
    // Reads ThemeFonts::scale() back rather than using textScale, because setScale turns a
    // non-positive scale into 1.
    QApplication::setFont(scaledApplicationFont(theme, ThemeFonts::scale()));
    app.setStyleSheet(ThemeStyleSheet::styleSheet(theme, ThemeFonts::scale()));
    ThemeFonts::refreshWidgets();
}

void ThemeApplier::applyTo(QWidget& root, const Theme& theme, double textScale) {
    root.setPalette(ThemeStyleSheet::palette(theme));
    // Keeps the subtree's own font size and changes only the families; textScale reaches only the
    // style sheet here.
    root.setFont(themedFont(root.font(), theme));
    root.setStyleSheet(ThemeStyleSheet::styleSheet(theme, textScale));
}

const Theme* ThemeApplier::current() {
    return currentTheme() ? &*currentTheme() : nullptr;
}

}  // namespace lumaplan
