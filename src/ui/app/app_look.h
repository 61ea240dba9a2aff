#pragma once

#include <QString>
#include <functional>

#include "planner/ui_prefs.h"
#include "ui/theme/theme_service.h"

class QWidget;

namespace lumaplan {

class SystemColorScheme;

// The look of a window's application: the light or dark theme built from the interface preferences
// (font family, theme preset) for the theme mode, the text scale of every text and the language. Both
// windows keep theirs with one of these. Only what changed is redone: a new look blends in over
// kThemeChangeMs on screen, a new language retranslates every open widget. UI thread only.
class AppLook {
public:
    // How long a change of theme (mode, preset, font or text scale) blends into the new look.
    static constexpr int kThemeChangeMs = 200;

    // `host` is the window's root widget (what the blend covers); `systemPrefersDark` gives the
    // system's brightness for the system mode (light when empty).
    AppLook(QWidget& host, ThemeMode mode, std::function<bool()> systemPrefersDark);

    ThemeMode themeMode() const { return m_mode; }
    void setThemeMode(ThemeMode mode);
    // In the system mode a change of the desktop's colour scheme re-themes the window at once (the
    // brightness itself is still what `systemPrefersDark` answers).
    void followSystemScheme(SystemColorScheme& scheme);
    // The preferences to show; nothing is redone when they look as the ones in force.
    void setPrefs(const UiPrefs& prefs);

    const UiPrefs& prefs() const { return m_prefs; }
    // The brightness in force: the mode's, or the system's for the system mode.
    bool isDark() const;
    // The language in force (after the first setPrefs).
    const QString& language() const { return m_language; }

private:
    void applyTheme();

    QWidget& m_host;
    ThemeMode m_mode;
    std::function<bool()> m_systemPrefersDark;
    UiPrefs m_prefs;
    bool m_prefsApplied = false;
    // What the theme applied last was made of (brightness, preset, font, scale); empty before the first.
    QString m_appliedLook;
    QString m_language;
};

}  // namespace lumaplan
