#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The seam between the desktop services (OverlayControlService, DesktopCaptureService,
// DesktopWallpaperService) and the window system. Plain C++ and the standard library only, so that the
// Win32 backend cross-builds with MinGW without Qt; the services own the timers, the order of the
// steps, the generation that voids delayed steps and every log line of the steps' failures.
//
// Implementations: platform/x11 (Xlib on its own display connection), platform/win32, and a fake in
// the tests. UI thread only; no call blocks longer than a capture's pause.
namespace lumaplan {

// The native handle of a top-level window as an integer: an X11 Window id or a Win32 HWND. It is what
// QWidget::winId() gives for the main window; 0 means no window.
using NativeWindow = std::uintptr_t;

// A window rectangle in physical screen pixels: the outer position and the size of the window's
// content (client area).
struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

// A desktop picture: width × height 4-byte pixels, rows from the top, each pixel blue, green, red and
// a fourth byte as the source leaves it (the layout of a 32-bit top-down DIB and of an X11 ZPixmap
// image of depth 24/32 on a little-endian machine).
struct DesktopPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// A failed window-system step. Steps throw it (or any std::exception) with a short English reason;
// the calling service logs it after its own prefix ("❌ 오버레이 모드 전환 실패: " + what()) and
// goes on, so a failure never leaves the program in a mode it claims not to be in.
class DesktopError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DesktopBackend {
public:
    using LogSink = std::function<void(const std::string& line)>;

    virtual ~DesktopBackend() = default;

    // Empty when overlay mode works here; otherwise why not, in one English sentence for the overlay
    // button's tooltip ("Overlay mode needs an X11 session; this one is Wayland."). When not empty,
    // the services call nothing else but the wallpaper lookup.
    virtual std::string unavailableReason() const = 0;

    // Where the backend's own diagnostic lines go (the services pass the debug log).
    void setLogSink(LogSink sink) { m_log = std::move(sink); }

    // --- The main window --------------------------------------------------------------------------

    // The main window as the program's window host created it (the hint; 0 when not known yet). The
    // Win32 backend may instead find it by title among the process's windows (overlay::chooseMainWindow)
    // and falls back to the window it last attached to the desktop layer.
    virtual void setMainWindow(NativeWindow window) = 0;
    // The main window's bounds and whether it is maximized, read now; none without a window.
    virtual std::optional<WindowBounds> windowBounds() = 0;
    virtual bool isMaximized() = 0;

    // --- Overlay mode, in the controller's order (each step may throw) ----------------------------

    // Entering, once the window is shown: restores a maximized window (the controller saved the
    // bounds and the flag before), then: no always-on-top, off the task bar (and pager), no shadow, no
    // resizing, on every workspace, layered style cleared.
    virtual void prepareOverlay() = 0;
    // The delayed frame step (300 ms after entering): frameless, at `bounds` (saved on entry), no
    // border colour, frame refreshed.
    virtual void applyOverlayFrame(const WindowBounds& bounds) = 0;
    // Puts the window at the bottom of the stack, below every other window. Does nothing while the
    // window is attached to the desktop layer.
    virtual void moveBelowAllWindows() = 0;
    // Whether the window is attached to the desktop layer (Win32 click-through); the controller's
    // z-order watcher leaves it alone then. X11 has no such layer: always false.
    virtual bool attachedToDesktopLayer() const = 0;
    // Leaving: always-on-top off, task-bar button back, shadow, resizing, framed, normal stacking, at
    // `bounds` when given and maximized again when `maximize`, raised and focused. Must work from any
    // state, also half-entered ones left by a failed step.
    virtual void restoreNormalWindow(const std::optional<WindowBounds>& bounds, bool maximize) = 0;

    // --- Clicks ------------------------------------------------------------------------------------

    // The native click-through: Win32 attaches to / detaches from the desktop layer and sets /
    // removes WS_EX_TRANSPARENT on the window and every child; X11 makes the input shape empty / whole.
    virtual void applyClickThrough(bool enabled) = 0;
    // Whether the window lets clicks through now (read back from the window system).
    virtual bool clickThroughEnabled() = 0;
    // The window takes the mouse only where the mask is 1 (width × height bytes, rows from the top,
    // scaled to the window's client area). The window host's "setHitTestMask".
    virtual void setHitTestMask(int width, int height, const std::vector<std::uint8_t>& mask) = 0;
    // The whole window takes the mouse again.
    virtual void clearHitTestMask() = 0;
    // While enabled, every click passes through, whatever the mask.
    virtual void setForceHitTestTransparent(bool enabled) = 0;

    // --- The hot key Ctrl+Shift+C ------------------------------------------------------------------

    // Registers (true) or unregisters (false) Ctrl+Shift+C system-wide. Returns whether it is
    // registered now: false when another program holds it or the window system refused.
    virtual bool setHotKeyEnabled(bool enabled) = 0;
    // Called on each press while registered (from processEvents / handleNativeMessage).
    void setHotKeyHandler(std::function<void()> handler) { m_onHotKey = std::move(handler); }

    // Event delivery. A backend with its own connection (X11) names a file descriptor that becomes
    // readable when events wait, and reads them in processEvents(); the service watches it. A backend
    // that receives window messages (Win32: WM_HOTKEY) gets each native message through
    // handleNativeMessage (a MSG*), and answers true when it consumed it.
    virtual int eventDescriptor() const { return -1; }
    virtual void processEvents() {}
    virtual bool handleNativeMessage(const void* message) {
        (void)message;
        return false;
    }

    // --- Desktop capture and wallpaper -------------------------------------------------------------

    // What lies under the main window, taken while the window is hidden and shown again before
    // returning (also on failure): width × height physical pixels from the client area's top-left
    // corner; a size of 0 or less takes the client size (overlay::captureSize). None when no source
    // gave a picture that is not likely blank (overlay::isLikelyBlank), or when the size is not
    // positive. Blocks for the pause the window system needs to repaint what was under the window.
    virtual std::optional<DesktopPicture> captureDesktop(int width, int height) = 0;

    // Paths that may name the desktop wallpaper, best first, as the desktop's settings give them
    // (Win32: SPI_GETDESKWALLPAPER, then %APPDATA%\Microsoft\Windows\Themes\TranscodedWallpaper;
    // Linux: the GNOME, XFCE or KDE setting). Unchecked: the wallpaper service takes the first that
    // names an existing file it can decode. Empty when the desktop has none (a solid colour).
    virtual std::vector<std::string> wallpaperCandidates() = 0;

protected:
    void log(const std::string& line) const {
        if (m_log)
            m_log(line);
    }
    void hotKeyPressed() const {
        if (m_onHotKey)
            m_onHotKey();
    }

private:
    LogSink m_log;
    std::function<void()> m_onHotKey;
};

// The backend of the platform the program was built for. `qtPlatformName` is the Qt platform plugin
// in use ("xcb", "wayland", "windows", "offscreen", …): a backend that cannot work with it (X11 under
// Wayland) comes back with an unavailableReason(). Defined by the platform's backend
// (platform/x11/x11_backend_factory.cpp, platform/win32/…); platforms without one get
// UnavailableDesktopBackend.
std::unique_ptr<DesktopBackend> createPlatformDesktopBackend(std::string_view qtPlatformName);

}  // namespace lumaplan
