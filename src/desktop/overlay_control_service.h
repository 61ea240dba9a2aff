#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/desktop/overlay_rules.h"
#include "desktop/desktop_backend.h"

namespace lumaplan {

// Turns the main window into a desktop overlay and back, through the platform's DesktopBackend:
// frameless, below every other window, off the task bar, on every workspace; click-through (the
// icon click mode) lets every click reach what lies beneath; the hit-test mask lets clicks through
// where the page paints nothing; the hot key Ctrl+Shift+C comes back to the handler.
//
// Process-wide state behind static operations; the planner home page is the only driver. Delayed
// steps (the frame 300 ms after entering, the push below after 200 ms, the z-order watcher every
// 800 ms) carry the generation they were scheduled at and do nothing once it moved on, so an exit or
// a new entry voids them. No operation throws: every backend failure is logged with the step's line
// and leaves the window usable; exitOverlayMode always asks for a normal, framed, clickable window.
// UI thread only.
class OverlayControlService {
public:
    // Starts watching the backend's events (the hot key); may be called more than once.
    static void init();
    // The main window (QWidget::winId() of the top-level window); 0 forgets it.
    static void setMainWindow(NativeWindow window);
    // Empty when overlay mode can work; otherwise why not, also after the window system refused to
    // enter it.
    static std::string unavailableReason();

    // The handler run on each press of the hot key; none removes it.
    static void setOnOverlayHotKey(std::function<void()> handler);
    // Registers / unregisters Ctrl+Shift+C; true only when it is registered now.
    static bool setOverlayHotKeyEnabled(bool enabled);

    // Enters overlay mode; false when the window system refused (the window is back to normal, and
    // unavailableReason() says why).
    static bool enterOverlayMode();
    static void exitOverlayMode();
    static bool overlayActive();

    static void setClickThrough(bool enabled);
    // Read back from the window; without a backend that works, the last requested value.
    static bool clickThroughEnabled();
    static void moveBelowAllWindows();

    // Clamped to 0.05 … 1.0 and stored; the window itself is never made translucent (the page paints
    // the translucency). 1.0 before the first call.
    static void setBackgroundOpacity(double opacity);
    static double backgroundOpacity();

    static void setHitTestMask(const std::vector<std::uint8_t>& mask, int width, int height);
    static void clearHitTestMask();
    static void setForceHitTestTransparent(bool enabled);

    // Delayed steps and their timers, public for the tests.
    static overlay::Generation::Token generation();
    static void _applyOverlayFrame(overlay::Generation::Token generation);
    static void _pushBelowAfterEntry(overlay::Generation::Token generation);
    static void _zOrderTick(overlay::Generation::Token generation);
    static bool frameTimerActive();
    static bool zOrderWatcherActive();
    // Back to the state of a fresh process (tests).
    static void resetForTests();
};

}  // namespace lumaplan
