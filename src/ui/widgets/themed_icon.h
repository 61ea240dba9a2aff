#pragma once

#include <QColor>

#include "ui/widgets/painted_icon.h"

class QAbstractButton;
class QLabel;

namespace lumaplan {

struct Theme;

// The colours of the theme a line icon is drawn in.
enum class IconRole { OnSurface, OnSurfaceVariant, Primary, Secondary, Error, OnPrimary };

// Line icons in a colour of the theme in force that follow the theme while the program runs: the
// button's icon (or the label's picture) is drawn again in the new colour as soon as another theme is
// applied, light to dark and back, in whichever window. Setting a widget's icon again replaces what
// it follows; a widget given a fixed icon afterwards (setIcon, setPixmap) keeps following the theme
// until set(…) or forget() is called for it. UI thread only.
class ThemedIcon {
public:
    static void set(QAbstractButton* button, IconKind kind, IconRole role, int size = 20);
    static void set(QLabel* label, IconKind kind, IconRole role, int size = 20);
    // The widget keeps what it shows and no longer follows the theme.
    static void forget(QWidget* widget);

    static QColor colourOf(IconRole role, const Theme& theme);
};

}  // namespace lumaplan
