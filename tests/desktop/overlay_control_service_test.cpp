/*
 * Tests the static OverlayControlService against a FakeDesktopBackend whose state, step list,
 * failing set and reason the tests set and read. SetUp resets the service, installs the fake,
 * names window 42 as the main window and sends the log into lines. TearDown puts the earlier sink
 * back and resets again, so no state or sink leaks into another test. Delayed steps are not run by
 * timers here. The tests call them directly with a generation number, and a stale generation makes
 * a step do nothing.
 */
#include "desktop/overlay_control_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "desktop/desktop_platform.h"
#include "support/fake_desktop_backend.h"

namespace lumaplan {
namespace {

class OverlayControlServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset first, so the new fake meets a service with no overlay state from an earlier test.
        OverlayControlService::resetForTests();
        auto backend = std::make_unique<FakeDesktopBackend>();
        fake = backend.get();
        DesktopPlatform::setBackend(std::move(backend));
        OverlayControlService::setMainWindow(42);
        // The returned sink is kept for TearDown to restore. Every line logged meanwhile lands in
        // lines for logged() to search.
        m_previousSink = setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        setLogSink(m_previousSink);
        OverlayControlService::resetForTests();
    }

    // True when any logged line contains text anywhere, not only at its start.
    bool logged(const std::string& text) const {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    FakeDesktopBackend* fake = nullptr;
    std::vector<std::string> lines;

private:
    LogSink m_previousSink;
};

TEST_F(OverlayControlServiceTest, EnterThenDelayedFrameThenExitRestoresTheWindow) {
    // Maximized on entry, so exit must maximize the window again while keeping the same bounds.
    fake->state.maximized = true;
    const WindowBounds before = fake->state.bounds;
    ASSERT_TRUE(OverlayControlService::enterOverlayMode());
    EXPECT_TRUE(OverlayControlService::overlayActive());
    EXPECT_TRUE(fake->state.skipTaskbar);
    EXPECT_TRUE(fake->state.below);
    EXPECT_TRUE(fake->state.framed);  // the frame goes 300 ms later
    EXPECT_TRUE(OverlayControlService::frameTimerActive());
    EXPECT_TRUE(OverlayControlService::zOrderWatcherActive());

    // Runs the delayed frame step by hand with the current generation, the one this entry's timer
    // would carry.
    OverlayControlService::_applyOverlayFrame(OverlayControlService::generation());
    EXPECT_FALSE(fake->state.framed);
    EXPECT_EQ(fake->state.bounds, before);

    OverlayControlService::exitOverlayMode();
    EXPECT_FALSE(OverlayControlService::overlayActive());
    EXPECT_TRUE(fake->state.framed);
    EXPECT_FALSE(fake->state.below);
    EXPECT_FALSE(fake->state.skipTaskbar);
    EXPECT_TRUE(fake->state.maximized);  // maximized again, as it was on entry
    EXPECT_EQ(fake->state.bounds, before);
    EXPECT_FALSE(OverlayControlService::frameTimerActive());
    EXPECT_FALSE(OverlayControlService::zOrderWatcherActive());
    EXPECT_TRUE(logged("✅ 오버레이 모드 전환 완료"));
    EXPECT_TRUE(logged("✅ 일반 모드 복귀 완료"));
}

TEST_F(OverlayControlServiceTest, DelayedStepsOfAnEarlierEntryDoNothing) {
    ASSERT_TRUE(OverlayControlService::enterOverlayMode());
    // The generation of the first entry. Every later exit or entry makes this value stale.
    const auto first = OverlayControlService::generation();
    OverlayControlService::exitOverlayMode();
    // Cleared so that any backend call made by the stale steps would show up.
    fake->steps.clear();
    // The frame, the push and the watcher of the first entry fire late.
    OverlayControlService::_applyOverlayFrame(first);
    OverlayControlService::_pushBelowAfterEntry(first);
    OverlayControlService::_zOrderTick(first);
    EXPECT_TRUE(fake->steps.empty());
    EXPECT_TRUE(fake->state.framed);

    // Nor after a new entry: only the new generation's steps act.
    ASSERT_TRUE(OverlayControlService::enterOverlayMode());
    OverlayControlService::_applyOverlayFrame(first);
    EXPECT_TRUE(fake->state.framed);
    OverlayControlService::_applyOverlayFrame(OverlayControlService::generation());
    EXPECT_FALSE(fake->state.framed);
}

TEST_F(OverlayControlServiceTest, AFailedDelayedStepStillLeavesANormalWindowOnExit) {
    ASSERT_TRUE(OverlayControlService::enterOverlayMode());
    // Both delayed steps fail. Each failure is logged and nothing stops, and exit must still
    // rebuild the normal window.
    fake->failing = {"applyOverlayFrame", "moveBelowAllWindows"};
    OverlayControlService::_applyOverlayFrame(OverlayControlService::generation());
    EXPECT_TRUE(logged("❌ 오버레이 프레임 적용 실패: applyOverlayFrame refused"));
    OverlayControlService::_zOrderTick(OverlayControlService::generation());
    EXPECT_TRUE(logged("❌ moveBelowAllWindows 실패: moveBelowAllWindows refused"));
    // Click-through is left on, so exit has to turn it off as well.
    OverlayControlService::setClickThrough(true);

    fake->failing.clear();
    OverlayControlService::exitOverlayMode();
    EXPECT_TRUE(fake->state.framed);
    EXPECT_FALSE(fake->state.below);
    EXPECT_FALSE(fake->state.clickThrough);
    EXPECT_FALSE(fake->state.forceTransparent);
    EXPECT_FALSE(OverlayControlService::clickThroughEnabled());
}

TEST_F(OverlayControlServiceTest, ARefusedEntryGoesBackToNormalAndSaysWhy) {
    // prepareOverlay is the failing step. The refusal becomes both a log line and the text of
    // unavailableReason.
    fake->failing = {"prepareOverlay"};
    EXPECT_FALSE(OverlayControlService::enterOverlayMode());
    EXPECT_FALSE(OverlayControlService::overlayActive());
    EXPECT_TRUE(fake->state.framed);
    EXPECT_FALSE(OverlayControlService::frameTimerActive());
    EXPECT_TRUE(logged("❌ 오버레이 모드 전환 실패: prepareOverlay refused"));
    EXPECT_EQ(OverlayControlService::unavailableReason(),
              "The window system refused overlay mode: prepareOverlay refused");
}

TEST_F(OverlayControlServiceTest, UnavailableBackendNeverEnters) {
    // A non-empty backend reason is passed on as the service's reason. It blocks entering and the
    // hot key without prepareOverlay ever being called.
    fake->reason = "Overlay mode needs an X11 session; this one runs on Wayland.";
    EXPECT_EQ(OverlayControlService::unavailableReason(), fake->reason);
    EXPECT_FALSE(OverlayControlService::enterOverlayMode());
    EXPECT_FALSE(OverlayControlService::overlayActive());
    EXPECT_FALSE(OverlayControlService::setOverlayHotKeyEnabled(true));
    EXPECT_EQ(std::count(fake->steps.begin(), fake->steps.end(), "prepareOverlay"), 0);
}

TEST_F(OverlayControlServiceTest, ClickThroughIsTheWholeWindowAndTheMaskComesBackAfter) {
    ASSERT_TRUE(OverlayControlService::enterOverlayMode());
    // A 2 × 2 mask given as four values, one per cell.
    OverlayControlService::setHitTestMask({1, 0, 0, 1}, 2, 2);
    ASSERT_TRUE(fake->state.mask);
    OverlayControlService::setClickThrough(true);
    EXPECT_TRUE(OverlayControlService::clickThroughEnabled());
    EXPECT_FALSE(fake->state.mask) << "click-through clears the mask";
    EXPECT_TRUE(logged("🧪 setForceHitTestTransparent=true"));
    OverlayControlService::setClickThrough(false);
    EXPECT_FALSE(OverlayControlService::clickThroughEnabled());

    // Every mask and transparency step fails. Each failure is logged as a warning, and none stops
    // the others.
    fake->failing = {"setHitTestMask", "clearHitTestMask", "setForceHitTestTransparent"};
    OverlayControlService::setHitTestMask({1}, 1, 1);
    OverlayControlService::clearHitTestMask();
    OverlayControlService::setForceHitTestTransparent(true);
    EXPECT_TRUE(logged("⚠️ setHitTestMask 실패: "));
    EXPECT_TRUE(logged("⚠️ clearHitTestMask 실패: "));
    EXPECT_TRUE(logged("⚠️ setForceHitTestTransparent 실패: "));
}

TEST_F(OverlayControlServiceTest, HotKeyRegistrationAndPresses) {
    int presses = 0;
    OverlayControlService::setOnOverlayHotKey([&] { ++presses; });
    EXPECT_TRUE(OverlayControlService::setOverlayHotKeyEnabled(true));
    // pressHotKey on the fake reaches the handler set on the service.
    fake->pressHotKey();
    EXPECT_EQ(presses, 1);
    // With an empty handler, a press is dropped and the count stays at 1.
    OverlayControlService::setOnOverlayHotKey({});
    fake->pressHotKey();
    EXPECT_EQ(presses, 1);
    OverlayControlService::setOverlayHotKeyEnabled(false);

    fake->hotKeyTaken = true;  // another program holds Ctrl+Shift+C
    EXPECT_FALSE(OverlayControlService::setOverlayHotKeyEnabled(true));
    // A backend call that fails is refused too, and is logged with the backend's message.
    fake->failing = {"setHotKeyEnabled"};
    EXPECT_FALSE(OverlayControlService::setOverlayHotKeyEnabled(true));
    EXPECT_TRUE(logged("⚠️ setOverlayHotKey 실패: setHotKeyEnabled refused"));
}

TEST_F(OverlayControlServiceTest, OpacityIsClampedAndStoredNeverApplied) {
    // Opacity starts at 1.0 and is clamped into 0.05 to 1.0, so 0.01 becomes 0.05 and 1.7 becomes
    // 1.0.
    EXPECT_DOUBLE_EQ(OverlayControlService::backgroundOpacity(), 1.0);
    OverlayControlService::setBackgroundOpacity(0.01);
    EXPECT_DOUBLE_EQ(OverlayControlService::backgroundOpacity(), 0.05);
    OverlayControlService::setBackgroundOpacity(1.7);
    EXPECT_DOUBLE_EQ(OverlayControlService::backgroundOpacity(), 1.0);
    OverlayControlService::setBackgroundOpacity(0.55);
    EXPECT_TRUE(logged("🎛️ [배경 논리값] opacity=0.55"));
    // Storing a value logs it but calls no backend step.
    EXPECT_TRUE(fake->steps.empty());
}

}  // namespace
}  // namespace lumaplan
