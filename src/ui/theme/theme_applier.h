#pragma once

#include "ui/theme/theme.h"

class QApplication;
class QWidget;

namespace lumaplan {

// Puts a theme into effect while the program runs: the application style (installed once), the
// palette, the font families and the style sheet. Applying another theme later restyles every open
// widget at once; nothing needs a restart.
class ThemeApplier {
public:
    static void apply(QApplication& app, const Theme& theme, double textScale = 1.0);
    // Only a subtree (a window of its own look, or a preview): palette, font and style sheet.
    static void applyTo(QWidget& root, const Theme& theme, double textScale = 1.0);
    // The theme last applied to the application, if any.
    static const Theme* current();
};

}  // namespace lumaplan
