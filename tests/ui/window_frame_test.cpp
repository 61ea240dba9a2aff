#include "ui/app/window_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "state/pending_saves.h"
#include "storage/preferences.h"
#include "support/temp_dir.h"
#include "ui/app/window_frame_keeper.h"

namespace lumaplan {
namespace {

const FrameRect kScreen{0, 0, 1920, 1080};

TEST(RestoredFrame, NothingSavedCentresSeventyPercentOfTheScreen) {
    EXPECT_EQ(restoredFrame({}, kScreen), (FrameRect{288, 162, 1344, 756}));
    EXPECT_EQ(restoredFrame({}, FrameRect{1920, 100, 1000, 800}), (FrameRect{2070, 220, 700, 560}));
    // One missing value counts as nothing saved.
    EXPECT_EQ(restoredFrame(SavedFrame{10, 10, 1000, std::nullopt}, kScreen),
              (FrameRect{288, 162, 1344, 756}));
    EXPECT_EQ(restoredFrame({}, std::nullopt), (FrameRect{80, 80, 1200, 800}));
}

TEST(RestoredFrame, ASavedFrameIsPulledBackOnScreenAndTooSmallSizesGrow) {
    struct Case {
        SavedFrame saved;
        FrameRect expected;
    };
    const Case cases[] = {
        {{100, 50, 1000, 700}, {100, 50, 1000, 700}},
        {{-500, 50, 1000, 700}, {0, 50, 1000, 700}},
        {{5000, 5000, 1000, 700}, {1520, 780, 1000, 700}},  // right - 400, bottom - 300
        {{100, -20, 700, 500}, {100, 0, 1280, 900}},
        {{100, 50, 800, 600}, {100, 50, 800, 600}},  // the limits themselves are kept
        {{100, 50, 799.5, 599.9}, {100, 50, 1280, 900}},
        {{1519.5, 779.5, 3000, 2000}, {1519.5, 779.5, 3000, 2000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(restoredFrame(c.saved, kScreen), c.expected) << *c.saved.left;
    EXPECT_FALSE(restoredFrame(SavedFrame{1, 2, 1000, 700}, std::nullopt).has_value());
}

TEST(RestoredFrame, AScreenSmallerThanTheClampMarginKeepsTheScreenOrigin) {
    EXPECT_EQ(restoredFrame(SavedFrame{50, 50, 900, 650}, FrameRect{0, 0, 300, 200}),
              (FrameRect{0, 0, 900, 650}));
}

// A screen of 1920 x 1080 at a scale factor of 2 is 960 x 540 logical pixels; 1.5 gives 1280 x 720.
// Its available area leaves out a 28-pixel panel at the top (or a task bar at the bottom).
TEST(FitFrame, AFrameFromALargerScaleComesBackWhollyInsideTheAvailableArea) {
    struct Case {
        const char* name;
        FrameRect frame;
        FrameRect area;
        FrameRect expected;
    };
    const Case cases[] = {
        {"inside already: unchanged", {100, 50, 600, 400}, {0, 28, 960, 512}, {100, 50, 600, 400}},
        {"too wide and too tall at scale 2", {100, 50, 1280, 900}, {0, 28, 960, 512}, {0, 28, 960, 512}},
        {"the clamp's 1344 x 756 at scale 1.5", {288, 162, 1344, 756}, {0, 0, 1280, 680}, {0, 0, 1280, 680}},
        {"hangs over the right and bottom", {700, 400, 500, 300}, {0, 28, 960, 512}, {460, 240, 500, 300}},
        {"above the panel", {10, 0, 500, 300}, {0, 28, 960, 512}, {10, 28, 500, 300}},
        {"left of a second screen", {1800, 100, 800, 500}, {1920, 0, 1280, 720}, {1920, 100, 800, 500}},
        {"exactly the area", {0, 28, 960, 512}, {0, 28, 960, 512}, {0, 28, 960, 512}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitFrame(c.frame, c.area), c.expected) << c.name;
}

// The whole restore on the test's screen, at the scale factor the process runs with (ctest runs this
// at 1, 1.5 and 2): the window lies inside the screen's available area and its minimum size is no
// larger than that area, whatever frame was stored or none.
TEST(RestoreFrame, TheWindowFitsTheAvailableAreaAtAnyScale) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The run's scale factor is in force (the offscreen screen is 800 x 600 device pixels).
    EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    const QRect available = screen->availableGeometry();
    const std::vector<std::optional<FrameRect>> stored = {FrameRect{300, 200, 1400, 1000},
                                                          FrameRect{-500, -40, 700, 500},
                                                          FrameRect{0, 0, 3840, 2160}, std::nullopt};
    for (const auto& frame : stored) {
        SCOPED_TRACE(frame ? frame->width : 0);
        testing::TempDir dir;
        Preferences prefs(dir / "preferences.json");
        if (frame)
            saveFrame(prefs, *frame);
        QWidget window;
        window.setMinimumSize(900, 600);
        WindowFrameKeeper::restoreFrame(&window, prefs, screen);
        EXPECT_TRUE(available.contains(QRect(window.pos(), window.size())))
            << window.x() << "," << window.y() << " " << window.width() << "x" << window.height() << " in "
            << available.width() << "x" << available.height();
        EXPECT_LE(window.minimumWidth(), available.width());
        EXPECT_LE(window.minimumHeight(), available.height());
    }
}

class FramePreferencesTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    Preferences prefs{dir / "preferences.json"};
};

TEST_F(FramePreferencesTest, FrameRoundTripsAndUnreadableValuesCountAsMissing) {
    saveFrame(prefs, FrameRect{1.5, 2, 1000, 700});
    const SavedFrame saved = loadSavedFrame(prefs);
    EXPECT_EQ(saved.left, 1.5);
    EXPECT_EQ(saved.height, 700);
    prefs.setInt("window_top", 7);  // a whole number is still a coordinate
    EXPECT_EQ(loadSavedFrame(prefs).top, 7);
    prefs.setString("window_width", "wide");
    EXPECT_FALSE(loadSavedFrame(prefs).complete());
}

TEST_F(FramePreferencesTest, KeeperSavesOnDeactivateAndCloseButDebouncesMoves) {
    QWidget window;
    WindowFrameKeeper keeper(&window, prefs);
    window.resize(1000, 700);
    window.move(40, 30);
    QApplication::processEvents();
    EXPECT_FALSE(prefs.containsKey("window_left"));  // no frame drawn yet: moves before it are not saved

    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    EXPECT_EQ(loadSavedFrame(prefs).left, 40);
    EXPECT_EQ(loadSavedFrame(prefs).width, 1000);

    window.resize(1100, 750);
    QCloseEvent close;
    QApplication::sendEvent(&window, &close);
    EXPECT_EQ(loadSavedFrame(prefs).width, 1100);
}

// A maximised window is remembered as maximised, over the frame it comes back to when restored.
TEST_F(FramePreferencesTest, KeeperRemembersTheMaximisedStateAndTheFrameUnderIt) {
    QWidget window;
    WindowFrameKeeper keeper(&window, prefs);
    window.resize(1000, 700);
    window.move(40, 30);
    window.show();
    QApplication::processEvents();
    const FrameRect normal = WindowFrameKeeper::frameOf(&window);
    window.showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(window.isMaximized());
    QCloseEvent close;
    QApplication::sendEvent(&window, &close);
    EXPECT_TRUE(loadSavedMaximized(prefs));
    EXPECT_EQ(loadSavedFrame(prefs).width, normal.width);
    EXPECT_EQ(loadSavedFrame(prefs).height, normal.height);

    window.showNormal();
    QApplication::processEvents();
    QApplication::sendEvent(&window, &close);
    EXPECT_FALSE(loadSavedMaximized(prefs));
    prefs.setString(kWindowMaximized, "yes");
    EXPECT_FALSE(loadSavedMaximized(prefs));  // unreadable: not maximised
}

// Once shown, the window system's frame around the window counts too: a window whose frame reaches past
// the screen's available area shrinks and moves until all of it is inside.
TEST_F(FramePreferencesTest, KeeperBringsTheShownFrameWhollyOntoTheScreen) {
    QWidget window;
    window.setMinimumSize(900, 600);
    WindowFrameKeeper keeper(&window, prefs);
    window.resize(1000, 900);
    window.move(300, 200);
    window.show();
    QApplication::processEvents();
    QApplication::processEvents();
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    EXPECT_EQ(loadSavedFrame(prefs).width, window.width());  // and that is what is kept
}

// A move still waiting on its 300 ms when the program ends is saved then, not lost.
TEST_F(FramePreferencesTest, KeeperSavesAWaitingMoveWhenTheProgramEnds) {
    QWidget window;
    WindowFrameKeeper keeper(&window, prefs);
    // Sizes the test's screen (800 x 800) shows whole: a larger window is brought onto it when shown.
    window.resize(700, 500);
    window.show();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_TRUE(prefs.containsKey("window_left"));
    window.resize(711, 577);
    QApplication::processEvents();
    EXPECT_EQ(loadSavedFrame(prefs).width, 700);  // the move waits
    PendingSaves::instance().flushAll();
    EXPECT_EQ(loadSavedFrame(prefs).width, 711);
    EXPECT_EQ(loadSavedFrame(prefs).height, 577);
}

}  // namespace
}  // namespace lumaplan
