#pragma once

#include <string>

namespace lumaplan {

class Preferences;

enum class ThemeMode { System, Light, Dark };

// "system", "light" or "dark".
std::string themeModeName(ThemeMode mode);
// "light" and "dark" select those modes; any other text (or none) the system's.
ThemeMode themeModeFromName(const std::string& name);

// Keeps the chosen theme mode under the unscoped preference "theme_mode".
class ThemeService {
public:
    explicit ThemeService(Preferences& preferences);

    // The stored mode; anything unreadable gives the system's mode.
    ThemeMode loadThemeMode();
    void saveThemeMode(ThemeMode mode);

private:
    Preferences& m_preferences;
};

}  // namespace lumaplan
