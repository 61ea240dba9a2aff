/*
 * Tests the to-do panel's body transitions and how the panel reacts to theme switches. After each
 * body change the test checks whether a cross-fade runs over the body and how long it lasts. It
 * then forces the fade to its end, so the next step starts with no fade running. The theme test
 * samples the weekly button's icon colour and the empty-day label's style sheet after each
 * ThemeApplier::apply.
 */
#include "ui/app/home/todo_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QToolButton>

#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/widgets/cross_fade.h"

namespace lumaplan {
namespace {

// Builds a to-do whose title repeats its id.
Todo todo(const std::string& id) {
    Todo t;
    t.id = id;
    t.title = id;
    return t;
}

// The body moves between the loading line, the list and the empty-day text with a 300 ms cross-fade;
// a change that leaves the body as it is starts none.
TEST(TodoPanelBody, StatesCrossFade) {
    TodoPanel panel;
    panel.resize(480, 400);
    panel.show();
    ASSERT_TRUE(panel.showsLoading());
    const auto fadeOverBody = [&panel] { return CrossFade::runningOver(panel.body()); };
    // Jumps the running fade to its end and flushes deferred deletions, so runningOver finds no
    // fade left for the next step.
    const auto finish = [&] {
        if (CrossFade* fade = fadeOverBody())
            fade->animation()->setCurrentTime(fade->animation()->duration());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    struct Step {
        const char* what;
        std::function<void()> change;
        bool fades;
    };
    const std::vector<Step> steps = {
        {"loading ends on an empty day", [&] { panel.setLoading(false); }, true},
        {"the day gets to-dos", [&] { panel.setTodos({todo("a")}); }, true},
        {"the list changes",
         [&] {
             // The body already shows the list, so replacing its contents starts no fade.
             panel.setTodos({todo("a"), todo("b")});
         },
         false},
        {"loading again", [&] { panel.setLoading(true); }, true},
        {"loading again, twice", [&] { panel.setLoading(true); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        CrossFade* fade = fadeOverBody();
        EXPECT_EQ(fade != nullptr, step.fades) << step.what;
        if (fade) {
            EXPECT_EQ(fade->animation()->duration(), TodoPanel::kBodyFadeMs) << step.what;
        }
        finish();
    }
    EXPECT_EQ(TodoPanel::kBodyFadeMs, 300);
}

// A theme switched while the panel is on show reaches what the panel colours itself.
TEST(TodoPanelBody, TakesTheColoursOfANewTheme) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Themes apply to the whole application, so the test starts from the light theme and restores
    // it at the end for later tests.
    ThemeApplier::apply(*app, buildLightTheme());
    TodoPanel panel;
    panel.show();
    const auto wrenchColour = [&panel] {
        // Takes the first fully opaque pixel of the icon at 24×24 as its drawing colour; an icon
        // with no such pixel gives an invalid QColor.
        const QImage icon = panel.weeklyButton()->icon().pixmap(24, 24).toImage();
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (qAlpha(icon.pixel(x, y)) == 255)
                    return QColor(icon.pixel(x, y));
        return QColor();
    };
    EXPECT_EQ(wrenchColour(), buildLightTheme().scheme.secondary);

    const Theme dark = buildDarkTheme();
    ThemeApplier::apply(*app, dark);
    EXPECT_EQ(wrenchColour(), dark.scheme.secondary);
    EXPECT_TRUE(panel.emptyDayLabel()->styleSheet().contains(dark.scheme.onSurfaceVariant.name()));
    ThemeApplier::apply(*app, buildLightTheme());
}

}  // namespace
}  // namespace lumaplan
