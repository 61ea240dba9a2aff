#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QToolButton>

#include "ui/calendar/date_picker_dialog.h"
#include "ui/calendar/themed_calendar.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/theme/theme_presets.h"

namespace lumaplan {
namespace {

// Draws one day the way the calendar does.
class DrawnCalendar : public ThemedCalendar {
public:
    using ThemedCalendar::ThemedCalendar;
    QImage day(const QDate& date) const {
        QImage image(48, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        paintCell(&painter, image.rect(), date);
        return image;
    }
};

// The strongest contrast of any pixel against the colour under the text (taken where the text is not:
// a corner, or the middle of the top edge for the picked day's disc).
double inkContrast(const QImage& image, QPoint backgroundAt) {
    const QColor background = image.pixelColor(backgroundAt);
    double best = 1.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, Contrast::ratio(image.pixelColor(x, y), background));
    return best;
}

// The side sheet's and the holiday dialog's date picker, in every preset, light and dark: days that
// can be picked read clearly (Sundays and Saturdays in their colours too), days that cannot are
// dimmed, the picked day reads on its fill, and the month title reads on its bar.
TEST(DatePicker, PickableDaysReadAndTheOthersAreDimmedInEveryTheme) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    for (const ThemePreset& preset : ThemePresets::all()) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(preset.id.toStdString() + (dark ? " dark" : " light"));
            ThemeApplier::apply(
                *app, dark ? buildDarkTheme(std::nullopt, &preset) : buildLightTheme(std::nullopt, &preset));
            DatePickerDialog dialog(QDate(2025, 3, 18), QDate(2025, 3, 14), QDate(2030, 12, 31));
            DrawnCalendar calendar;
            calendar.setDateRange(QDate(2025, 3, 14), QDate(2030, 12, 31));
            calendar.setSelectedDate(QDate(2025, 3, 18));
            const QPoint corner(1, 1);
            double weakest = 21;
            for (const QDate pickable : {QDate(2025, 3, 19), QDate(2025, 3, 16), QDate(2025, 3, 22)}) {
                const double contrast = inkContrast(calendar.day(pickable), corner);
                EXPECT_GE(contrast, Contrast::kBodyText) << pickable.day();
                weakest = std::min(weakest, contrast);
            }
            // Before the range, a Sunday before it, and days of the neighbouring months.
            for (const QDate other :
                 {QDate(2025, 3, 12), QDate(2025, 3, 9), QDate(2025, 2, 25), QDate(2025, 4, 2)}) {
                const double contrast = inkContrast(calendar.day(other), corner);
                EXPECT_LT(contrast, Contrast::kLargeText) << other.toString().toStdString();
                EXPECT_LT(contrast, 0.8 * weakest) << other.toString().toStdString();
            }
            EXPECT_GE(inkContrast(calendar.day(QDate(2025, 3, 18)), QPoint(24, 20 - 12)),
                      Contrast::kBodyText);

            dialog.resize(380, 360);
            dialog.show();
            QApplication::processEvents();
            auto* navigation = dialog.calendar()->findChild<QWidget*>("qt_calendar_navigationbar");
            ASSERT_NE(navigation, nullptr);
            const QImage bar = navigation->grab().toImage();
            EXPECT_GE(inkContrast(bar, QPoint(bar.width() / 2, 1)), Contrast::kBodyText);
        }
    }
    ThemeApplier::apply(*app, buildLightTheme());
}

}  // namespace
}  // namespace lumaplan
