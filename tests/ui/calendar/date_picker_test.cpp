#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>

#include "ui/calendar/date_picker_dialog.h"
#include "ui/calendar/themed_calendar.h"
#include "ui/l10n/translation_installer.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/theme/theme_presets.h"
#include "ui/theme/theme_style_sheet.h"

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

// The picker's window has a title of its own in the user's language, not the program's name.
TEST(DatePicker, TheWindowIsTitledInTheUsersLanguage) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    DatePickerDialog open(QDate(2025, 3, 18), QDate(2025, 3, 14), QDate(2030, 12, 31));
    for (const auto& [language, title] :
         {std::pair{"en", "Select date"}, std::pair{"ko", "날짜 선택"}, std::pair{"ja", "日付を選択"}}) {
        ASSERT_TRUE(TranslationInstaller::installLanguage(*app, language));
        QApplication::processEvents();  // the change of language reaches the open picker
        DatePickerDialog dialog(QDate(2025, 3, 18), QDate(2025, 3, 14), QDate(2030, 12, 31));
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(title)) << language;
        EXPECT_EQ(open.windowTitle(), QString::fromUtf8(title)) << language << " (open while it changed)";
    }
    TranslationInstaller::installLanguage(*app, "en");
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

// One rule for whatever is selected: a list's selected row and the date picker's picked day wear the
// fill of the calendar's selected day, in every preset, light and dark.
TEST(DatePicker, ThePickedDayAndASelectedRowWearTheSelectedDaysFill) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };
    for (const ThemePreset& preset : ThemePresets::all()) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(preset.id.toStdString() + (dark ? " dark" : " light"));
            const Theme theme =
                dark ? buildDarkTheme(std::nullopt, &preset) : buildLightTheme(std::nullopt, &preset);
            ThemeApplier::apply(*app, theme);
            const QColor fill = ThemeStyleSheet::selectionFill(theme);

            DrawnCalendar calendar;
            calendar.setSelectedDate(QDate(2025, 3, 18));
            const QColor disc = calendar.day(QDate(2025, 3, 18)).pixelColor(24, 20 - 14);
            EXPECT_TRUE(near(disc, Contrast::laidOver(fill, theme.cardColor))) << disc.name().toStdString();

            QListWidget list;
            list.addItems({QStringLiteral("가"), QStringLiteral("나")});
            list.resize(240, 120);
            list.setCurrentRow(0);
            list.show();
            QApplication::processEvents();
            // The list is transparent: drawn on the card, as in the dialogs.
            QImage rows(list.size(), QImage::Format_ARGB32);
            rows.fill(theme.cardColor);
            list.render(&rows);
            const QRect selected = list.visualItemRect(list.item(0));
            const QRect other = list.visualItemRect(list.item(1));
            const QPoint inSelected(selected.right() - 12, selected.center().y());
            const QColor under = rows.pixelColor(
                list.viewport()->mapTo(&list, QPoint(other.right() - 12, other.center().y())));
            const QColor row = rows.pixelColor(list.viewport()->mapTo(&list, inSelected));
            EXPECT_TRUE(near(row, Contrast::laidOver(fill, under)))
                << row.name().toStdString() << " over " << under.name().toStdString();
        }
    }
}

}  // namespace
}  // namespace lumaplan
