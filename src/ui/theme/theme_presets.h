#pragma once

#include <QString>
#include <vector>

#include "ui/theme/theme_preset.h"

namespace lumaplan {

// The table of theme presets, in the order the appearance page lists them: "default", "sakura",
// "sunset", "nightSky", "lavender", "soda", "mintChoco".
class ThemePresets {
public:
    static const std::vector<ThemePreset>& all();
    // The preset whose id equals id trimmed of white space (case matters); "default" otherwise.
    static const ThemePreset& byId(const QString& id);
    static const ThemePreset& defaultPreset();
};

}  // namespace lumaplan
