#pragma once

#include <QString>

class QCoreApplication;

namespace lumaplan {

// Puts a language into effect: the program's own translation and Qt's standard one for Korean and
// Japanese, none for English (the source language). Installing sends every widget a LanguageChange
// event, so open windows can retranslate themselves without a restart.
class TranslationInstaller {
public:
    // Resolves the preference tag (LanguageRule) and installs that language; returns it.
    static QString install(QCoreApplication& app, const QString& tag);
    // Installs a resolved language code ("en", "ja", "ko"); false when its translation could not be loaded.
    static bool installLanguage(QCoreApplication& app, const QString& language);
    // The language installed last ("en" before any).
    static QString activeLanguage();
};

}  // namespace lumaplan
