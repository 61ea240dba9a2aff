/*
 * Builds every colour role of one brightness from a seed. The seed's hue is read through HctColor,
 * and tonal palettes of fixed chroma are made at that hue: tertiary is turned 60°, and error has
 * its own fixed hue. Each role then takes one tone of one palette, the light tone or the dark one
 * according to the flag. Only the seed's hue is used; its chroma and tone never reach the result.
 */
#include "ui/theme/color_scheme.h"

#include "ui/theme/hct_color.h"
#include "ui/theme/tonal_palette.h"

namespace lumaplan {

ColorScheme ColorScheme::fromSeed(const QColor& seed, bool dark) {
    const HctColor source = HctColor::fromArgb(seed.rgb());
    const double hue = source.hue();
    const TonalPalette primary(hue, 36.0);
    const TonalPalette secondary(hue, 16.0);
    const TonalPalette tertiary(hue + 60.0, 24.0);
    const TonalPalette neutral(hue, 6.0);
    const TonalPalette neutralVariant(hue, 8.0);
    // The error palette does not depend on the seed: every scheme gets hue 25 at chroma 84.
    const TonalPalette error(25.0, 84.0);

    // Light and dark tones of each role.
    auto t = [dark](int light, int darkTone) { return dark ? darkTone : light; };
    auto c = [](const TonalPalette& palette, int tone) { return QColor::fromRgb(palette.tone(tone)); };

    ColorScheme s;
    s.dark = dark;
    s.primary = c(primary, t(40, 80));
    s.onPrimary = c(primary, t(100, 20));
    s.primaryContainer = c(primary, t(90, 30));
    s.onPrimaryContainer = c(primary, t(10, 90));
    s.inversePrimary = c(primary, t(80, 40));
    s.secondary = c(secondary, t(40, 80));
    s.onSecondary = c(secondary, t(100, 20));
    s.secondaryContainer = c(secondary, t(90, 30));
    s.onSecondaryContainer = c(secondary, t(10, 90));
    s.tertiary = c(tertiary, t(40, 80));
    s.onTertiary = c(tertiary, t(100, 20));
    s.tertiaryContainer = c(tertiary, t(90, 30));
    s.onTertiaryContainer = c(tertiary, t(10, 90));
    s.error = c(error, t(40, 80));
    s.onError = c(error, t(100, 20));
    s.errorContainer = c(error, t(90, 30));
    s.onErrorContainer = c(error, t(10, 90));
    s.surface = c(neutral, t(98, 6));
    s.onSurface = c(neutral, t(10, 90));
    // Background and its text colour are copies of the surface pair, not palette tones of their
    // own.
    s.background = s.surface;
    s.onBackground = s.onSurface;
    s.surfaceVariant = c(neutralVariant, t(90, 30));
    s.onSurfaceVariant = c(neutralVariant, t(30, 80));
    s.surfaceDim = c(neutral, t(87, 6));
    s.surfaceBright = c(neutral, t(98, 24));
    s.surfaceContainerLowest = c(neutral, t(100, 4));
    s.surfaceContainerLow = c(neutral, t(96, 10));
    s.surfaceContainer = c(neutral, t(94, 12));
    s.surfaceContainerHigh = c(neutral, t(92, 17));
    s.surfaceContainerHighest = c(neutral, t(90, 22));
    s.inverseSurface = c(neutral, t(20, 90));
    s.onInverseSurface = c(neutral, t(95, 20));
    s.outline = c(neutralVariant, t(50, 60));
    s.outlineVariant = c(neutralVariant, t(80, 30));
    // Shadow and scrim take tone 0 of the neutral palette in both brightnesses.
    s.shadow = c(neutral, 0);
    s.scrim = c(neutral, 0);
    // surfaceTint is copied from primary, so the two are equal in every scheme built here.
    s.surfaceTint = s.primary;
    return s;
}

}  // namespace lumaplan
