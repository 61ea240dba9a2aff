#include "ui/theme/contrast.h"

#include "ui/theme/custom_colors.h"
#include "ui/theme/hct_color.h"

namespace lumaplan {

namespace Contrast {

double ratio(const QColor& foreground, const QColor& background) {
    const QColor opaqueBackground = background.toRgb();
    QColor laid = foreground.toRgb();
    if (laid.alphaF() < 1.0) {
        const double a = laid.alphaF();
        laid = QColor::fromRgbF(float(laid.redF() * a + opaqueBackground.redF() * (1 - a)),
                                float(laid.greenF() * a + opaqueBackground.greenF() * (1 - a)),
                                float(laid.blueF() * a + opaqueBackground.blueF() * (1 - a)));
    }
    return HctColor::contrastRatio(laid.rgb(), opaqueBackground.rgb());
}

QColor legibleOn(const QColor& colour, const QColor& background, double minimum) {
    const bool lightBackground = ratio(Qt::black, background) >= ratio(Qt::white, background);
    const QColor target = lightBackground ? QColor(Qt::black) : QColor(Qt::white);
    QColor result = colour;
    for (int step = 1; step <= 40 && ratio(result, background) < minimum; ++step)
        result = lerpColor(colour, target, step / 40.0);
    return result;
}

}  // namespace Contrast

}  // namespace lumaplan
