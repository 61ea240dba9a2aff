// The tick of a checked box, drawn from the style sheet's picture in the accent's contrast colour.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QSet>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>

#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/theme/theme_presets.h"
#include "ui/theme/theme_style_sheet.h"

namespace lumaplan {
namespace {

// Pixels of the box's indicator within a small distance of the colour.
int pixelsNear(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <
                60)
                ++count;
        }
    return count;
}

// Every preset in both brightnesses (so both tick colours): the checked box shows the tick over its
// accent fill.
TEST(CheckMark, ACheckedBoxShowsItsTickInTheAccentsContrastColour) {
    QSet<QRgb> tickColours;
    for (const ThemePreset& preset : ThemePresets::all()) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(preset.id.toStdString() + (dark ? " dark" : " light"));
            const Theme theme =
                dark ? buildDarkTheme(std::nullopt, &preset) : buildLightTheme(std::nullopt, &preset);
            const QColor tick = ThemeBuilder::contrastColor(ThemeStyleSheet::accentText(theme));
            tickColours.insert(tick.rgb());
            QWidget root;
            ThemeApplier::applyTo(root, theme, 1.0);
            auto* layout = new QVBoxLayout(&root);
            auto* box = new QCheckBox(&root);
            layout->addWidget(box);
            root.resize(60, 40);
            root.show();
            QStyleOptionButton option;
            option.initFrom(box);
            const QRect indicator = box->style()
                                        ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                        .adjusted(3, 3, -3, -3);
            box->setChecked(true);
            EXPECT_GE(pixelsNear(box->grab().toImage(), indicator, tick), 6);
        }
    }
    EXPECT_EQ(tickColours, (QSet<QRgb>{QColor(Qt::white).rgb(), QColor(Qt::black).rgb()}));
}

}  // namespace
}  // namespace lumaplan
