/*
 * Returns the theme painted widgets use, or a light theme built once, and scales colour alpha.
 */
#include "ui/widgets/theme_access.h"

#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"

namespace lumaplan {

const Theme& activeTheme() {
    if (const Theme* theme = ThemeApplier::current())
        return *theme;
    static const Theme fallback = buildLightTheme();
    return fallback;
}

QColor withOpacity(const QColor& colour, double opacity) {
    QColor result = colour;
    // Multiplies the existing alpha: alpha 0.5 at opacity 0.38 ends at 0.19.
    result.setAlphaF(colour.alphaF() * opacity);
    return result;
}

}  // namespace lumaplan
