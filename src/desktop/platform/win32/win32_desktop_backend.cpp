/*
 * Carries out the desktop backend's window steps for Windows: it writes window styles itself and
 * hands frame refresh, border colour, z-order, desktop-layer embedding, click-through and the hot
 * key to the OverlayWin32 member. prepareOverlay records the window's own style and extended style
 * the first time it runs, and restoreNormalWindow writes them back and then forgets them, so a
 * later overlay session records them afresh. Each step that needs a window goes through
 * requireWindow, which throws DesktopError when there is none, and a refused Windows API call
 * becomes a DesktopError too. The hit-test mask is only stored, and capture and wallpaper lookups
 * go to the win32 helpers.
 */
#include "win32_desktop_backend.h"

#include "desktop_capture_win32.h"
#include "desktop_wallpaper_win32.h"

namespace lumaplan {

namespace {

// The styles a normal window has and an overlay window has not: caption, system menu and minimize box
// (the frame), the sizing border and the maximize box (resizing).
constexpr LONG_PTR kFrameStyles = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// prepareOverlay removes only these, so the window stops being resizable while it still has its
// caption; applyOverlayFrame removes both groups.
constexpr LONG_PTR kResizeStyles = WS_THICKFRAME | WS_MAXIMIZEBOX;
// Only the z-order changes: size, position and focus stay as they are.
constexpr UINT kRestackFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;

// Reads the thread's last error, so it must be called right after the failing call, before any
// other call can overwrite that error.
std::string lastError(std::string_view step) {
    return win32::win32ErrorText(step, GetLastError());
}

}  // namespace

// The class starts empty, so the main-window search finds nothing until setMainWindow supplies the
// class; the overlay's log lines go to the backend's own log.
Win32DesktopBackend::Win32DesktopBackend()
    : m_overlay(L"", [this](std::string_view line) { log(std::string(line)); }) {}

void Win32DesktopBackend::setMainWindow(NativeWindow window) {
    m_overlay.setMainWindow(reinterpret_cast<HWND>(window));
}

// The target window falls back to the window last attached to the desktop layer, so steps still
// reach the window while the top-level search cannot see it.
HWND Win32DesktopBackend::requireWindow() {
    HWND window = m_overlay.targetWindow();
    if (window == nullptr)
        throw DesktopError("no main window");
    return window;
}

void Win32DesktopBackend::writeStyles(HWND window, LONG_PTR style, LONG_PTR exStyle) {
    // The style is written first, then the extended style; a value that is already equal is
    // skipped, so no write and no frame change happen for it.
    for (auto [index, value] : {std::pair{GWL_STYLE, style}, std::pair{GWL_EXSTYLE, exStyle}}) {
        if (GetWindowLongPtrW(window, index) == value)
            continue;
        // SetWindowLongPtr answers the previous value, which may itself be 0; clearing the last
        // error first lets a 0 with error 0 count as success.
        SetLastError(0);
        if (SetWindowLongPtrW(window, index, value) == 0 && GetLastError() != 0)
            throw DesktopError(lastError("SetWindowLongPtr"));
    }
}

std::optional<WindowBounds> Win32DesktopBackend::windowBounds() {
    HWND window = m_overlay.targetWindow();
    RECT outer = {};
    RECT client = {};
    // If any query fails, the answer is no bounds rather than partial ones.
    if (window == nullptr || !GetWindowRect(window, &outer) || !GetClientRect(window, &client))
        return std::nullopt;
    // The position is the outer rectangle's corner but the size is the client area's. For example,
    // an outer rectangle (100,50)-(900,650) with a 784x561 client area gives {100, 50, 784, 561}.
    // restoreNormalWindow reads the size back as a client size.
    return WindowBounds{outer.left, outer.top, client.right - client.left, client.bottom - client.top};
}

bool Win32DesktopBackend::isMaximized() {
    HWND window = m_overlay.targetWindow();
    return window != nullptr && IsZoomed(window);
}

void Win32DesktopBackend::prepareOverlay() {
    HWND window = requireWindow();
    // The window is restored first, so the styles read next, which are remembered as the window's
    // own, are those of the window when it is not maximized.
    if (IsZoomed(window))
        ShowWindow(window, SW_RESTORE);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // Only the first call records the styles; a repeated prepare in the same session must not
    // remember overlay styles as the window's own.
    if (!m_normalStyle) {
        m_normalStyle = style;
        m_normalExStyle = exStyle;
    }
    // Top-most is dropped so that a later push to the bottom can take effect.
    if (!SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kRestackFlags))
        throw DesktopError(lastError("SetWindowPos"));
    // Off the task bar: a tool window without the application-window mark.
    writeStyles(window, style & ~kResizeStyles,
                (exStyle | WS_EX_TOOLWINDOW) & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW));
    m_overlay.clearLayeredStyleIfAny();
}

void Win32DesktopBackend::applyOverlayFrame(const WindowBounds& bounds) {
    HWND window = requireWindow();
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    // WS_POPUP is added and the frame and resize styles are removed; the extended style is passed
    // back unchanged, so only the style is written.
    writeStyles(window, (style & ~(kFrameStyles | kResizeStyles)) | WS_POPUP,
                GetWindowLongPtrW(window, GWL_EXSTYLE));
    // Frameless, the client area is the whole window.
    if (bounds.width > 0 && bounds.height > 0 &&
        !SetWindowPos(window, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                      SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED))
        throw DesktopError(lastError("SetWindowPos"));
    // The DWM border goes only after the frame styles are gone, and the frame refresh then draws
    // the change.
    m_overlay.setDwmBorderColor(win32::OverlayWin32::kBorderColorNone);
    win32::OverlayWin32::refreshFrame(window);
}

void Win32DesktopBackend::moveBelowAllWindows() {
    // An empty answer covers both a push and a skip (embedded or attached), so a skip is not an
    // error.
    std::string error = m_overlay.pushBelowAllWindows();
    if (!error.empty())
        throw DesktopError(error);
}

bool Win32DesktopBackend::attachedToDesktopLayer() const {
    return m_overlay.embedded() || m_overlay.attached();
}

void Win32DesktopBackend::restoreNormalWindow(const std::optional<WindowBounds>& bounds, bool maximize) {
    // From any state: out of the desktop layer and the transparent styles first (only when they are
    // still on: turning off twice would strip WS_EX_TRANSPARENT from windows that have it of their own).
    if (m_overlay.embedded())
        m_overlay.attachToDesktopLayer(false);
    if (m_overlay.clickThroughStylesRemembered())
        m_overlay.setWindowsClickThrough(false);
    // The window is looked up only after detaching, so the lookup finds the top-level window
    // again.
    HWND window = requireWindow();
    // If prepareOverlay never ran, the current styles are used; in either case the layered and
    // transparent bits are dropped from the extended style.
    const LONG_PTR style = m_normalStyle.value_or(GetWindowLongPtrW(window, GWL_STYLE));
    const LONG_PTR exStyle = m_normalExStyle.value_or(GetWindowLongPtrW(window, GWL_EXSTYLE)) &
                             ~static_cast<LONG_PTR>(WS_EX_LAYERED | WS_EX_TRANSPARENT);
    // The styles are forgotten here, so the next prepareOverlay records the window's styles anew.
    m_normalStyle.reset();
    m_normalExStyle.reset();
    // The maximize and minimize bits are cleared; maximizing is done by ShowWindow below, after
    // the bounds are set.
    writeStyles(window, style & ~static_cast<LONG_PTR>(WS_MAXIMIZE | WS_MINIMIZE), exStyle);
    if (bounds && bounds->width > 0 && bounds->height > 0) {
        // The bounds hold the client size; the window is as much larger as its frame.
        RECT outer = {0, 0, bounds->width, bounds->height};
        AdjustWindowRectEx(&outer, static_cast<DWORD>(style & ~static_cast<LONG_PTR>(WS_MAXIMIZE)), FALSE,
                           static_cast<DWORD>(exStyle));
        if (!SetWindowPos(window, nullptr, bounds->left, bounds->top, outer.right - outer.left,
                          outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED))
            throw DesktopError(lastError("SetWindowPos"));
    }
    // Maximizing comes after SetWindowPos, so the bounds just set are the normal placement that a
    // later un-maximize returns to.
    if (maximize)
        ShowWindow(window, SW_MAXIMIZE);
    // The native steps run after the styles are written: default border colour, frame refresh,
    // layered style removed, raised to the top.
    m_overlay.restoreNormalFrame();
    SetForegroundWindow(window);
}

void Win32DesktopBackend::applyClickThrough(bool enabled) {
    // Remembered so that clickThroughEnabled can answer with the request when there is no window
    // to ask.
    m_clickThroughRequested = enabled;
    // The controller pushes the window down itself after this.
    m_overlay.setClickThrough(enabled, false);
}

bool Win32DesktopBackend::clickThroughEnabled() {
    return m_overlay.clickThroughEnabled(m_clickThroughRequested);
}

void Win32DesktopBackend::setHitTestMask(int width, int height, const std::vector<std::uint8_t>& mask) {
    // The mask needs exactly one byte per pixel: 4 x 3 needs 12 bytes. The size is checked even
    // while forced transparent, so a wrong size always throws.
    if (width <= 0 || height <= 0 || mask.size() != static_cast<std::size_t>(width) * height)
        throw DesktopError("a hit-test mask of " + std::to_string(mask.size()) + " bytes for " +
                           std::to_string(width) + " x " + std::to_string(height));
    // While forced transparent, the mask is dropped rather than stored; once forcing ends, there
    // is no mask until one is set again.
    if (!m_forceTransparent)
        m_mask = mask;
}

void Win32DesktopBackend::clearHitTestMask() {
    m_mask.reset();
}

void Win32DesktopBackend::setForceHitTestTransparent(bool enabled) {
    m_forceTransparent = enabled;
    // Forcing throws away any stored mask.
    if (enabled)
        m_mask.reset();
}

bool Win32DesktopBackend::setHotKeyEnabled(bool enabled) {
    // The handler is installed again on every call, replacing the last one, and sends presses to
    // hotKeyPressed.
    m_overlay.setOnOverlayHotKey([this] { hotKeyPressed(); });
    // Because of "&& enabled", disabling answers false even when unregistering worked, so the
    // answer means "the hot key is active".
    return m_overlay.setOverlayHotKey(enabled) && enabled;
}

std::optional<DesktopPicture> Win32DesktopBackend::captureDesktop(int width, int height) {
    // The capture looks for the window class, which stays empty until setMainWindow names a
    // window.
    std::optional<win32::DesktopCapture> capture =
        win32::captureDesktop(m_overlay.windowClass(), width, height);
    if (!capture)
        return std::nullopt;
    return DesktopPicture{capture->width, capture->height, std::move(capture->pixels)};
}

std::vector<std::string> Win32DesktopBackend::wallpaperCandidates() {
    std::vector<std::string> candidates;
    // Paths keep the order the win32 helper gives and are converted to UTF-8.
    for (const std::wstring& path : win32::wallpaperCandidates())
        candidates.push_back(win32::utf8(path));
    return candidates;
}

}  // namespace lumaplan
