/*
 * Checks that ThemeService stores the mode as a lowercase name under theme_mode. On reading, only
 * the exact names light, dark and system map to their modes. A differently cased name, an empty
 * string or an integer value reads as System.
 */
#include "ui/theme/theme_service.h"

#include <gtest/gtest.h>

#include "storage/preferences.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

TEST(ThemeService, StoresTheModeByNameAndReadsAnythingElseAsSystem) {
    testing::TempDir dir;
    Preferences prefs(dir / "preferences.json");
    ThemeService themes(prefs);
    EXPECT_EQ(themes.loadThemeMode(), ThemeMode::System);
    themes.saveThemeMode(ThemeMode::Dark);
    EXPECT_EQ(prefs.getString("theme_mode"), "dark");
    EXPECT_EQ(ThemeService(prefs).loadThemeMode(), ThemeMode::Dark);

    const std::pair<const char*, ThemeMode> stored[] = {
        {"light", ThemeMode::Light}, {"dark", ThemeMode::Dark}, {"system", ThemeMode::System},
        {"Dark", ThemeMode::System}, {"", ThemeMode::System},
    };
    for (const auto& [text, mode] : stored) {
        prefs.setString("theme_mode", text);
        EXPECT_EQ(themes.loadThemeMode(), mode) << text;
    }
    prefs.setInt("theme_mode", 2);
    EXPECT_EQ(themes.loadThemeMode(), ThemeMode::System);
    // themeModeFromName("sepia") gives a mode that is saved as "system".
    themes.saveThemeMode(themeModeFromName("sepia"));
    EXPECT_EQ(prefs.getString("theme_mode"), "system");
}

}  // namespace
}  // namespace lumaplan
