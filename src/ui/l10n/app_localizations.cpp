/*
 * Returns each named text through tr, so the installed translator chooses the active language at
 * the moment of the call. The label lookups compare a key against a fixed list in order and fall
 * back when nothing matches: a theme preset to its name from ThemePresets, a font key or language
 * tag to the "System" text.
 */
#include "ui/l10n/app_localizations.h"

#include "ui/theme/theme_presets.h"

namespace lumaplan {

QString AppLocalizations::appTitle() {
    // Not passed through tr, so the title is the same in every language.
    return QStringLiteral("Lumaplan");
}
QString AppLocalizations::chooseLanguage() {
    return tr("Choose language");
}
QString AppLocalizations::languageSystem() {
    return tr("System");
}
QString AppLocalizations::languageKorean() {
    return tr("Korean");
}
QString AppLocalizations::languageEnglish() {
    return tr("English");
}
QString AppLocalizations::languageJapanese() {
    return tr("Japanese");
}
QString AppLocalizations::ok() {
    return tr("OK");
}
QString AppLocalizations::cancel() {
    return tr("Cancel");
}
QString AppLocalizations::fontFamilyPaperlogy() {
    return tr("Paperlogy");
}
QString AppLocalizations::fontFamilyBrushwell() {
    return tr("Brushwell");
}
QString AppLocalizations::fontFamilyHambaknun() {
    return tr("Hambaknun");
}
QString AppLocalizations::fontFamilyJua() {
    return tr("Jua");
}
QString AppLocalizations::fontFamilyDohyeon() {
    return tr("Dohyeon");
}
QString AppLocalizations::fontFamilySuit() {
    return tr("SUIT");
}
QString AppLocalizations::fontFamilyNalgae() {
    return tr("Nalgae");
}
QString AppLocalizations::fontFamilyDunggeunmiso() {
    return tr("Dunggeunmiso");
}
QString AppLocalizations::fontFamilyKkukkukk() {
    return tr("Kkukkukk");
}
QString AppLocalizations::fontFamilyDunggeunmo() {
    return tr("Dunggeunmo");
}

// arg runs after tr, so every translation has to keep the %1 marker.
QString AppLocalizations::settingsThemeSubtitle(const QString& mode) {
    //: %1 is the theme mode's label, e.g. "Dark · Change calendar theme."
    return tr("%1 · Change calendar theme.").arg(mode);
}

QString AppLocalizations::themePresetLabel(const QString& presetId) {
    // Ids are compared exactly and case-sensitively; note that the id "lavender" gets the label
    // "Lilac".
    if (presetId == "default")
        return tr("Default");
    if (presetId == "sakura")
        return tr("Sakura");
    if (presetId == "sunset")
        return tr("Sunset");
    if (presetId == "nightSky")
        return tr("Night sky");
    if (presetId == "lavender")
        return tr("Lilac");
    if (presetId == "soda")
        return tr("Soda");
    if (presetId == "mintChoco")
        return tr("Mint choco");
    // Any id not listed above gets the preset's own name, which tr does not translate.
    return ThemePresets::byId(presetId).name;
}

QString AppLocalizations::fontFamilyLabel(const QString& fontKey) {
    // Keys are matched exactly in lower case: "Jua" is not "jua" and falls through to the last
    // line.
    if (fontKey == "paperlogy")
        return fontFamilyPaperlogy();
    if (fontKey == "brushwell")
        return fontFamilyBrushwell();
    if (fontKey == "hambaknun")
        return fontFamilyHambaknun();
    if (fontKey == "jua")
        return fontFamilyJua();
    if (fontKey == "dohyeon")
        return fontFamilyDohyeon();
    if (fontKey == "suit")
        return fontFamilySuit();
    if (fontKey == "nalgae")
        return fontFamilyNalgae();
    if (fontKey == "dunggeunmiso")
        return fontFamilyDunggeunmiso();
    if (fontKey == "kkukkukk")
        return fontFamilyKkukkukk();
    if (fontKey == "dunggeunmo")
        return fontFamilyDunggeunmo();
    // The empty key and any unlisted key read as the system font.
    return languageSystem();
}

QString localeLabel(const QString& tag) {
    // The whole tag is compared: "ko-KR" is not "ko" and shows as System.
    if (tag == "ko")
        return AppLocalizations::languageKorean();
    if (tag == "en")
        return AppLocalizations::languageEnglish();
    if (tag == "ja")
        return AppLocalizations::languageJapanese();
    return AppLocalizations::languageSystem();
}

}  // namespace lumaplan
