#include "ui/app/app_look.h"

#include <QApplication>
#include <QWidget>
#include <optional>

#include "ui/l10n/translation_installer.h"
#include "ui/theme/system_color_scheme.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/theme/theme_presets.h"
#include "ui/widgets/cross_fade.h"

namespace lumaplan {

namespace {

// The parts of the preferences that change the look (the update time does not).
bool sameTheme(const UiPrefs& a, const UiPrefs& b) {
    return a.fontFamily == b.fontFamily && a.themePresetId == b.themePresetId && a.textScale == b.textScale;
}

}  // namespace

AppLook::AppLook(QWidget& host, ThemeMode mode, std::function<bool()> systemPrefersDark)
    : m_host(host), m_mode(mode), m_systemPrefersDark(std::move(systemPrefersDark)) {}

bool AppLook::isDark() const {
    if (m_mode == ThemeMode::System)
        return m_systemPrefersDark && m_systemPrefersDark();
    return m_mode == ThemeMode::Dark;
}

void AppLook::setThemeMode(ThemeMode mode) {
    m_mode = mode;
    applyTheme();
}

void AppLook::followSystemScheme(SystemColorScheme& scheme) {
    QObject::connect(&scheme, &SystemColorScheme::changed, &m_host, [this] {
        if (m_mode == ThemeMode::System)
            applyTheme();
    });
}

void AppLook::setPrefs(const UiPrefs& next) {
    const bool first = !m_prefsApplied;
    const bool languageChanged = first || next.localeTag != m_prefs.localeTag;
    const bool themeChanged = first || !sameTheme(next, m_prefs);
    m_prefs = next;
    m_prefsApplied = true;
    if (languageChanged)
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
            m_language = TranslationInstaller::install(*app, QString::fromStdString(m_prefs.localeTag));
    // The language orders the CJK fonts of the theme too.
    if (themeChanged || languageChanged)
        applyTheme();
}

void AppLook::applyTheme() {
    const QString family = QString::fromStdString(m_prefs.fontFamily).trimmed();
    const std::optional<QString> fontFamily =
        family.isEmpty() ? std::nullopt : std::optional<QString>(family);
    const ThemePreset& preset = ThemePresets::byId(QString::fromStdString(m_prefs.themePresetId));
    const bool dark = isDark();
    const Theme theme = dark ? buildDarkTheme(fontFamily, &preset) : buildLightTheme(fontFamily, &preset);
    // The text scale is a fixed factor of every font size the theme sets, in place of the system's.
    const double scale = m_prefs.textScale > 0 ? m_prefs.textScale : 1.0;
    const QString look =
        QStringLiteral("%1|%2|%3|%4").arg(dark).arg(theme.presetId, theme.fontFamilies.join(',')).arg(scale);
    if (look == m_appliedLook)
        return;
    // A change of look on screen blends into the new one.
    if (!m_appliedLook.isEmpty())
        CrossFade::start(m_host.window(), kThemeChangeMs);
    m_appliedLook = look;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        ThemeApplier::apply(*app, theme, scale);
    // Painted parts read the theme when they paint: repaint them.
    for (QWidget* widget : m_host.findChildren<QWidget*>())
        widget->update();
}

}  // namespace lumaplan
