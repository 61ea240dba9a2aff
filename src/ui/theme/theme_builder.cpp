/*
 * Turns a ThemePreset and an optional font choice into a Theme for light or dark. The colour
 * scheme comes either from the preset's fixed surface colours or from three seeded schemes merged
 * into one. Page and card colours follow the same split, with a third case for the preset whose id
 * is "default". Text on fills is black or white, chosen from a luminance estimate and checked
 * against a contrast ratio. Font families get CJK, emoji and symbol fallbacks after the chosen
 * family.
 */
#include "ui/theme/theme_builder.h"

#include <cmath>

#include "ui/theme/contrast.h"
#include "ui/theme/font_catalog.h"
#include "ui/theme/theme_presets.h"

namespace lumaplan {

namespace {

const QColor kNeutralGrey = QColor::fromRgba(0xFF9E9E9E);

double relativeLuminance(const QColor& colour) {
    // WCAG relative luminance: each sRGB channel is linearised before the channels are weighted.
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// A container colour, when the scheme has one, else the plain role.
QColor orFallback(const QColor& colour, const QColor& fallback) {
    return colour.isValid() ? colour : fallback;
}

// The contrast colour of a fill, unless that misses body-text contrast and the other of black and
// white reads better (the estimate misjudges some mid tones, such as mintChoco's light accent).
QColor legibleContrastColor(const QColor& fill) {
    const QColor estimate = ThemeBuilder::contrastColor(fill);
    const QColor other = estimate == QColor(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
    const double estimated = Contrast::ratio(estimate, fill);
    // The estimate is kept when it reaches body-text contrast or reads at least as well as the
    // other; otherwise the other of black and white is used.
    return estimated >= Contrast::kBodyText || estimated >= Contrast::ratio(other, fill) ? estimate : other;
}

}  // namespace

bool ThemeBuilder::isEstimatedDark(const QColor& colour) {
    const double l = relativeLuminance(colour);
    // White has L = 1, giving 1.1025, so it counts as light and gets black text. Black has L = 0,
    // giving 0.0025, so it counts as dark and gets white text.
    return (l + 0.05) * (l + 0.05) <= 0.15;
}

QColor ThemeBuilder::contrastColor(const QColor& colour) {
    return isEstimatedDark(colour) ? QColor(Qt::white) : QColor(Qt::black);
}

ColorScheme ThemeBuilder::_schemeFromPreset(const ThemePreset& preset, bool dark) {
    // A preset with fixed surfaces for this brightness ignores its seeds entirely.
    if (const auto& surfaceColors = preset.surface(dark))
        return _schemeFromSurfaceSpec(*surfaceColors, dark);
    const ThemeSeeds& seeds = preset.seeds(dark);
    ColorScheme scheme = ColorScheme::fromSeed(seeds.primary, dark);
    const ColorScheme secondary = ColorScheme::fromSeed(seeds.secondary, dark);
    const ColorScheme tertiary = ColorScheme::fromSeed(seeds.tertiary, dark);
    // Only the primary roles of the two extra seeds are taken, renamed as secondary and tertiary.
    // Containers missing from a seeded scheme are filled from its plain roles.
    scheme.secondary = secondary.primary;
    scheme.onSecondary = secondary.onPrimary;
    scheme.secondaryContainer = orFallback(secondary.primaryContainer, secondary.primary);
    scheme.onSecondaryContainer = orFallback(secondary.onPrimaryContainer, secondary.onPrimary);
    scheme.tertiary = tertiary.primary;
    scheme.onTertiary = tertiary.onPrimary;
    scheme.tertiaryContainer = orFallback(tertiary.primaryContainer, tertiary.primary);
    scheme.onTertiaryContainer = orFallback(tertiary.onPrimaryContainer, tertiary.onPrimary);
    return scheme;
}

ColorScheme ThemeBuilder::_schemeFromSurfaceSpec(const ThemeSurfaceSpec& surfaceColors, bool dark) {
    // The seeded scheme supplies every role not overwritten below, such as the containers and the
    // tertiary colours.
    ColorScheme scheme = ColorScheme::fromSeed(surfaceColors.accent, dark);
    const QColor onAccent = legibleContrastColor(surfaceColors.accent);
    scheme.primary = surfaceColors.accent;
    scheme.secondary = surfaceColors.accent;
    scheme.onPrimary = onAccent;
    scheme.onSecondary = onAccent;
    scheme.background = surfaceColors.background;
    scheme.onBackground = contrastColor(surfaceColors.background);
    // All nine surface levels get the same colour, so elevated containers look no different from
    // the base surface.
    for (QColor* level :
         {&scheme.surface, &scheme.surfaceVariant, &scheme.surfaceDim, &scheme.surfaceBright,
          &scheme.surfaceContainerLowest, &scheme.surfaceContainerLow, &scheme.surfaceContainer,
          &scheme.surfaceContainerHigh, &scheme.surfaceContainerHighest}) {
        *level = surfaceColors.surface;
    }
    scheme.onSurface = contrastColor(surfaceColors.surface);
    // Greyed, but never below body-text contrast on the surface.
    scheme.onSurfaceVariant =
        Contrast::legibleOn(lerpColor(scheme.onSurface, kNeutralGrey, 0.30), surfaceColors.surface);
    scheme.surfaceTint = surfaceColors.accent;
    return scheme;
}

QStringList ThemeBuilder::fontFamiliesFor(const QString& family, QLocale::Language language) {
    // The CJK faces of Linux, Windows and macOS; absent ones are passed over when text is drawn.
    static const QStringList korean = {"Noto Sans CJK KR", "Noto Sans KR",        "Source Han Sans K",
                                       "Malgun Gothic",    "Apple SD Gothic Neo", "NanumGothic"};
    static const QStringList japanese = {"Noto Sans CJK JP", "Noto Sans JP", "Source Han Sans",
                                         "Yu Gothic UI",     "Meiryo UI",    "Hiragino Sans"};
    static const QStringList emoji = {"Noto Color Emoji", "Segoe UI Emoji", "Apple Color Emoji"};
    static const QStringList symbols = {"Segoe UI Symbol", "Noto Sans", "DejaVu Sans"};
    QStringList families;
    // An empty family adds nothing, which leaves the system font in front of the fallbacks.
    if (!family.isEmpty())
        families << family;
    // Han characters take the forms of the interface's language.
    if (language == QLocale::Japanese)
        families << japanese << korean;
    else
        families << korean << japanese;
    families << emoji << symbols;
    // removeDuplicates keeps the first occurrence. A chosen family such as "Noto Sans KR"
    // therefore stays in front, and its later copy in the Korean list is dropped.
    families.removeDuplicates();
    return families;
}

Theme ThemeBuilder::_buildTheme(const std::optional<QString>& fontFamily, const ThemePreset& preset,
                                bool dark) {
    Theme theme;
    theme.presetId = preset.id;
    theme.scheme = _schemeFromPreset(preset, dark);
    const ColorScheme& s = theme.scheme;
    const auto& surfaceColors = preset.surface(dark);
    const QColor tint = orFallback(s.primaryContainer, s.primary);
    // With fixed colours, the page and card use them directly. The "default" preset uses its plain
    // surface for both. Any other preset blends the surface toward the primary container: 0.35 for
    // the page and 0.18 for the card in light, and 0.18 and 0.10 in dark.
    if (surfaceColors) {
        theme.pageBackground = surfaceColors->background;
        theme.cardColor = surfaceColors->surface;
    } else if (preset.id == "default") {
        theme.pageBackground = s.surface;
        theme.cardColor = s.surface;
    } else {
        theme.pageBackground = lerpColor(s.surface, tint, dark ? 0.18 : 0.35);
        theme.cardColor = lerpColor(s.surface, tint, dark ? 0.10 : 0.18);
    }
    theme.extraColors = preset.extraColors(dark);
    // A missing font choice, and one that normalises to an empty key, both give an empty family,
    // which keeps the system font.
    const QString key = FontCatalog::normalize(fontFamily.value_or(QString()));
    theme.fontFamily = key.isEmpty() ? QString() : FontCatalog::familyFor(key);
    // Reads the default locale's language at build time, so Han character forms follow the
    // interface language in force then.
    theme.fontFamilies = fontFamiliesFor(theme.fontFamily, QLocale().language());
    return theme;
}

Theme buildLightTheme(const std::optional<QString>& fontFamily, const ThemePreset* preset) {
    // A null preset falls back to ThemePresets::defaultPreset(); buildDarkTheme below does the
    // same with dark set.
    return ThemeBuilder::_buildTheme(fontFamily, preset ? *preset : ThemePresets::defaultPreset(), false);
}

Theme buildDarkTheme(const std::optional<QString>& fontFamily, const ThemePreset* preset) {
    return ThemeBuilder::_buildTheme(fontFamily, preset ? *preset : ThemePresets::defaultPreset(), true);
}

}  // namespace lumaplan
