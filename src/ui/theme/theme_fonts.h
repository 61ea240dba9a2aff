#pragma once

#include <QFont>

class QWidget;

namespace lumaplan {

// Text sizes under the user's text scale. Screens name the size a text has at scale 1 (its design
// size in pixels); what is drawn is that size times the scale in force, so that the scale reaches
// every text: the application font, the style sheet's roles, fonts set on single widgets and the
// fonts of painted views. ThemeApplier sets the scale; a change resizes every open widget.
class ThemeFonts {
public:
    static double scale();
    static void setScale(double scale);

    // A design size in pixels at the scale in force (at least 1).
    static int px(double designPixels);
    // A length that grows with the text (a row holding text), never below its design length.
    static int grow(int designLength);
    // The base font at a design size (and weight, when given).
    static QFont sized(const QFont& base, double designPixels, int weight = -1);
    // Gives the widget its font at a design size, and again at the new scale whenever it changes.
    static void setTextSize(QWidget* widget, double designPixels, int weight = -1);
    // Applies the scale in force to every widget given a design size.
    static void refreshWidgets();
};

}  // namespace lumaplan
