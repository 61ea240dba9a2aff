#pragma once

#include <QColor>

namespace lumaplan {

// The named colour roles of one brightness, as the components read them.
struct ColorScheme {
    bool dark = false;

    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor inversePrimary;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor background;
    QColor onBackground;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor surfaceDim;
    QColor surfaceBright;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;
    QColor surfaceTint;

    // The standard tonal derivation from one seed colour: the seed's hue at chroma 36 for primary,
    // 16 for secondary, hue + 60° at 24 for tertiary, 6 and 8 for the neutrals; tones 40/100/90/10
    // for the accent roles in light, 80/20/30/90 in dark, and the surface ladder of each brightness.
    static ColorScheme fromSeed(const QColor& seed, bool dark);
};

}  // namespace lumaplan
