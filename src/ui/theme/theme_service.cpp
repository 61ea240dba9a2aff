/*
 * Converts ThemeMode to and from its stored text, and reads or writes that text through
 * Preferences under LocalScope::kThemeMode. Unknown text, a missing value or a type error while
 * reading all yield System.
 */
#include "ui/theme/theme_service.h"

#include "core/log.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

std::string themeModeName(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::Light: return "light";
        case ThemeMode::Dark: return "dark";
        case ThemeMode::System: break;
    }
    return "system";
}

ThemeMode themeModeFromName(const std::string& name) {
    if (name == "light") return ThemeMode::Light;
    if (name == "dark") return ThemeMode::Dark;
    return ThemeMode::System;
}

ThemeService::ThemeService(Preferences& preferences) : m_preferences(preferences) {}

// A missing value becomes "" through value_or, which maps to System. Only PreferenceTypeError is
// caught here; any other exception propagates to the caller.
ThemeMode ThemeService::loadThemeMode() {
    try {
        return themeModeFromName(m_preferences.getString(LocalScope::kThemeMode).value_or(""));
    } catch (const PreferenceTypeError& e) {
        logLine(std::string("[ThemeService] Unreadable theme mode: ") + e.what());
        return ThemeMode::System;
    }
}

void ThemeService::saveThemeMode(ThemeMode mode) { m_preferences.setString(LocalScope::kThemeMode, themeModeName(mode)); }

}  // namespace lumaplan
