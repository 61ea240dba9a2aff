#pragma once

#include <QVariant>
#include <QVariantAnimation>

namespace lumaplan {

// Runs `animation` again from `from` (where the animated value is now) to `to`, so that a change of
// direction half way goes back from where it got to instead of jumping.
inline void animateFromTo(QVariantAnimation& animation, const QVariant& from, const QVariant& to) {
    animation.stop();
    animation.setStartValue(from);
    animation.setEndValue(to);
    animation.start();
}

}  // namespace lumaplan
