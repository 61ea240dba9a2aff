/*
 * Checks two widgets by driving them directly rather than through their timer or the mouse. The
 * loading line's dot cycle is stepped with advance(). The tutorial page is moved with button
 * clicks and _jumpTo, and index(), the page label and the dialog result are read back after each
 * step.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include "ui/tutorial/mobile_tutorial_page.h"
#include "ui/widgets/loading_text.h"

namespace lumaplan {
namespace {

TEST(LoadingText, DotsGoOneTwoThreeThenOneAgainEveryHalfSecond) {
    LoadingText line;
    EXPECT_EQ(line.timer().interval(), 500);
    EXPECT_TRUE(line.timer().isActive());
    const QString base = QString::fromUtf8("오늘 하루를 준비하는 중");
    std::vector<QString> seen{line.text()};
    for (int i = 0; i < 3; ++i) {
        line.advance();  // what each tick of the timer does
        seen.push_back(line.text());
    }
    // Three advances from one dot wrap back to one, so the count goes 1, 2, 3, 1 across the four
    // snapshots.
    EXPECT_EQ(seen, (std::vector<QString>{base + ".", base + "..", base + "...", base + "."}));
}

TEST(MobileTutorialPage, ButtonsWalkThePagesAndTheLastOneCloses) {
    MobileTutorialPage page;
    page.show();
    EXPECT_EQ(page.index(), 0);
    EXPECT_FALSE(page.previousButton()->isEnabled());
    EXPECT_EQ(page.pageLabel()->text(), "1 / 5");
    for (int i = 0; i < 4; ++i)
        page.nextButton()->click();
    EXPECT_EQ(page.index(), 4);
    EXPECT_EQ(page.pageLabel()->text(), "5 / 5");
    EXPECT_TRUE(page.previousButton()->isEnabled());
    EXPECT_TRUE(page.isVisible());
    // On index 4 the next button no longer advances; clicking it accepts and hides the dialog.
    page.nextButton()->click();  // the check mark
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.result(), QDialog::Accepted);
}

TEST(MobileTutorialPage, TargetsOutsideThePagesAreIgnored) {
    MobileTutorialPage page;
    // -1 and 5 lie just outside the indices 0 to 4, so both leave the index at 0.
    page._jumpTo(-1);
    page._jumpTo(5);
    EXPECT_EQ(page.index(), 0);
    page._jumpTo(3);
    EXPECT_EQ(page.index(), 3);
    // A page without its picture still paints (black with its message) and keeps the buttons working.
    page.resize(400, 300);
    EXPECT_FALSE(page.grab().isNull());
    page.previousButton()->click();
    EXPECT_EQ(page.index(), 2);
}

}  // namespace
}  // namespace lumaplan
