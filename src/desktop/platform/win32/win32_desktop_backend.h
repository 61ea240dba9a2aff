#pragma once

// The desktop backend of Windows: the desktop services' steps done with the Windows API, through the
// Win32 overlay, capture and wallpaper code beside it. No Qt: it cross-builds with MinGW and its checks
// run under wine (scripts/test-overlay-windows.sh).
//
// The window host is asked for nothing: the frame, task-bar button and resizing of overlay mode are
// window styles set here, and remembered so that leaving overlay mode puts the window's own back.
// The hit-test mask is kept but not applied: Windows offers no per-pixel pass-through for a window of
// another process's desktop short of cutting the window's region, which would cut the painted backdrop
// too. Click-through is the native one (WS_EX_TRANSPARENT inside the desktop layer).
//
// The main window is the one setMainWindow names; its window class is what the title search of the
// capture and of the overlay steps looks for (nothing is found before it is named).
//
// UI thread only. The hot key's window is served by the thread's message loop (Qt's dispatcher).

#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_backend.h"
#include "overlay_win32.h"

namespace lumaplan {

class Win32DesktopBackend final : public DesktopBackend {
public:
    Win32DesktopBackend();

    std::string unavailableReason() const override { return {}; }

    void setMainWindow(NativeWindow window) override;
    std::optional<WindowBounds> windowBounds() override;
    bool isMaximized() override;

    void prepareOverlay() override;
    void applyOverlayFrame(const WindowBounds& bounds) override;
    void moveBelowAllWindows() override;
    bool attachedToDesktopLayer() const override;
    void restoreNormalWindow(const std::optional<WindowBounds>& bounds, bool maximize) override;

    void applyClickThrough(bool enabled) override;
    bool clickThroughEnabled() override;
    void setHitTestMask(int width, int height, const std::vector<std::uint8_t>& mask) override;
    void clearHitTestMask() override;
    void setForceHitTestTransparent(bool enabled) override;

    bool setHotKeyEnabled(bool enabled) override;

    std::optional<DesktopPicture> captureDesktop(int width, int height) override;
    std::vector<std::string> wallpaperCandidates() override;

    // The mask last set and not cleared (none while forced transparent or cleared).
    const std::optional<std::vector<std::uint8_t>>& hitTestMask() const { return m_mask; }

private:
    // The main window, or a DesktopError.
    HWND requireWindow();
    // Styles written only when they differ; a refused write is a DesktopError.
    void writeStyles(HWND window, LONG_PTR style, LONG_PTR exStyle);

    win32::OverlayWin32 m_overlay;
    bool m_clickThroughRequested = false;
    bool m_forceTransparent = false;
    std::optional<std::vector<std::uint8_t>> m_mask;
    // The window's own styles from before overlay mode, put back when it ends.
    std::optional<LONG_PTR> m_normalStyle;
    std::optional<LONG_PTR> m_normalExStyle;
};

}  // namespace lumaplan
