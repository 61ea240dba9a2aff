#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QStringList>

#include "ui/theme/color_scheme.h"
#include "ui/theme/custom_colors.h"

namespace lumaplan {

// Corner radii and inner spacing of the themed components, in device-independent pixels.
struct ThemeMetrics {
    int buttonRadius = 14;
    int cardRadius = 14;
    int dialogRadius = 16;
    int textFieldRadius = 12;
    int iconButtonRadius = 10;
    double textFieldBorderWidth = 1.0;
    double textFieldFocusBorderWidth = 1.4;
    // Across, then down.
    int buttonPaddingX = 14;
    int buttonPaddingY = 12;
    int textButtonPaddingX = 10;
    int textButtonPaddingY = 12;
    // Dense text fields.
    int textFieldPaddingX = 12;
    int textFieldPaddingY = 8;
    int iconButtonPadding = 6;
};

// The complete look of one brightness: what the style, the palette and the style sheet are made of.
struct Theme {
    QString presetId;
    ColorScheme scheme;
    QColor pageBackground;
    QColor cardColor;
    CustomColors extraColors;
    // The user's font family (a catalogue key resolved to the loaded family), or empty for the system font.
    QString fontFamily;
    // The families text is drawn with, first choice first, then the system's CJK and colour emoji
    // families, so that every character is drawn by some font.
    QStringList fontFamilies;
    ThemeMetrics metrics;

    bool isDark() const { return scheme.dark; }
};

}  // namespace lumaplan
