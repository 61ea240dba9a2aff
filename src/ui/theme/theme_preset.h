#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "ui/theme/custom_colors.h"
#include "ui/theme/theme_surface_spec.h"

namespace lumaplan {

// The three seed colours of one brightness.
struct ThemeSeeds {
    QColor primary;
    QColor secondary;
    QColor tertiary;
};

// A named colour palette the user can choose. The id is what the interface preferences store; the
// name is the Korean label, shown only where no localized label is available.
struct ThemePreset {
    QString id;
    QString name;
    ThemeSeeds lightSeeds;
    ThemeSeeds darkSeeds;
    std::vector<QColor> previewColors;
    std::optional<ThemeSurfaceSpec> lightSurface;
    std::optional<ThemeSurfaceSpec> darkSurface;
    CustomColors lightExtraColors;
    CustomColors darkExtraColors;

    const ThemeSeeds& seeds(bool dark) const { return dark ? darkSeeds : lightSeeds; }
    const std::optional<ThemeSurfaceSpec>& surface(bool dark) const {
        return dark ? darkSurface : lightSurface;
    }
    const CustomColors& extraColors(bool dark) const { return dark ? darkExtraColors : lightExtraColors; }
};

}  // namespace lumaplan
