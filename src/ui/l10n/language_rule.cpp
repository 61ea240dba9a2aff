#include "ui/l10n/language_rule.h"

#include <QLocale>
#include <QRegularExpression>

namespace lumaplan {

namespace {

// The language code of a locale name ("ko-KR", "ja_JP", "en"), with deprecated codes replaced by
// their current ones the way the platform does it.
QString languageCode(const QString& name) {
    const QLocale locale(name);
    if (locale.language() == QLocale::C)
        return name.section(QRegularExpression("[-_]"), 0, 0).toLower();
    return QLocale::languageToCode(locale.language());
}

}  // namespace

QStringList LanguageRule::supportedLanguages() {
    return {"en", "ja", "ko"};
}

QString LanguageRule::resolve(const QString& tag, const QStringList& systemLanguages) {
    if (supportedLanguages().contains(tag))
        return tag;
    for (const QString& preferred : systemLanguages) {
        const QString code = languageCode(preferred);
        if (supportedLanguages().contains(code))
            return code;
    }
    return supportedLanguages().front();
}

QString LanguageRule::resolve(const QString& tag) {
    return resolve(tag, systemLanguages());
}

QStringList LanguageRule::systemLanguages() {
    QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty())
        languages << QLocale::system().name();
    return languages;
}

}  // namespace lumaplan
