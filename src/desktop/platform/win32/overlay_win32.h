#pragma once

// The Win32 side of overlay mode: the steps the overlay mode controller takes on the main window with
// the Windows API. The controller itself (flags, generation, timers, the window manager steps such as
// frame, task-bar button and shadow) lives on the Qt side and calls in here; this class keeps the native
// state those steps need between calls:
//  - the main window handle cache and the window last attached to the desktop layer;
//  - the desktop embedding (saved parent, style and screen rectangle, the hosts it was attached to);
//  - the extended styles from before click-through (the main window's, and one per child window);
//  - the Ctrl+Shift+C hot key, received by a message-only window of its own.
//
// Threading: UI thread only. The hot-key window is served by whatever message loop runs on the thread
// that registered it (Qt's event dispatcher, or a test's own loop).
// Failures of a Windows API step are logged with their fixed lines and never thrown; a step without a
// main window does nothing.

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop_windows_win32.h"

namespace lumaplan::win32 {

class OverlayWin32 {
public:
    // DWMWA_BORDER_COLOR values: no border colour, and the system's.
    static constexpr DWORD kBorderColorNone = 0xFFFFFFFE;
    static constexpr DWORD kBorderColorDefault = 0xFFFFFFFF;
    // RegisterHotKey's modifiers (MOD_CONTROL | MOD_SHIFT) and key ('C').
    static constexpr UINT kHotKeyModifiers = 6;
    static constexpr UINT kHotKeyKey = 67;

    // `windowClass` is the class of the window host's top-level windows (the main-window search
    // compares against it); `log` receives every log line.
    OverlayWin32(std::wstring windowClass, LogLine log);
    ~OverlayWin32();
    OverlayWin32(const OverlayWin32&) = delete;
    OverlayWin32& operator=(const OverlayWin32&) = delete;

    // The window host's own word for its main window: its class becomes the class the search looks
    // for, and the handle is cached. 0 or a handle that is no window changes nothing.
    void setMainWindow(HWND window);
    const std::wstring& windowClass() const { return m_windowClass; }

    // The main window: the cached handle while IsWindow confirms it, else the top-level search, else
    // FindWindow by class and title "Lumaplan", then by class alone (this process's windows only, title
    // rules kept). Cached when found; 0 when there is none.
    HWND mainWindow();
    // The main window, or, when the search finds none, the window last attached to the desktop layer.
    HWND targetWindow();

    // SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE|NOMOVE|NOZORDER|NOACTIVATE|FRAMECHANGED), then
    // RedrawWindow(RDW_INVALIDATE|ERASE|ALLCHILDREN).
    static void refreshFrame(HWND window);
    // DwmSetWindowAttribute(DWMWA_BORDER_COLOR) on the main window; a failure is logged.
    void setDwmBorderColor(DWORD color);
    // Removes WS_EX_LAYERED from the main window when it has it, then refreshes its frame.
    void clearLayeredStyleIfAny();
    // The main window to the bottom of the stack (no top-most, then HWND_BOTTOM); skipped while embedded
    // in or attached to the desktop layer. Logs what it did or why not.
    void moveBelowAllWindows();
    // The same push without log lines, for a caller that logs itself: empty when pushed or skipped,
    // else what failed.
    std::string pushBelowAllWindows();

    // What entering and leaving overlay mode do natively, once the Qt side has made the window
    // frameless (resp. framed again) and put its bounds back: no border colour, frame refresh, to the
    // bottom; resp. the default border colour, frame refresh, no layered style, to the top.
    void applyOverlayFrame();
    void restoreNormalFrame();

    // Attaching makes the main window a child of the shell's worker window behind the icons (or of the
    // icon host) at the same screen place and size; false when it could not (no icon host, no
    // rectangle, a failed call, which is rolled back). Detaching puts back parent, style and rectangle.
    bool attachToDesktopLayer(bool attach);
    bool embedded() const { return m_embedded; }
    bool attached() const { return m_attached; }

    // WS_EX_TRANSPARENT on (or off) the main window (or the last attached window) and every child
    // window; off restores the styles remembered when it went on.
    void setWindowsClickThrough(bool enabled);
    // The native part of turning click-through on or off: attach or detach, push down (in overlay mode),
    // the transparent styles, push down again, the styles once more when turning on, then the state and
    // z-order log lines.
    void setClickThrough(bool enabled, bool overlayActive);
    // Whether styles from before click-through are remembered (click-through is on, natively).
    bool clickThroughStylesRemembered() const {
        return m_savedExStyle.has_value() || !m_restoreExStyleForClickThroughChildren.empty();
    }
    // WS_EX_TRANSPARENT of the main (or last attached) window; `requested` when there is no window.
    bool clickThroughEnabled(bool requested);

    // "🧪 [tag] hwnd=… ex=0x… enabled=… transparent=… child=… childEx=0x…
    // childTransparent=…".
    void logClickThroughState(std::string_view tag);
    // The top-level z-order indexes of the main window and the desktop hosts, and their styles.
    void logDesktopZOrder(std::string_view tag);

    // Ctrl+Shift+C as a system-wide hot key. Enabling answers true when it is registered (also when it
    // already was); false, with the line "⚠️ setOverlayHotKey 실패: …", when Windows refuses it
    // (another program holds the keys). Disabling unregisters it and answers true.
    bool setOverlayHotKey(bool enabled);
    bool overlayHotKeyRegistered() const { return m_hotKeyRegistered; }
    // Called on each press while registered; none to ignore presses.
    void setOnOverlayHotKey(std::function<void()> handler) { m_onHotKey = std::move(handler); }

private:
    static LRESULT CALLBACK hotKeyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void detachFromDesktopLayer();
    void clearEmbedding();
    // One window's WS_EX_TRANSPARENT; `remembered` holds its style from before click-through.
    void applyTransparent(HWND window, bool enabled, std::optional<LONG_PTR>& remembered);
    void log(std::string_view line) const;

    std::wstring m_windowClass;
    LogLine m_log;

    HWND m_mainWindow = nullptr;
    HWND m_lastAttachedWindow = nullptr;

    bool m_embedded = false;
    bool m_attached = false;
    HWND m_savedParent = nullptr;
    LONG_PTR m_savedStyle = 0;
    std::optional<RECT> m_savedRect;
    DesktopHosts m_hosts;  // the hosts the window was attached to

    std::optional<LONG_PTR> m_savedExStyle;
    std::map<HWND, std::optional<LONG_PTR>> m_restoreExStyleForClickThroughChildren;

    HWND m_hotKeyWindow = nullptr;
    bool m_hotKeyRegistered = false;
    std::function<void()> m_onHotKey;
};

}  // namespace lumaplan::win32
