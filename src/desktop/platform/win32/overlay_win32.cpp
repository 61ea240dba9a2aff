/*
 * Drives the main window's desktop-overlay state on Win32. It finds and caches the main window,
 * removes or restores the DWM border and frame, and pushes the window to the bottom of the
 * z-order. For click-through, it reparents the window under the shell's desktop host and sets
 * WS_EX_TRANSPARENT on it and its children, remembering the styles it replaces so they can be put
 * back; while attached, the plain restacking calls do nothing. A message-only window receives
 * WM_HOTKEY and calls the stored handler. Failures are logged through the LogLine, never thrown.
 */
#include "overlay_win32.h"

#include <dwmapi.h>

#include <algorithm>
#include <utility>

namespace lumaplan::win32 {

namespace {

// Flag sets for SetWindowPos and RedrawWindow, as their comments name them; kRestackFlags keep
// position, size and activation, so only the z-order changes.
constexpr UINT kRestackFlags = 0x13;            // SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE
constexpr UINT kRefreshFrameFlags = 0x37;       // ... | SWP_NOZORDER | SWP_FRAMECHANGED
constexpr UINT kRestoreFrameFlags = 0x33;       // SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED
constexpr UINT kPlaceChildFlags = 0x50;         // SWP_NOACTIVATE | SWP_SHOWWINDOW
constexpr UINT kPlaceDetachedFlags = 0x70;      // SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW
constexpr UINT kRedrawFlags = 0x85;             // RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN
constexpr DWORD kDwmBorderColorAttribute = 34;  // DWMWA_BORDER_COLOR
// The identifier passed to RegisterHotKey and checked on WM_HOTKEY; the class name is for the
// message-only window that receives it.
constexpr int kHotKeyId = 0x4C50;
constexpr wchar_t kHotKeyWindowClass[] = L"LumaplanOverlayHotKey";

const char* boolText(bool value) {
    return value ? "true" : "false";
}

// A null window reads as style 0, which the log helpers rely on when no child exists.
LONG_PTR exStyleOf(HWND window) {
    return window != nullptr ? GetWindowLongPtrW(window, GWL_EXSTYLE) : 0;
}

// SetWindowLongPtr answers the previous value, which may be 0; only a set last error means failure.
bool writeWindowLong(HWND window, int index, LONG_PTR value) {
    // The last error is cleared first, so a stale code from an earlier call is not taken for a
    // failure here.
    SetLastError(0);
    return SetWindowLongPtrW(window, index, value) != 0 || GetLastError() == 0;
}

// The parent a window has now: 0 for a top-level window. (GetParent answers a top-level window's owner,
// which must never become its parent when the window is detached again.)
HWND realParent(HWND window) {
    HWND parent = GetAncestor(window, GA_PARENT);
    return parent == GetDesktopWindow() ? nullptr : parent;
}

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
    // Keeps enumerating to the end; used both for child windows and, with EnumWindows, for the
    // top-level z-order.
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> childWindows(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(window, collectWindow, reinterpret_cast<LPARAM>(&children));
    return children;
}

}  // namespace

OverlayWin32::OverlayWin32(std::wstring windowClass, LogLine log)
    : m_windowClass(std::move(windowClass)), m_log(std::move(log)) {}

// The hot-key window is created on the first successful enable and kept until here.
OverlayWin32::~OverlayWin32() {
    if (m_hotKeyRegistered)
        UnregisterHotKey(m_hotKeyWindow, kHotKeyId);
    if (m_hotKeyWindow != nullptr)
        DestroyWindow(m_hotKeyWindow);
}

void OverlayWin32::log(std::string_view line) const {
    if (m_log)
        m_log(line);
}

void OverlayWin32::setMainWindow(HWND window) {
    // An invalid handle is ignored and the cached window stays. The window's real class replaces
    // the one given at construction, so later searches look for that class.
    if (window == nullptr || !IsWindow(window))
        return;
    wchar_t name[256] = {};
    int length = GetClassNameW(window, name, 256);
    if (length > 0)
        m_windowClass.assign(name, length);
    m_mainWindow = window;
}

HWND OverlayWin32::mainWindow() {
    // The cached handle is used while it still names a window; otherwise the visible-window search
    // runs again.
    if (m_mainWindow != nullptr && IsWindow(m_mainWindow))
        return m_mainWindow;
    m_mainWindow = findMainWindowHwnd(m_windowClass);
    if (m_mainWindow != nullptr)
        return m_mainWindow;
    // Hidden windows too: by title first, then any window of the class that passes the title rules.
    // Only this process's windows: another program's window of the same class is never ours to move.
    const DWORD self = GetCurrentProcessId();
    auto ours = [self](HWND window) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        return owner == self;
    };
    for (HWND window = nullptr;;) {
        // FindWindowExW with no parent walks the top-level windows of the class, hidden ones
        // included, each call continuing after the previous find.
        window = FindWindowExW(nullptr, window, m_windowClass.c_str(), kMainWindowTitle.data());
        if (window == nullptr)
            break;
        if (ours(window))
            return m_mainWindow = window;
    }
    for (HWND window = nullptr;;) {
        window = FindWindowExW(nullptr, window, m_windowClass.c_str(), nullptr);
        // Running out of windows of the class gives 0 and leaves the cache at 0.
        if (window == nullptr)
            return nullptr;
        wchar_t title[512] = {};
        int length = GetWindowTextW(window, title, 512);
        if (ours(window) && !isOtherProgramWindowTitle(std::wstring_view(title, length > 0 ? length : 0)))
            return m_mainWindow = window;
    }
}

HWND OverlayWin32::targetWindow() {
    HWND window = mainWindow();
    // A window attached under the desktop host is a child, which the top-level searches cannot
    // find; once the cache is lost, the last attached handle stands in while it still names a
    // window.
    if (window == nullptr && m_lastAttachedWindow != nullptr && IsWindow(m_lastAttachedWindow))
        window = m_lastAttachedWindow;
    return window;
}

void OverlayWin32::refreshFrame(HWND window) {
    // SWP_FRAMECHANGED in the flags makes the system recompute the frame after a style or border
    // change; the redraw then repaints the window and all its children.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, kRefreshFrameFlags);
    RedrawWindow(window, nullptr, nullptr, kRedrawFlags);
}

void OverlayWin32::setDwmBorderColor(DWORD color) {
    HWND window = mainWindow();
    if (window == nullptr)
        return;
    HRESULT result = DwmSetWindowAttribute(window, kDwmBorderColorAttribute, &color, sizeof color);
    // A failing HRESULT is logged in hex; nothing else is changed.
    if (result != S_OK)
        log("⚠️ DwmSetWindowAttribute(DWMWA_BORDER_COLOR) 실패: 0x" +
            hexText(static_cast<unsigned long>(result)));
}

void OverlayWin32::clearLayeredStyleIfAny() {
    HWND window = mainWindow();
    if (window == nullptr)
        return;
    LONG_PTR exStyle = exStyleOf(window);
    // The layered bit is removed only when set; the frame is refreshed either way.
    if ((exStyle & WS_EX_LAYERED) != 0)
        writeWindowLong(window, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    refreshFrame(window);
}

void OverlayWin32::moveBelowAllWindows() {
    // While embedded or attached, the window is a child of the desktop host, so restacking among
    // top-level windows is skipped.
    if (m_embedded || m_attached)
        return;
    HWND window = mainWindow();
    if (window == nullptr) {
        log("⚠️ HWND 탐색 실패: 창 핸들을 찾지 못했습니다.");
        return;
    }
    std::string error = pushBelowAllWindows();
    if (!error.empty()) {
        log("❌ moveBelowAllWindows 실패: " + error);
        return;
    }
    log("🪟 창을 바탕화면 바로 위로 이동 완료 (HWND=" + handleText(window) + ")");
}

std::string OverlayWin32::pushBelowAllWindows() {
    if (m_embedded || m_attached)
        return {};
    HWND window = mainWindow();
    if (window == nullptr)
        return "no main window";
    // Topmost status is dropped first, then the window goes to the bottom of the top-level
    // z-order; an empty string means both calls succeeded.
    if (!SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kRestackFlags) ||
        !SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, kRestackFlags))
        return win32ErrorText("SetWindowPos", GetLastError());
    return {};
}

void OverlayWin32::applyOverlayFrame() {
    // Order: the border is removed, the frame is recomputed, then the window is pushed below. Each
    // step finds the window again and does nothing without it.
    setDwmBorderColor(kBorderColorNone);
    if (HWND window = mainWindow())
        refreshFrame(window);
    moveBelowAllWindows();
}

void OverlayWin32::restoreNormalFrame() {
    // The reverse of the overlay frame: default border, refreshed frame, any layered style
    // removed, then raised to the top without activation.
    setDwmBorderColor(kBorderColorDefault);
    HWND window = mainWindow();
    if (window == nullptr)
        return;
    refreshFrame(window);
    clearLayeredStyleIfAny();
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, kRestackFlags);
}

bool OverlayWin32::attachToDesktopLayer(bool attach) {
    if (!attach) {
        detachFromDesktopLayer();
        return true;
    }
    // Already embedded: success, without doing anything again.
    if (m_embedded)
        return true;
    log("🧭 attachDesktopLayer start");
    DesktopHosts hosts = findDesktopHosts();
    if (hosts.iconHost == nullptr) {
        log("⚠️ 아이콘 호스트 탐색 실패");
        return false;
    }
    // The worker window behind the icons is preferred as parent; without one, the icon host itself
    // takes the window.
    HWND parent = hosts.behindHost != nullptr ? hosts.behindHost : hosts.iconHost;
    HWND window = targetWindow();
    RECT rect = {};
    if (window == nullptr || !GetWindowRect(window, &rect)) {
        log("⚠️ 윈도우 좌표 읽기 실패");
        return false;
    }
    // The rectangle, real parent and style are saved before any change; detachFromDesktopLayer
    // puts them back.
    m_savedRect = rect;
    m_savedParent = realParent(window);
    m_savedStyle = GetWindowLongPtrW(window, GWL_STYLE);

    // Each step that fails is undone with the ones before it: a half-attached window would stay a
    // child of the desktop with nothing left that detaches it.
    std::string error;
    bool reparented = false;
    SetLastError(0);
    // A null answer with a zero last error is not taken as failure, the same rule writeWindowLong
    // uses.
    if (SetParent(window, parent) == nullptr && GetLastError() != 0) {
        error = win32ErrorText("SetParent", GetLastError());
    } else {
        reparented = true;
        // WS_POPUP is swapped for WS_CHILD, e.g. a style of WS_POPUP with WS_VISIBLE becomes
        // WS_CHILD with WS_VISIBLE; an unchanged style is not written.
        LONG_PTR childStyle = (m_savedStyle & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD;
        // The saved screen corner is converted into the parent's client coordinates, so the window
        // keeps its place on screen.
        POINT topLeft = {rect.left, rect.top};
        // Under the icon host, the window is placed right after the icon view in its siblings'
        // order, behind the icons; under the behind host, it goes to the bottom.
        HWND insertAfter = HWND_BOTTOM;
        if (parent == hosts.iconHost && hosts.iconView != nullptr)
            insertAfter = hosts.iconView;
        if (childStyle != m_savedStyle && !writeWindowLong(window, GWL_STYLE, childStyle))
            error = win32ErrorText("SetWindowLongPtr(GWL_STYLE)", GetLastError());
        else if (!ScreenToClient(parent, &topLeft))
            error = win32ErrorText("ScreenToClient", GetLastError());
        else if (!SetWindowPos(window, insertAfter, topLeft.x, topLeft.y, rect.right - rect.left,
                               rect.bottom - rect.top, kPlaceChildFlags))
            error = win32ErrorText("SetWindowPos", GetLastError());
    }
    if (!error.empty()) {
        log("❌ 데스크탑 레이어 부착 실패: " + error);
        // Only a window that was reparented needs undoing: its parent, style and screen rectangle
        // go back to what was saved.
        if (reparented) {
            SetParent(window, m_savedParent);
            writeWindowLong(window, GWL_STYLE, m_savedStyle);
            SetWindowPos(window, HWND_TOP, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, kPlaceDetachedFlags);
        }
        clearEmbedding();
        return false;
    }
    // m_mainWindow points at the child too, so mainWindow() keeps answering it.
    m_embedded = true;
    m_attached = true;
    m_hosts = hosts;
    m_lastAttachedWindow = window;
    m_mainWindow = window;
    log("🪟 데스크탑 레이어에 부착 (HWND=" + handleText(window) +
        ", parent=" + handleText(parent) + ", icons=" + handleText(hosts.iconHost) + ")");
    logDesktopZOrder("attachDesktopLayer");
    return true;
}

void OverlayWin32::detachFromDesktopLayer() {
    log(std::string("🧭 detachDesktopLayer start (embedded=") + boolText(m_embedded) + ")");
    // Not embedded: only the attached flag is cleared, and no completion is logged.
    if (!m_embedded) {
        m_attached = false;
        return;
    }
    HWND window = m_lastAttachedWindow;
    std::string error;
    if (window == nullptr || !IsWindow(window)) {
        error = "the attached window is gone";
    } else {
        // Every step is tried, so one refusal still leaves the others done; the first is reported.
        SetLastError(0);
        if (SetParent(window, m_savedParent) == nullptr && GetLastError() != 0)
            error = win32ErrorText("SetParent", GetLastError());
        if (!writeWindowLong(window, GWL_STYLE, m_savedStyle) && error.empty())
            error = win32ErrorText("SetWindowLongPtr(GWL_STYLE)", GetLastError());
        // With a saved rectangle, the window returns to its old place and size; otherwise only its
        // frame is refreshed where it is.
        BOOL placed = m_savedRect ? SetWindowPos(window, HWND_TOP, m_savedRect->left, m_savedRect->top,
                                                 m_savedRect->right - m_savedRect->left,
                                                 m_savedRect->bottom - m_savedRect->top, kPlaceDetachedFlags)
                                  : SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, kRestoreFrameFlags);
        if (!placed && error.empty())
            error = win32ErrorText("SetWindowPos", GetLastError());
    }
    // The embedding state is cleared even on failure, so a later attach starts afresh.
    clearEmbedding();
    if (!error.empty()) {
        log("❌ 데스크탑 레이어 분리 실패: " + error);
        return;
    }
    log("🧭 detachDesktopLayer done");
}

void OverlayWin32::clearEmbedding() {
    m_embedded = false;
    m_attached = false;
    m_savedParent = nullptr;
    m_savedStyle = 0;
    m_savedRect.reset();
    m_hosts = {};
}

void OverlayWin32::applyTransparent(HWND window, bool enabled, std::optional<LONG_PTR>& remembered) {
    // remembered holds the style from before the first enable, and repeated enables keep that
    // first value. Disabling with it puts the whole style back and forgets it; without it, only
    // WS_EX_TRANSPARENT is cleared.
    LONG_PTR exStyle = exStyleOf(window);
    LONG_PTR next = exStyle;
    if (enabled) {
        if (!remembered)
            remembered = exStyle;
        next = exStyle | WS_EX_TRANSPARENT;
    } else if (remembered) {
        next = *remembered;
        remembered.reset();
    } else {
        next = exStyle & ~static_cast<LONG_PTR>(WS_EX_TRANSPARENT);
    }
    // Only a real change is written.
    if (next != exStyle)
        writeWindowLong(window, GWL_EXSTYLE, next);
}

void OverlayWin32::setWindowsClickThrough(bool enabled) {
    HWND window = targetWindow();
    if (window == nullptr)
        return;
    applyTransparent(window, enabled, m_savedExStyle);
    // Children use their own remembered styles, keyed by handle; enabling makes an entry for each
    // child it meets.
    for (HWND child : childWindows(window)) {
        if (enabled) {
            applyTransparent(child, true, m_restoreExStyleForClickThroughChildren[child]);
        } else {
            auto found = m_restoreExStyleForClickThroughChildren.find(child);
            // A child with no entry, such as one made after the last enable, just loses
            // WS_EX_TRANSPARENT.
            std::optional<LONG_PTR> none;
            applyTransparent(child, false,
                             found != m_restoreExStyleForClickThroughChildren.end() ? found->second : none);
        }
    }
    if (!enabled)
        m_restoreExStyleForClickThroughChildren.clear();
    refreshFrame(window);
}

void OverlayWin32::setClickThrough(bool enabled, bool overlayActive) {
    // Enabling click-through attaches the window under the desktop host; disabling detaches it.
    attachToDesktopLayer(enabled);
    // While attached, the restacking calls return at once, so they act only when attaching failed
    // or after a detach.
    if (overlayActive)
        moveBelowAllWindows();
    setWindowsClickThrough(enabled);
    if (overlayActive)
        moveBelowAllWindows();
    // Once more when turning on, for child windows made in the meantime. Not when turning off: the first
    // pass has put back the remembered styles and forgotten them, so a second would strip
    // WS_EX_TRANSPARENT from windows that had it of their own.
    if (enabled)
        setWindowsClickThrough(true);
    logClickThroughState("after setClickThrough");
    logDesktopZOrder("after setClickThrough");
}

bool OverlayWin32::clickThroughEnabled(bool requested) {
    HWND window = targetWindow();
    if (window == nullptr)
        return requested;
    // The answer comes from the window's current WS_EX_TRANSPARENT bit; the requested value is
    // returned only when no window is found.
    return (exStyleOf(window) & WS_EX_TRANSPARENT) != 0;
}

void OverlayWin32::logClickThroughState(std::string_view tag) {
    HWND window = targetWindow();
    if (window == nullptr) {
        log("🧪 [" + std::string(tag) + "] HWND=0");
        return;
    }
    LONG_PTR exStyle = exStyleOf(window);
    // Only the first child in the child list is reported; without one, its handle and style show
    // as 0.
    HWND child = GetWindow(window, GW_CHILD);
    LONG_PTR childExStyle = exStyleOf(child);
    log("🧪 [" + std::string(tag) + "] hwnd=" + handleText(window) + " ex=0x" + hexText(exStyle) +
        " enabled=" + boolText(IsWindowEnabled(window)) + " transparent=" +
        boolText((exStyle & WS_EX_TRANSPARENT) != 0) + " child=" + handleText(child) + " childEx=0x" +
        hexText(childExStyle) + " childTransparent=" + boolText((childExStyle & WS_EX_TRANSPARENT) != 0));
}

void OverlayWin32::logDesktopZOrder(std::string_view tag) {
    std::vector<HWND> zOrder;
    // EnumWindows lists top-level windows from the top of the z-order, so index 0 is the topmost;
    // a child window, such as the attached overlay or the icon view, shows -1.
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&zOrder));
    HWND window = targetWindow();
    auto indexOf = [&zOrder](HWND target) {
        if (target == nullptr)
            return -1L;
        auto found = std::find(zOrder.begin(), zOrder.end(), target);
        return found == zOrder.end() ? -1L : static_cast<long>(found - zOrder.begin());
    };
    const std::string prefix = "🧭[" + std::string(tag) + "] ";
    log(prefix + "z-order overlay=" + std::to_string(indexOf(window)) + " iconsHost=" +
        std::to_string(indexOf(m_hosts.iconHost)) + " defView=" + std::to_string(indexOf(m_hosts.iconView)) +
        " behindHost=" + std::to_string(indexOf(m_hosts.behindHost)) +
        " total=" + std::to_string(zOrder.size()));
    log(prefix + "overlay hwnd=" + handleText(window) + " ex=0x" + hexText(exStyleOf(window)) +
        " parent=" + handleText(window != nullptr ? GetParent(window) : nullptr));
    if (m_hosts.iconHost != nullptr)
        log(prefix + "iconsHost=" + handleText(m_hosts.iconHost) + " ex=0x" +
            hexText(exStyleOf(m_hosts.iconHost)));
}

LRESULT CALLBACK OverlayWin32::hotKeyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only this hot key's WM_HOTKEY is handled. The instance pointer comes from GWLP_USERDATA,
    // which is null for messages that arrive before it is set.
    if (message == WM_HOTKEY && wParam == kHotKeyId) {
        auto* self = reinterpret_cast<OverlayWin32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && self->m_onHotKey)
            self->m_onHotKey();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool OverlayWin32::setOverlayHotKey(bool enabled) {
    if (!enabled) {
        // Disabling keeps the hot-key window for a later enable and always succeeds.
        if (m_hotKeyRegistered)
            UnregisterHotKey(m_hotKeyWindow, kHotKeyId);
        m_hotKeyRegistered = false;
        return true;
    }
    if (m_hotKeyRegistered)
        return true;
    if (m_hotKeyWindow == nullptr) {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = hotKeyWindowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kHotKeyWindowClass;
        // A class already registered in this process, by an earlier call or another instance, is
        // accepted.
        if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            log("⚠️ setOverlayHotKey 실패: " + win32ErrorText("RegisterClassEx", GetLastError()));
            return false;
        }
        // HWND_MESSAGE makes a message-only window: it is never shown and only receives messages
        // such as WM_HOTKEY.
        m_hotKeyWindow = CreateWindowExW(0, kHotKeyWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         instance, nullptr);
        if (m_hotKeyWindow == nullptr) {
            log("⚠️ setOverlayHotKey 실패: " + win32ErrorText("CreateWindowEx", GetLastError()));
            return false;
        }
        // Stores this for hotKeyWindowProc; the destructor destroys the window, so the pointer
        // does not outlive the object.
        SetWindowLongPtrW(m_hotKeyWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // On failure, for example when another program holds the combination, m_hotKeyRegistered stays
    // false and a later call tries again.
    if (!RegisterHotKey(m_hotKeyWindow, kHotKeyId, kHotKeyModifiers, kHotKeyKey)) {
        log("⚠️ setOverlayHotKey 실패: " + win32ErrorText("RegisterHotKey", GetLastError()));
        return false;
    }
    m_hotKeyRegistered = true;
    return true;
}

}  // namespace lumaplan::win32
