#pragma once

#include <QLocale>
#include <QString>
#include <optional>

#include "ui/theme/color_scheme.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_preset.h"
#include "ui/theme/theme_surface_spec.h"

namespace lumaplan {

// Builds light and dark themes from a preset and the user's font family.
class ThemeBuilder {
public:
    // The scheme of a preset for one brightness: the surface rule when the preset fixes its surfaces,
    // otherwise the seeded scheme of the primary seed with secondary and tertiary roles taken from the
    // seeded schemes of the other two seeds.
    static ColorScheme _schemeFromPreset(const ThemePreset& preset, bool dark);
    // The seeded scheme of the accent with primary, secondary, background and every surface level
    // replaced by the specification's colours and the on-colours by their contrast colours.
    static ColorScheme _schemeFromSurfaceSpec(const ThemeSurfaceSpec& surfaceColors, bool dark);
    static Theme _buildTheme(const std::optional<QString>& fontFamily, const ThemePreset& preset, bool dark);

    // White for a colour estimated dark, black otherwise.
    static QColor contrastColor(const QColor& colour);
    // Relative luminance estimate: dark when (L + 0.05)² is at most 0.15.
    static bool isEstimatedDark(const QColor& colour);
    // Families to draw text with, so that every character is drawn by some font: the chosen one first,
    // then the system's CJK families (those of the interface's language first, for the forms of Han
    // characters), then the colour emoji fonts, then symbol fonts.
    static QStringList fontFamiliesFor(const QString& family, QLocale::Language language = QLocale::Korean);
};

// The complete theme for one brightness; no font family keeps the system font, no preset is "default".
Theme buildLightTheme(const std::optional<QString>& fontFamily = std::nullopt,
                      const ThemePreset* preset = nullptr);
Theme buildDarkTheme(const std::optional<QString>& fontFamily = std::nullopt,
                     const ThemePreset* preset = nullptr);

}  // namespace lumaplan
