/*
 * Gives the calendar its colours: the theme on screen, or a light theme when none is applied; a
 * colour with a new opacity; and a memo's colour string turned into a QColor.
 */
#include "ui/calendar/calendar_theme.h"

#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"


namespace lumaplan {

const Theme& screenTheme() {
    if (const Theme* theme = ThemeApplier::current()) return *theme;
    // Built once, on the first call that finds no applied theme.
    static const Theme fallback = buildLightTheme();
    return fallback;
}

QColor faded(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

QColor memoColor(const QString& text) {
    // The first "#" becomes "0xff", and the rest is read as one hexadecimal number.
    QString hex = text;
    const qsizetype hash = hex.indexOf(QLatin1Char('#'));
    if (hash >= 0) hex.replace(hash, 1, QStringLiteral("0xff"));
    bool ok = false;
    const qulonglong value = hex.toULongLong(&ok, 16);
    // For example, "#102030" becomes 0xFF102030, which is opaque. "#11223344" goes past 32 bits
    // and falls back to the primary colour, and so does any text without "#".
    if (!ok || hash < 0 || value > 0xFFFFFFFFull) return screenTheme().scheme.primary;
    return QColor::fromRgba(static_cast<QRgb>(value));
}

}  // namespace lumaplan
