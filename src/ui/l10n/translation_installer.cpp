/*
 * Keeps the program's and Qt's translators installed on the application and remembers which
 * language is active. install resolves a preference tag through LanguageRule and passes the code
 * to installLanguage. installLanguage removes and frees the previous pair, sets the default
 * locale, and loads new translators for any language but English. The language is recorded even
 * when loading fails, so activeLanguage reports what was asked for.
 */
#include "ui/l10n/translation_installer.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "core/log.h"
#include "ui/l10n/language_rule.h"

namespace lumaplan {

namespace {

struct Installed {
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> toolkit;
    QString language = "en";
};

Installed& installed() {
    static Installed state;
    return state;
}

}  // namespace

QString TranslationInstaller::install(QCoreApplication& app, const QString& tag) {
    const QString language = LanguageRule::resolve(tag);
    installLanguage(app, language);
    return language;
}

bool TranslationInstaller::installLanguage(QCoreApplication& app, const QString& language) {
    Installed& state = installed();
    // The application keeps raw pointers to installed translators, so each one is removed before
    // its unique_ptr deletes it.
    if (state.program)
        app.removeTranslator(state.program.get());
    if (state.toolkit)
        app.removeTranslator(state.toolkit.get());
    state.program.reset();
    state.toolkit.reset();
    state.language = language;
    QLocale::setDefault(QLocale(language));
    // English is the source language and needs no translator; it always reports success.
    if (language == "en")
        return true;

    bool loaded = true;
    auto program = std::make_unique<QTranslator>();
    if (program->load(QStringLiteral(":/i18n/lumaplan_%1.qm").arg(language))) {
        app.installTranslator(program.get());
        state.program = std::move(program);
    } else {
        logLine("[TranslationInstaller] No translation for " + language.toStdString());
        loaded = false;
    }
    // Qt's own texts (standard buttons, context menus) when this machine has them.
    auto toolkit = std::make_unique<QTranslator>();
    if (toolkit->load(QLocale(language), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(toolkit.get());
        state.toolkit = std::move(toolkit);
    }
    // Only the program's own translation decides the result; a missing Qt translation is not a
    // failure.
    return loaded;
}

QString TranslationInstaller::activeLanguage() {
    return installed().language;
}

}  // namespace lumaplan
