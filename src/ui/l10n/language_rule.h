#pragma once

#include <QString>
#include <QStringList>

namespace lumaplan {

// Which language the program speaks. Supported, in order: "en", "ja", "ko".
class LanguageRule {
public:
    static QStringList supportedLanguages();

    // The language of a preference tag: "ko", "en" and "ja" select themselves; "" and any other tag
    // follow the system's preferred languages (first one supported), and English when none is.
    static QString resolve(const QString& tag, const QStringList& systemLanguages);
    // The same against this machine's preferred languages.
    static QString resolve(const QString& tag);

    // The system's preferred languages as language codes, most preferred first.
    static QStringList systemLanguages();
};

}  // namespace lumaplan
