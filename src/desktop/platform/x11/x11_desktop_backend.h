#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/desktop/overlay_rules.h"
#include "desktop/desktop_backend.h"

namespace lumaplan {

// Overlay mode on an X11 desktop with an EWMH window manager, through Xlib on a connection of the
// backend's own (the toolkit's connection is left alone; X11 lets any client change any window):
//   - overlay: the window manager is asked (_NET_WM_STATE client messages) for BELOW, SKIP_TASKBAR,
//     SKIP_PAGER and STICKY, _NET_WM_DESKTOP 0xFFFFFFFF (every workspace), and _MOTIF_WM_HINTS for no
//     frame and no resizing; the content keeps its place and size on screen;
//   - clicks: the window's input shape (Shape extension 1.1), set on the window and on the window
//     manager's frame around it: empty lets every click through, the hit-test mask's rectangles take
//     the clicks there;
//   - the hot key: a passive grab of Ctrl+Shift+C on the root window (also with Caps Lock and Num
//     Lock held); another client's grab makes the registration fail;
//   - capture: the window is hidden by an empty bounding shape (no unmap, so the window manager keeps
//     its place and state), the server repaints what lay beneath, the screen area is read back from
//     the root window;
//   - wallpaper: the GNOME, XFCE or KDE setting (LinuxWallpaperSettings).
// Every X error of a step is caught and thrown as DesktopError. UI thread only.
class X11DesktopBackend final : public DesktopBackend {
public:
    // Opens the connection; an object whose unavailableReason() is not empty when the display cannot
    // be opened or lacks what overlay mode needs (Shape 1.1, an EWMH window manager is not required).
    X11DesktopBackend();
    ~X11DesktopBackend() override;

    std::string unavailableReason() const override { return m_reason; }
    void setMainWindow(NativeWindow window) override;
    std::optional<WindowBounds> windowBounds() override;
    bool isMaximized() override;
    void prepareOverlay() override;
    void applyOverlayFrame(const WindowBounds& bounds) override;
    void moveBelowAllWindows() override;
    bool attachedToDesktopLayer() const override { return false; }
    void restoreNormalWindow(const std::optional<WindowBounds>& bounds, bool maximize) override;
    void applyClickThrough(bool enabled) override;
    bool clickThroughEnabled() override;
    void setHitTestMask(int width, int height, const std::vector<std::uint8_t>& mask) override;
    void clearHitTestMask() override;
    void setForceHitTestTransparent(bool enabled) override;
    bool setHotKeyEnabled(bool enabled) override;
    int eventDescriptor() const override;
    void processEvents() override;
    std::optional<DesktopPicture> captureDesktop(int width, int height) override;
    std::vector<std::string> wallpaperCandidates() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::string m_reason;
};

}  // namespace lumaplan
