#include "ui/app/window_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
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

// A move still waiting on its 300 ms when the program ends is saved then, not lost.
TEST_F(FramePreferencesTest, KeeperSavesAWaitingMoveWhenTheProgramEnds) {
    QWidget window;
    WindowFrameKeeper keeper(&window, prefs);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_TRUE(prefs.containsKey("window_left"));
    window.resize(1111, 777);
    QApplication::processEvents();
    EXPECT_EQ(loadSavedFrame(prefs).width, 1000);  // the move waits
    PendingSaves::instance().flushAll();
    EXPECT_EQ(loadSavedFrame(prefs).width, 1111);
    EXPECT_EQ(loadSavedFrame(prefs).height, 777);
}

}  // namespace
}  // namespace lumaplan
