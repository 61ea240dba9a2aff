#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "ui/calendar/month_grid.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_style_sheet.h"

namespace lumaplan {
namespace {

// The text scale reaches every text: the application font (body text), the style sheet's roles, a
// widget given a size of its own, the fonts of painted views, and the rows that hold text; it changes
// live and never compounds.
TEST(TextScale, ReachesEveryTextAndChangesLive) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* body = new QLabel("본문 body", &window);
    auto* title = new QLabel("제목", &window);
    title->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    auto* ownSize = new QLabel("own", &window);
    ThemeFonts::setTextSize(ownSize, 15);
    auto* grid = new MonthGrid(&window);
    for (QWidget* widget : {static_cast<QWidget*>(body), static_cast<QWidget*>(title),
                            static_cast<QWidget*>(ownSize), static_cast<QWidget*>(grid)})
        layout->addWidget(widget);
    window.resize(800, 700);
    window.show();

    struct Sizes {
        int body, title, own, painted, appPoints10, row, lines;
    };
    const auto measure = [&] {
        QApplication::processEvents();
        return Sizes{body->fontInfo().pixelSize(),
                     title->fontInfo().pixelSize(),
                     ownSize->fontInfo().pixelSize(),
                     ThemeFonts::sized(grid->font(), 14).pixelSize(),
                     int(std::lround(QApplication::font().pointSizeF() * 10)),
                     ThemeFonts::grow(48),
                     grid->linesPerCell()};
    };
    ThemeApplier::apply(*app, buildLightTheme(), 1.0);
    const Sizes normal = measure();
    ThemeApplier::apply(*app, buildLightTheme(), 1.5);
    const Sizes large = measure();
    EXPECT_NEAR(large.body, normal.body * 1.5, 1.0);
    EXPECT_NEAR(large.title, normal.title * 1.5, 1.0);
    EXPECT_EQ(large.own, 23);
    EXPECT_EQ(large.painted, 21);
    EXPECT_NEAR(large.appPoints10, normal.appPoints10 * 1.5, 1.0);
    EXPECT_EQ(large.row, 72);
    EXPECT_LT(large.lines, normal.lines);  // the same cell holds fewer, larger lines

    ThemeApplier::apply(*app, buildLightTheme(), 1.5);  // again: nothing compounds
    EXPECT_EQ(measure().body, large.body);
    ThemeApplier::apply(*app, buildLightTheme(), 1.0);
    const Sizes back = measure();
    EXPECT_EQ(back.body, normal.body);
    EXPECT_EQ(back.own, 15);
    EXPECT_EQ(back.appPoints10, normal.appPoints10);
}

}  // namespace
}  // namespace lumaplan
