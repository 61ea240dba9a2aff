/*
 * Turns a memo's colour text into a QColor, falling back to the active theme's primary colour.
 */
#include "ui/calendar/calendar_colors.h"

#include "core/records/color_category.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

QColor memoColor(const QString& text) {
    if (const auto argb = ColorCategory::readMemoColor(text.toStdString()))
        return QColor::fromRgba(static_cast<QRgb>(*argb));
    return activeTheme().scheme.primary;
}

}  // namespace lumaplan
