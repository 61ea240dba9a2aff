/*
 * Measures and repairs the legibility of colours. A translucent colour is first flattened onto its
 * base by alpha blending, then compared by relative luminance through HctColor.
 */
#include "ui/theme/contrast.h"

#include "ui/theme/custom_colors.h"
#include "ui/theme/hct_color.h"

namespace lumaplan {

namespace Contrast {

double ratio(const QColor& foreground, const QColor& background) {
    const QColor opaqueBackground = background.toRgb();
    const QColor laid = laidOver(foreground.toRgb(), opaqueBackground);
    // QColor::rgb() is opaque, so only the background's red, green and blue count, never its
    // alpha.
    return HctColor::contrastRatio(laid.rgb(), opaqueBackground.rgb());
}

QColor laidOver(const QColor& fill, const QColor& base) {
    const QColor opaqueBase = base.toRgb();
    const double a = fill.alphaF();
    // A plain alpha blend per channel; for example, red at alpha 0.5 over white gives (1, 0.5,
    // 0.5), fully opaque.
    return QColor::fromRgbF(float(fill.redF() * a + opaqueBase.redF() * (1 - a)),
                            float(fill.greenF() * a + opaqueBase.greenF() * (1 - a)),
                            float(fill.blueF() * a + opaqueBase.blueF() * (1 - a)));
}

QColor legibleOn(const QColor& colour, const QColor& background, double minimum) {
    const bool lightBackground = ratio(Qt::black, background) >= ratio(Qt::white, background);
    const QColor target = lightBackground ? QColor(Qt::black) : QColor(Qt::white);
    QColor result = colour;
    // At most 40 steps of 1/40 each toward black or white. Step 40 is the target itself, and it is
    // returned even when it still misses the minimum.
    for (int step = 1; step <= 40 && ratio(result, background) < minimum; ++step)
        result = lerpColor(colour, target, step / 40.0);
    return result;
}

}  // namespace Contrast

}  // namespace lumaplan
