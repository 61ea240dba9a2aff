/*
 * Formats an hour and minute for display, either as a 24-hour "HH:mm" or as a 12-hour pattern
 * chosen by the active language. Which clock applies comes from the system locale's short time
 * format, unless a test has fixed the answer through the override kept here.
 */
#include "ui/l10n/time_of_day.h"

#include <QLocale>
#include <QTime>

#include "ui/l10n/translation_installer.h"

namespace lumaplan {

namespace {
// A function-local static so the override exists before its first use; an empty value means "ask
// the system".
std::optional<bool>& use24Override() {
    static std::optional<bool> value;
    return value;
}
}  // namespace

bool TimeOfDay::systemUses24HourFormat() {
    if (use24Override())
        return *use24Override();
    const QString pattern = QLocale::system().timeFormat(QLocale::ShortFormat);
    // In Qt time patterns "a" or "AP" marks AM/PM, so a pattern without it is a 24-hour clock:
    // "h:mm AP" gives false, "HH:mm" gives true.
    return !pattern.contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

void TimeOfDay::setUse24HourFormatForTesting(std::optional<bool> value) {
    use24Override() = value;
}

QString TimeOfDay::format(int hour, int minute) {
    const QTime time(hour, minute);
    if (systemUses24HourFormat())
        return time.toString(QStringLiteral("HH:mm"));
    const QString language = TranslationInstaller::activeLanguage();
    if (language == "ko")
        return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(time, QStringLiteral("AP h:mm"));
    if (language == "ja")
        return time.toString(QStringLiteral("H:mm"));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QStringLiteral("h:mm AP"));
}

}  // namespace lumaplan
