/*
 * Plays the window system in memory. Each overlay call first goes through step(), which logs the
 * call's name in `steps` and throws DesktopError when that name is in `failing`; only then does it
 * change `state`, the single record of the main window. Tests read `state`, `steps`, `captures`
 * and `hotKeyRegistered` afterwards to see what the code under test asked for and in what order.
 * restoreNormalWindow undoes the flags set by prepareOverlay, applyOverlayFrame,
 * applyClickThrough, setForceHitTestTransparent and the mask calls, and it also focuses the
 * window.
 */
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "desktop/desktop_backend.h"

namespace lumaplan {

// A window system in memory: what the overlay steps did to the one main window, steps that fail on
// demand (`failing` holds step names), a hot key another program may hold, a picture to capture
// and wallpaper settings.
class FakeDesktopBackend final : public DesktopBackend {
public:
    struct Window {
        bool framed = true;
        bool below = false;
        bool skipTaskbar = false;
        bool allWorkspaces = false;
        bool resizable = true;
        bool maximized = false;
        bool focused = false;
        bool clickThrough = false;
        bool forceTransparent = false;
        // Empty while no hit-test mask is set. maskWidth and maskHeight keep the last size given,
        // even after clearHitTestMask or restoreNormalWindow.
        std::optional<std::vector<std::uint8_t>> mask;
        int maskWidth = 0;
        int maskHeight = 0;
        WindowBounds bounds{100, 80, 1200, 800};
        // Counts moveBelowAllWindows calls. Nothing resets it, so a test can tell how often the
        // window was lowered.
        int lowered = 0;
    };

    std::string reason;
    NativeWindow window = 0;
    Window state;
    std::set<std::string> failing;
    bool hotKeyTaken = false;
    bool hotKeyRegistered = false;
    std::optional<DesktopPicture> picture;
    // The width and height of each captureDesktop request, in order. Every request returns
    // `picture`, so an empty `picture` means nothing is captured.
    std::vector<std::pair<int, int>> captures;
    std::vector<std::string> wallpapers;
    std::vector<std::string> steps;

    // The user presses Ctrl+Shift+C.
    void pressHotKey() {
        // A press is dropped before registration, and also after a refused or disabled
        // registration.
        if (hotKeyRegistered)
            hotKeyPressed();
    }

    std::string unavailableReason() const override { return reason; }
    void setMainWindow(NativeWindow w) override { window = w; }
    std::optional<WindowBounds> windowBounds() override {
        if (!window)
            return std::nullopt;
        return state.bounds;
    }
    bool isMaximized() override { return state.maximized; }
    void prepareOverlay() override {
        step("prepareOverlay");
        state.maximized = false;
        state.skipTaskbar = true;
        state.allWorkspaces = true;
        state.resizable = false;
        state.below = true;
    }
    void applyOverlayFrame(const WindowBounds& bounds) override {
        step("applyOverlayFrame");
        state.framed = false;
        state.bounds = bounds;
    }
    void moveBelowAllWindows() override {
        step("moveBelowAllWindows");
        state.below = true;
        ++state.lowered;
    }
    bool attachedToDesktopLayer() const override { return false; }
    void restoreNormalWindow(const std::optional<WindowBounds>& bounds, bool maximize) override {
        step("restoreNormalWindow");
        state.framed = true;
        state.below = false;
        state.skipTaskbar = false;
        state.allWorkspaces = false;
        state.resizable = true;
        state.clickThrough = false;
        state.forceTransparent = false;
        state.mask.reset();
        if (bounds)
            state.bounds = *bounds;
        state.maximized = maximize;
        state.focused = true;
    }
    void applyClickThrough(bool enabled) override {
        step("applyClickThrough");
        state.clickThrough = enabled;
    }
    // Either flag makes the window pass clicks through, so forced transparency reads as
    // click-through even after applyClickThrough(false).
    bool clickThroughEnabled() override { return state.clickThrough || state.forceTransparent; }
    void setHitTestMask(int width, int height, const std::vector<std::uint8_t>& mask) override {
        step("setHitTestMask");
        state.mask = mask;
        state.maskWidth = width;
        state.maskHeight = height;
    }
    void clearHitTestMask() override {
        step("clearHitTestMask");
        state.mask.reset();
    }
    void setForceHitTestTransparent(bool enabled) override {
        step("setForceHitTestTransparent");
        state.forceTransparent = enabled;
    }
    bool setHotKeyEnabled(bool enabled) override {
        step("setHotKeyEnabled");
        // Registration succeeds only when enabling and no other program holds the key. Disabling
        // always leaves the key unregistered and returns false.
        hotKeyRegistered = enabled && !hotKeyTaken;
        return hotKeyRegistered;
    }
    std::optional<DesktopPicture> captureDesktop(int width, int height) override {
        step("captureDesktop");
        captures.emplace_back(width, height);
        return picture;
    }
    std::vector<std::string> wallpaperCandidates() override {
        step("wallpaperCandidates");
        return wallpapers;
    }

private:
    // Logs the name before checking `failing`, so a refused step still shows in `steps`. The throw
    // comes before the caller changes any state.
    void step(const std::string& name) {
        steps.push_back(name);
        if (failing.count(name))
            throw DesktopError(name + " refused");
    }
};

}  // namespace lumaplan
