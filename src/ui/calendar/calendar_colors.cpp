#include "ui/calendar/calendar_colors.h"

#include "ui/widgets/theme_access.h"

namespace lumaplan {

QColor memoColor(const QString& text) {
    // The first "#" becomes "0xff", and the rest is read as one hexadecimal number.
    QString hex = text;
    const qsizetype hash = hex.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        hex.replace(hash, 1, QStringLiteral("0xff"));
    bool ok = false;
    const qulonglong value = hex.toULongLong(&ok, 16);
    if (!ok || hash < 0 || value > 0xFFFFFFFFull)
        return activeTheme().scheme.primary;
    return QColor::fromRgba(static_cast<QRgb>(value));
}

}  // namespace lumaplan
