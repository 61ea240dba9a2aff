#pragma once

#include <QCoreApplication>
#include <QString>

namespace lumaplan {

// The program's named texts in the active language. The English text is the source; the Korean and
// Japanese texts come from the installed translations (translations/lumaplan_ko.ts, lumaplan_ja.ts),
// so every text follows a language switch at once.
class AppLocalizations {
    Q_DECLARE_TR_FUNCTIONS(AppLocalizations)

public:
    static QString appTitle();
    static QString chooseLanguage();
    static QString languageSystem();
    static QString languageKorean();
    static QString languageEnglish();
    static QString languageJapanese();
    static QString ok();
    static QString cancel();
    static QString fontFamilyPaperlogy();
    static QString fontFamilyBrushwell();
    static QString fontFamilyHambaknun();
    static QString fontFamilyJua();
    static QString fontFamilyDohyeon();
    static QString fontFamilySuit();
    static QString fontFamilyNalgae();
    static QString fontFamilyDunggeunmiso();
    static QString fontFamilyKkukkukk();
    static QString fontFamilyDunggeunmo();
    // mode + " · Change calendar theme."
    static QString settingsThemeSubtitle(const QString& mode);

    // The label of a theme preset by id; the preset's Korean name for an id without a label.
    static QString themePresetLabel(const QString& presetId);
    // The label of a font catalogue key; "" is the system font ("System").
    static QString fontFamilyLabel(const QString& fontKey);
};

// The label of a language tag: "" and unknown tags give "System", "ko", "en" and "ja" the names of
// Korean, English and Japanese, all in the active language.
QString localeLabel(const QString& tag);

}  // namespace lumaplan
