#include "ui/theme/theme_applier.h"

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "ui/theme/theme_style.h"
#include "ui/theme/theme_style_sheet.h"

namespace lumaplan {

namespace {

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
    QApplication::setPalette(ThemeStyleSheet::palette(theme));
    QApplication::setFont(themedFont(QApplication::font(), theme));
    app.setStyleSheet(ThemeStyleSheet::styleSheet(theme, textScale));
}

void ThemeApplier::applyTo(QWidget& root, const Theme& theme, double textScale) {
    root.setPalette(ThemeStyleSheet::palette(theme));
    root.setFont(themedFont(root.font(), theme));
    root.setStyleSheet(ThemeStyleSheet::styleSheet(theme, textScale));
}

const Theme* ThemeApplier::current() {
    return currentTheme() ? &*currentTheme() : nullptr;
}

}  // namespace lumaplan
