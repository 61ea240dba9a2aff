// Checks the Win32 overlay, capture and wallpaper code on real windows: built with MinGW and run under
// wine on a virtual display by scripts/test-overlay-windows.sh, in a private wine prefix. Wine has no
// shell desktop, so the cases build their own: a "Progman" window with a "SHELLDLL_DefView" child that,
// like the shell, answers message 0x052C by moving the icon view into a "WorkerW" and putting a second,
// empty "WorkerW" behind it.
//
//   desktop_win32_checks.exe                the cases below
//   desktop_win32_checks.exe --hold-hotkey  another program holding Ctrl+Shift+C until told to let go
//
// Prints "PASS <case>" or "FAIL <case>: <what>" per case; exits with the number of failed cases.
// (Not a *_test.cpp: the Linux build collects those into its own test programs.)
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_capture_win32.h"
#include "desktop_wallpaper_win32.h"
#include "desktop_windows_win32.h"
#include "overlay_win32.h"
#include "win32_desktop_backend.h"

namespace {

using lumaplan::win32::DesktopCapture;
using lumaplan::win32::DesktopHosts;
using lumaplan::win32::OverlayWin32;

// The class of the planner's windows in these cases. The code under test is constructed with it
// and searches by it.
constexpr wchar_t kHostClass[] = L"LumaplanTestHost";
// A class that is not the host's, for windows that must never be taken as the main window.
constexpr wchar_t kOtherClass[] = L"SomeOtherProgram";
// Named events shared with the --hold-hotkey child. The child sets the first once it owns the
// keys, and waits on the second before letting go.
constexpr wchar_t kHotKeyHeld[] = L"Local\\LumaplanChecksHotKeyHeld";
constexpr wchar_t kHotKeyRelease[] = L"Local\\LumaplanChecksHotKeyRelease";
// The message the fake Progman counts and, when told to, answers by spawning its workers.
constexpr UINT kSpawnWorkerMessage = 0x052C;

// Failures of the running case. runCases clears them before each case and prints them after it.
std::vector<std::string> g_caseFailures;
// Log lines of the code under test. collectLog empties it whenever a new sink is handed out, and
// runCases prints it for a failed case.
std::vector<std::string> g_log;

// A failure does not end the case: every failed check of a case is collected and printed.
void fail(const std::string& what) {
    g_caseFailures.push_back(what);
}

// Records the failing expression with its line and carries on, so one case can report several
// failures.
#define CHECK(condition)                                                             \
    do {                                                                             \
        if (!(condition))                                                            \
            fail(std::string("line ") + std::to_string(__LINE__) + ": " #condition); \
    } while (false)

// Clears the log and returns a sink that appends to it, so each object under test starts from an
// empty log.
lumaplan::win32::LogLine collectLog() {
    g_log.clear();
    return [](std::string_view line) { g_log.emplace_back(line); };
}

// Matches on the start of a line, so a check can leave out a variable tail such as handles or
// error text.
bool logged(std::string_view start) {
    for (const std::string& line : g_log) {
        if (line.starts_with(start))
            return true;
    }
    return false;
}

// Dispatches every queued message of this thread without waiting, so paints, reparenting and style
// changes have run before a check reads them.
void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// ---- painted windows ------------------------------------------------------------------------------

// What a window paints, by screen position so that a capture can be checked against any source. Kept
// in the window's user data (windows of other threads paint too).
struct Paint {
    bool pattern = false;
    COLORREF flat = RGB(0, 0, 0);
};

// Stores the paint in the window's user data. 1 is the pattern and a flat colour is stored plus 2,
// so RGB(0, 0, 0) is 2 and 0 stays free to mean unpainted.
void setPaint(HWND window, Paint paint) {
    SetWindowLongPtrW(window, GWLP_USERDATA, paint.pattern ? 1 : static_cast<LONG_PTR>(paint.flat) + 2);
}

// Reverses setPaint: 0 gives none, 1 the pattern, and anything else the colour minus 2.
std::optional<Paint> paintOf(HWND window) {
    LONG_PTR value = GetWindowLongPtrW(window, GWLP_USERDATA);
    if (value == 0)
        return std::nullopt;
    return value == 1 ? Paint{true} : Paint{false, static_cast<COLORREF>(value - 2)};
}

// The pattern's blue, green and red at a screen point: no two neighbours alike, never flat.
std::uint8_t patternByte(int x, int y, int channel) {
    // Channels 0, 1 and 2 are blue, green and red, as in a 32-bit DIB, and values wrap modulo 256.
    // At screen point 10, 4: blue is 70 + 12 = 82, green is (10 ^ 4) × 5 = 14 × 5 = 70, and red is
    // 10 + 8 + 40 = 58.
    switch (channel) {
        case 0:
            return static_cast<std::uint8_t>(x * 7 + y * 3);
        case 1:
            return static_cast<std::uint8_t>((x ^ y) * 5);
        default:
            return static_cast<std::uint8_t>(x + 2 * y + 40);
    }
}

// Flat windows fill their client area. Pattern windows draw the pattern for their own screen
// position, so a capture of any source over the same point must give the same bytes.
void paintWindow(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    const Paint paint = paintOf(window).value_or(Paint{});
    if (!paint.pattern) {
        HBRUSH brush = CreateSolidBrush(paint.flat);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    } else {
        POINT origin = {0, 0};
        // The client area's screen origin, so each pixel depends on where it is on the screen, not
        // on where it is in the window.
        ClientToScreen(window, &origin);
        const int width = client.right;
        const int height = client.bottom;
        // Four bytes per pixel. Only the first three are written, and the fourth stays 0.
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* pixel = &bits[(static_cast<std::size_t>(y) * width + x) * 4];
                for (int channel = 0; channel < 3; ++channel)
                    pixel[channel] = patternByte(origin.x + x, origin.y + y, channel);
            }
        }
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so row 0 of bits is the window's top row.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, bits.data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(window, &ps);
}

// ---- a fake shell desktop -------------------------------------------------------------------------

struct FakeDesktop {
    HWND progman = nullptr;
    HWND iconView = nullptr;
    bool spawnsWorkers = false;  // answers 0x052C as the shell does
    // Counts every spawn message that reached Progman, whether it was answered or not.
    int spawnRequests = 0;
    HWND iconWorker = nullptr;    // the "WorkerW" that takes the icon view
    HWND behindWorker = nullptr;  // the empty "WorkerW" behind it
    HWND decoyWorker = nullptr;   // an empty "WorkerW" above both
};
// The fake desktop the window procedure answers for. The Windows destructor sets it back to null.
FakeDesktop* g_desktop = nullptr;

// place is a rectangle, turned into a position and a size for CreateWindowExW.
HWND createWindow(const wchar_t* windowClass, const wchar_t* title, DWORD style, RECT place,
                  HWND parent = nullptr, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, windowClass, title, style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Makes the workers only once. A repeated message leaves the existing ones in place.
void spawnWorkers(FakeDesktop& desktop) {
    if (desktop.iconWorker != nullptr)
        return;
    // The workers cover the same 1280 × 800 screen as the fake Progman.
    const RECT screen = {0, 0, 1280, 800};
    desktop.behindWorker = createWindow(L"WorkerW", L"", WS_POPUP, screen);
    desktop.iconWorker = createWindow(L"WorkerW", L"", WS_POPUP, screen);
    desktop.decoyWorker = createWindow(L"WorkerW", L"", WS_POPUP, screen);
    // The icon view leaves Progman for iconWorker, which is how findDesktopHosts must then find
    // it.
    SetParent(desktop.iconView, desktop.iconWorker);
    const UINT order = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    // Each SetWindowPos puts a window just behind the one named, so the stack runs decoy, icon
    // worker, behind worker from top to bottom.
    SetWindowPos(desktop.decoyWorker, HWND_TOP, 0, 0, 0, 0, order);
    SetWindowPos(desktop.iconWorker, desktop.decoyWorker, 0, 0, 0, 0, order);
    SetWindowPos(desktop.behindWorker, desktop.iconWorker, 0, 0, 0, 0, order);
}

// Every registered class uses this procedure. Painted windows paint themselves, the current fake
// Progman counts and may answer the spawn message, and everything else goes to the default
// procedure.
LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only windows given a paint handle WM_PAINT here, and the rest keep default painting.
    if (message == WM_PAINT && paintOf(window)) {
        paintWindow(window);
        return 0;
    }
    if (message == kSpawnWorkerMessage && g_desktop != nullptr && window == g_desktop->progman) {
        ++g_desktop->spawnRequests;
        if (g_desktop->spawnsWorkers)
            spawnWorkers(*g_desktop);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Registers the shell's class names for the fake desktop and the two test classes, all with the
// same procedure. main does this once, before any case.
void registerClasses() {
    for (const wchar_t* name : {L"Progman", L"SHELLDLL_DefView", L"WorkerW", kHostClass, kOtherClass}) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = testWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = name;
        RegisterClassExW(&windowClass);
    }
}

// Every window a case makes, destroyed when the case ends.
class Windows {
public:
    // g_desktop is cleared first, so the procedure stops answering for a desktop being torn down.
    // Windows go in reverse order of creation, children before parents, then the workers
    // spawnWorkers made outside the list. The final pump lets the destruction messages run before
    // the next case.
    ~Windows() {
        g_desktop = nullptr;
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
            if (IsWindow(*it))
                DestroyWindow(*it);
        }
        for (HWND worker : {m_desktop.iconWorker, m_desktop.behindWorker, m_desktop.decoyWorker}) {
            if (worker != nullptr && IsWindow(worker))
                DestroyWindow(worker);
        }
        pumpMessages();
    }
    // A window that cannot be made fails the case but is still recorded, as null.
    HWND add(const wchar_t* windowClass, const wchar_t* title, DWORD style, RECT place, HWND parent = nullptr,
             DWORD exStyle = 0) {
        HWND window = createWindow(windowClass, title, style, place, parent, exStyle);
        if (window == nullptr)
            fail("CreateWindowEx failed with error " + std::to_string(GetLastError()));
        m_windows.push_back(window);
        return window;
    }
    // Shown without taking activation and painted at once, so it is on screen before the next
    // check.
    HWND painted(const wchar_t* windowClass, const wchar_t* title, RECT place, Paint paint) {
        HWND window = add(windowClass, title, WS_POPUP, place);
        setPaint(window, paint);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        UpdateWindow(window);
        pumpMessages();
        return window;
    }
    // A fake desktop covering the screen, painted with the pattern; its icon view is a small child.
    FakeDesktop& desktop(bool spawnsWorkers, bool withIconView = true) {
        m_desktop.spawnsWorkers = spawnsWorkers;
        // Progman covers the whole screen with the pattern, so any desktop capture can be checked
        // against it.
        m_desktop.progman = painted(L"Progman", L"Program Manager", {0, 0, 1280, 800}, {true});
        if (withIconView)
            m_desktop.iconView = add(L"SHELLDLL_DefView", L"", WS_CHILD, {0, 0, 64, 64}, m_desktop.progman);
        // Published only after Progman and the icon view exist, so the spawn message is answered
        // only for a complete desktop.
        g_desktop = &m_desktop;
        return m_desktop;
    }

private:
    std::vector<HWND> m_windows;
    FakeDesktop m_desktop;
};

// The planner's main window as the window host makes it: frameless, with a child that is already
// transparent to the mouse (its own choice, kept after click-through) and one with a grandchild.
struct MainWindow {
    HWND window = nullptr;
    HWND keepsTransparent = nullptr;
    HWND child = nullptr;
    HWND grandchild = nullptr;
    // The main window's screen rectangle, which every detach and restore is checked against.
    RECT rect = {200, 150, 600, 450};
    LONG_PTR style = 0;
};

// Fails the case if the child created with WS_EX_TRANSPARENT does not report that style, because
// later checks rely on it coming back.
MainWindow makeMainWindow(Windows& windows) {
    MainWindow main;
    main.window = windows.add(kHostClass, L"Lumaplan", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, main.rect);
    main.keepsTransparent =
        windows.add(kHostClass, L"", WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, main.window, WS_EX_TRANSPARENT);
    main.child = windows.add(kHostClass, L"", WS_CHILD | WS_VISIBLE, {60, 0, 160, 100}, main.window);
    main.grandchild = windows.add(kHostClass, L"", WS_CHILD | WS_VISIBLE, {5, 5, 20, 20}, main.child);
    main.style = GetWindowLongPtrW(main.window, GWL_STYLE);
    if ((GetWindowLongPtrW(main.keepsTransparent, GWL_EXSTYLE) & WS_EX_TRANSPARENT) == 0)
        fail("the child made with WS_EX_TRANSPARENT does not have it");
    pumpMessages();
    return main;
}

bool transparent(HWND window) {
    return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0;
}

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT windowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

// GA_PARENT returns the desktop window for a top-level window, and that is mapped to null here.
HWND parentOf(HWND window) {
    HWND parent = GetAncestor(window, GA_PARENT);
    return parent == GetDesktopWindow() ? nullptr : parent;
}

// ---- main window search ---------------------------------------------------------------------------

struct TitleCase {
    const char* name;
    struct Window {
        const wchar_t* windowClass;
        const wchar_t* title;
        bool visible;
    };
    std::vector<Window> windows;  // created in this order: the last one is on top
    const wchar_t* overlayTakes;  // the overlay's search, hidden windows included; nullptr: none
    const wchar_t* captureTakes;  // the capture's search, visible windows only
};

// Each case makes its windows in order and compares both searches with the expected title. The
// overlay's search may take a hidden window, and the capture's may not.
void theTitleRulesPickTheMainWindow() {
    const std::vector<TitleCase> cases = {
        {"exact title beats a settings window above it",
         {{kHostClass, L"Lumaplan", true}, {kHostClass, L"Settings - Lumaplan", true}},
         L"Lumaplan",
         L"Lumaplan"},
        {"a renamed main window is the fallback; the other windows never are",
         {{kHostClass, L"My planner", true},
          {kHostClass, L"Settings - Lumaplan", true},
          {kHostClass, L"Lumaplan Overlay Controls", true}},
         L"My planner",
         L"My planner"},
        {"only the program's other windows: none",
         {{kHostClass, L"Settings - Lumaplan", true}, {kHostClass, L"Overlay Controls", true}},
         nullptr,
         nullptr},
        {"\"Settings -\" counts only at the start",
         {{kHostClass, L"My Settings - notes", true}},
         L"My Settings - notes",
         L"My Settings - notes"},
        {"another class titled Lumaplan is not the main window",
         {{kHostClass, L"Planner", true}, {kOtherClass, L"Lumaplan", true}},
         L"Planner",
         L"Planner"},
        {"a hidden main window: by title for the overlay, never for the capture",
         {{kHostClass, L"Lumaplan", false}, {kHostClass, L"Settings - Lumaplan", true}},
         L"Lumaplan",
         nullptr},
        {"hidden windows keep the title rules",
         {{kHostClass, L"Overlay Controls", false}, {kHostClass, L"Settings - Lumaplan", false}},
         nullptr,
         nullptr},
    };
    for (const TitleCase& c : cases) {
        // A fresh Windows per case, so the windows of earlier cases are destroyed before the
        // search.
        Windows windows;
        std::map<HWND, std::wstring> titles;
        for (const TitleCase::Window& w : c.windows) {
            // Every window gets the same rectangle, so only class, title, visibility and creation
            // order can decide the search.
            HWND window = windows.add(w.windowClass, w.title, WS_POPUP | (w.visible ? WS_VISIBLE : 0),
                                      {10, 10, 110, 110});
            titles[window] = w.title;
        }
        // Names a returned handle by its case title. A handle the case did not make shows as a
        // placeholder, so a wrong pick is readable in the failure.
        auto title = [&titles](HWND window) -> std::optional<std::wstring> {
            if (window == nullptr)
                return std::nullopt;
            return titles.count(window) != 0 ? titles[window] : L"<not a case window>";
        };
        // A null expectation means the search must return no window.
        auto expected = [](const wchar_t* t) { return t ? std::optional<std::wstring>(t) : std::nullopt; };
        OverlayWin32 overlay(kHostClass, collectLog());
        if (title(overlay.mainWindow()) != expected(c.overlayTakes))
            fail(std::string(c.name) + ": the overlay's search took " +
                 lumaplan::win32::utf8(title(overlay.mainWindow()).value_or(L"none")));
        if (title(lumaplan::win32::findMainWindowHwnd(kHostClass)) != expected(c.captureTakes))
            fail(std::string(c.name) + ": the capture's search took " +
                 lumaplan::win32::utf8(
                     title(lumaplan::win32::findMainWindowHwnd(kHostClass)).value_or(L"none")));
    }
}

// ---- desktop hosts, embedding, click-through ------------------------------------------------------

void theDesktopHostsAreFoundAsTheShellLaysThemOut() {
    {
        Windows windows;
        DesktopHosts hosts = lumaplan::win32::findDesktopHosts();
        CHECK(hosts.behindHost == nullptr && hosts.iconView == nullptr && hosts.iconHost == nullptr);
    }
    {  // icons on Progman, no worker: Progman hosts them and nothing lies behind
        Windows windows;
        FakeDesktop& desktop = windows.desktop(false);
        DesktopHosts hosts = lumaplan::win32::findDesktopHosts();
        // Exactly one spawn request is sent, even when nobody answers it.
        CHECK(desktop.spawnRequests == 1);
        CHECK(hosts.iconView == desktop.iconView);
        CHECK(hosts.iconHost == desktop.progman);
        CHECK(hosts.behindHost == nullptr);
    }
    {  // the shell moved the icons into a worker: past the empty worker above, the one behind it
        Windows windows;
        FakeDesktop& desktop = windows.desktop(true);
        DesktopHosts hosts = lumaplan::win32::findDesktopHosts();
        CHECK(desktop.spawnRequests == 1);
        CHECK(hosts.iconView == desktop.iconView);
        CHECK(hosts.iconHost == desktop.iconWorker);
        CHECK(hosts.behindHost == desktop.behindWorker);
    }
    {  // Progman without icon view, no worker holds one: nothing
        Windows windows;
        windows.desktop(false, false);
        DesktopHosts hosts = lumaplan::win32::findDesktopHosts();
        CHECK(hosts.behindHost == nullptr && hosts.iconView == nullptr && hosts.iconHost == nullptr);
    }
}

// Attaching makes the main window a child of the worker behind the icons. Detaching must give back
// top-level parentage, the style and the screen rectangle.
void embeddingBehindTheIconsAndDetachingRestoresTheWindow() {
    Windows windows;
    FakeDesktop& desktop = windows.desktop(true);
    MainWindow main = makeMainWindow(windows);
    OverlayWin32 overlay(kHostClass, collectLog());

    CHECK(overlay.attachToDesktopLayer(true));
    CHECK(overlay.embedded() && overlay.attached());
    CHECK(parentOf(main.window) == desktop.behindWorker);
    LONG_PTR style = GetWindowLongPtrW(main.window, GWL_STYLE);
    // Embedding turns the popup into a child window.
    CHECK((style & WS_CHILD) != 0 && (style & WS_POPUP) == 0);
    CHECK(sameRect(windowRect(main.window), main.rect));    // the same place on the screen
    CHECK(GetWindow(main.window, GW_HWNDNEXT) == nullptr);  // at the bottom of the worker's children
    CHECK(logged("🪟 데스크탑 레이어에 부착 (HWND=" + lumaplan::win32::handleText(main.window) +
                 ", parent=" + lumaplan::win32::handleText(desktop.behindWorker) +
                 ", icons=" + lumaplan::win32::handleText(desktop.iconWorker) + ")"));
    CHECK(logged("🧭[attachDesktopLayer] z-order overlay=-1 iconsHost="));
    // Embedded, the window is a child: the search by title cannot see it, the cache and the last
    // attached window still name it, and it is never pushed around the top-level stack.
    CHECK(overlay.targetWindow() == main.window);
    // After moveBelowAllWindows, an empty log is how this check sees that the embedded window was
    // left alone.
    g_log.clear();
    overlay.moveBelowAllWindows();
    CHECK(g_log.empty());
    CHECK(overlay.attachToDesktopLayer(true));  // already embedded: nothing moves
    CHECK(parentOf(main.window) == desktop.behindWorker);

    // Detaching succeeds and clears both embedded and attached.
    CHECK(overlay.attachToDesktopLayer(false));
    CHECK(!overlay.embedded() && !overlay.attached());
    CHECK(parentOf(main.window) == nullptr);
    CHECK(GetWindowLongPtrW(main.window, GWL_STYLE) == main.style);
    CHECK(sameRect(windowRect(main.window), main.rect));
    CHECK(IsWindowVisible(main.window));
    CHECK(logged("🧭 detachDesktopLayer start (embedded=true)"));
    CHECK(logged("🧭 detachDesktopLayer done"));
    // Cleared so that only the second detach's lines are searched.
    g_log.clear();
    CHECK(overlay.attachToDesktopLayer(false));  // not embedded: only the flag
    CHECK(logged("🧭 detachDesktopLayer start (embedded=false)") &&
          !logged("🧭 detachDesktopLayer done"));
}

void withoutAWorkerTheWindowGoesUnderTheIconView() {
    Windows windows;
    FakeDesktop& desktop = windows.desktop(false);
    MainWindow main = makeMainWindow(windows);
    OverlayWin32 overlay(kHostClass, collectLog());

    CHECK(overlay.attachToDesktopLayer(true));
    CHECK(parentOf(main.window) == desktop.progman);
    // With no worker, the window becomes a child of Progman placed straight after the icon view in
    // z-order, so the icons draw over it.
    CHECK(GetWindow(desktop.iconView, GW_HWNDNEXT) == main.window);  // right behind the icons
    CHECK(sameRect(windowRect(main.window), main.rect));
    CHECK(overlay.attachToDesktopLayer(false));
    CHECK(parentOf(main.window) == nullptr);
    CHECK(GetWindowLongPtrW(main.window, GWL_STYLE) == main.style);
    CHECK(sameRect(windowRect(main.window), main.rect));
}

void clickThroughMarksTheWindowAndEveryChildAndTakesItBack() {
    Windows windows;
    FakeDesktop& desktop = windows.desktop(true);
    MainWindow main = makeMainWindow(windows);
    // Extended styles before click-through, to compare with after it is turned off.
    const LONG_PTR mainEx = GetWindowLongPtrW(main.window, GWL_EXSTYLE);
    const LONG_PTR childEx = GetWindowLongPtrW(main.child, GWL_EXSTYLE);
    OverlayWin32 overlay(kHostClass, collectLog());
    CHECK(!overlay.clickThroughEnabled(true));

    // Turning click-through on here also embeds the window, as the next two checks show.
    overlay.setClickThrough(true, true);
    CHECK(overlay.embedded());
    CHECK(parentOf(main.window) == desktop.behindWorker);
    for (HWND window : {main.window, main.keepsTransparent, main.child, main.grandchild})
        CHECK(transparent(window));
    CHECK(overlay.clickThroughEnabled(false));
    CHECK(logged("🧪 [after setClickThrough] hwnd=" + lumaplan::win32::handleText(main.window) + " ex=0x"));
    CHECK(logged("🧭[after setClickThrough] z-order overlay="));

    overlay.setClickThrough(false, true);
    CHECK(!overlay.embedded());
    CHECK(parentOf(main.window) == nullptr);
    CHECK(GetWindowLongPtrW(main.window, GWL_STYLE) == main.style);
    CHECK(sameRect(windowRect(main.window), main.rect));
    CHECK(GetWindowLongPtrW(main.window, GWL_EXSTYLE) == mainEx);
    CHECK(GetWindowLongPtrW(main.child, GWL_EXSTYLE) == childEx);
    CHECK(!transparent(main.grandchild));
    CHECK(transparent(main.keepsTransparent));  // its own style from before is what comes back
    CHECK(!overlay.clickThroughEnabled(true));

    // A second round starts from the styles as they are now, not from the first round's memory.
    overlay.setWindowsClickThrough(true);
    // The second call comes while everything is already transparent. The checks below still
    // require the styles from before the first call to come back.
    overlay.setWindowsClickThrough(true);
    overlay.setWindowsClickThrough(false);
    CHECK(GetWindowLongPtrW(main.window, GWL_EXSTYLE) == mainEx);
    CHECK(!transparent(main.child) && !transparent(main.grandchild) && transparent(main.keepsTransparent));
}

// No fake desktop: attaching fails and is logged, yet click-through still applies, and the window
// stays top-level and is pushed below the other program's window.
void withoutProgmanTheWindowStaysButLetsClicksThrough() {
    Windows windows;
    HWND other = windows.add(kOtherClass, L"Editor", WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
    MainWindow main = makeMainWindow(windows);
    OverlayWin32 overlay(kHostClass, collectLog());

    overlay.setClickThrough(true, true);
    CHECK(logged("🧭 attachDesktopLayer start"));
    CHECK(logged("⚠️ 아이콘 호스트 탐색 실패"));
    CHECK(!overlay.embedded() && !overlay.attached());
    CHECK(parentOf(main.window) == nullptr);
    CHECK(sameRect(windowRect(main.window), main.rect));
    for (HWND window : {main.window, main.child, main.grandchild})
        CHECK(transparent(window));
    // Not embedded, so it was pushed below the other program's window.
    CHECK(logged("🪟 창을 바탕화면 바로 위로 이동 완료 (HWND=" +
                 lumaplan::win32::handleText(main.window) + ")"));
    bool otherAbove = false;
    // Walks the top-level z-order from the top. The other window must be met before the main one.
    for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
        if (window == other)
            otherAbove = true;
        if (window == main.window)
            break;
    }
    CHECK(otherAbove);

    overlay.setClickThrough(false, true);
    CHECK(!transparent(main.window) && !transparent(main.child) && !transparent(main.grandchild));
    CHECK(transparent(main.keepsTransparent));
}

void withoutAMainWindowTheStepsDoNothing() {
    Windows windows;
    // Only a settings window exists, which the title rules never take, so there is no main window.
    windows.add(kHostClass, L"Settings - Lumaplan", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    OverlayWin32 overlay(kHostClass, collectLog());
    overlay.moveBelowAllWindows();
    CHECK(logged("⚠️ HWND 탐색 실패: 창 핸들을 찾지 못했습니다."));
    overlay.setWindowsClickThrough(true);
    // With no main window, the check requires clickThroughEnabled to return the very value it is
    // given.
    CHECK(overlay.clickThroughEnabled(true) && !overlay.clickThroughEnabled(false));
    g_log.clear();
    overlay.logClickThroughState("after setClickThrough");
    // Exactly one line, naming a null handle.
    CHECK(g_log.size() == 1 && g_log[0] == "🧪 [after setClickThrough] HWND=0");
}

void overlayFrameStepsClearTheLayeredStyle() {
    Windows windows;
    // Made with WS_EX_LAYERED so the restore step has that bit to clear.
    HWND window = windows.add(kHostClass, L"Lumaplan", WS_POPUP | WS_VISIBLE, {100, 100, 300, 300}, nullptr,
                              WS_EX_LAYERED);
    OverlayWin32 overlay(kHostClass, collectLog());
    overlay.applyOverlayFrame();
    CHECK(logged("🪟 창을 바탕화면 바로 위로 이동 완료"));
    CHECK((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0);  // entering leaves it
    overlay.restoreNormalFrame();
    CHECK((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) == 0);
    // Leaving the overlay frame also raises the window to the top of the z-order.
    CHECK(GetTopWindow(nullptr) == window);
}

// ---- hot key ------------------------------------------------------------------------------------

void pressCtrlShiftC() {
    // Entries 0 to 2 press Control, Shift and C. Entry 5 - i releases key i, so the keys come up
    // in reverse order.
    INPUT inputs[6] = {};
    const WORD keys[3] = {VK_CONTROL, VK_SHIFT, 'C'};
    for (int i = 0; i < 3; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[5 - i].type = INPUT_KEYBOARD;
        inputs[5 - i].ki.wVk = keys[i];
        inputs[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput(6, inputs, sizeof(INPUT));
}

// Pumps messages until `done` holds, for at most five seconds.
bool pumpUntil(const std::function<bool()>& done) {
    // 500 rounds of 10 ms give the five seconds. done is checked once more after the last round.
    for (int round = 0; round < 500 && !done(); ++round) {
        pumpMessages();
        Sleep(10);
    }
    return done();
}

void theHotKeyIsRegisteredAndItsPressesArrive() {
    Windows windows;
    HWND focus = windows.add(kOtherClass, L"Focus", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    SetForegroundWindow(focus);
    OverlayWin32 overlay(kHostClass, collectLog());
    int presses = 0;
    overlay.setOnOverlayHotKey([&presses] { ++presses; });

    CHECK(overlay.setOverlayHotKey(true));
    // Registering again while already registered still succeeds.
    CHECK(overlay.setOverlayHotKey(true));  // already registered
    pressCtrlShiftC();
    CHECK(pumpUntil([&] { return presses == 1; }));
    CHECK(overlay.setOverlayHotKey(false));
    // Released: the keys are free for anyone else.
    CHECK(RegisterHotKey(nullptr, 1, OverlayWin32::kHotKeyModifiers, OverlayWin32::kHotKeyKey));
    UnregisterHotKey(nullptr, 1);
    // No warning or failure was logged along the way.
    CHECK(g_log.empty());
}

// Starts this program again as the holder and waits until it owns the keys. Then it checks the
// overlay is refused, lets the holder go, and checks that registering now succeeds.
void aHotKeyHeldByAnotherProgramIsRefused() {
    // Manual-reset events, created unsignalled. The child opens them by name.
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, kHotKeyHeld);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, kHotKeyRelease);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --hold-hotkey";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        fail("starting the other program failed with error " + std::to_string(GetLastError()));
        return;
    }
    HANDLE waitFor[2] = {held, process.hProcess};
    // Waits on held or the child's exit for up to 20 seconds. Only held, at index 0, passes, so a
    // child that quits early fails the check instead of hanging.
    CHECK(WaitForMultipleObjects(2, waitFor, FALSE, 20000) == WAIT_OBJECT_0);

    OverlayWin32 overlay(kHostClass, collectLog());
    CHECK(!overlay.setOverlayHotKey(true));
    CHECK(!overlay.overlayHotKeyRegistered());
    // The log must name the refused call and its error, matched as a prefix.
    CHECK(logged("⚠️ setOverlayHotKey 실패: RegisterHotKey failed (error 1409"));

    SetEvent(release);
    // Once released, the child unregisters and exits, and only then are the keys free.
    CHECK(WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0);
    CHECK(overlay.setOverlayHotKey(true));  // free again
    overlay.setOverlayHotKey(false);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(held);
    CloseHandle(release);
}

// The child role opens both events by name, registers the keys and signals held. It then holds the
// keys until release is set or 30 seconds pass. It returns 1 if any step before the hold fails.
int holdHotKey() {
    HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, kHotKeyHeld);
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, kHotKeyRelease);
    if (held == nullptr || release == nullptr ||
        !RegisterHotKey(nullptr, 1, OverlayWin32::kHotKeyModifiers, OverlayWin32::kHotKeyKey))
        return 1;
    SetEvent(held);
    WaitForSingleObject(release, 30000);
    UnregisterHotKey(nullptr, 1);
    return 0;
}

// ---- capture ------------------------------------------------------------------------------------

// A painted window of another thread, with a message loop of its own, as the desktop is another
// program's: it repaints while the capture waits.
class ForeignWindow {
public:
    // The window and its message loop live on their own thread. The constructor waits up to 20
    // seconds for the window to be shown and the thread id to be known.
    ForeignWindow(RECT place, Paint paint) : m_ready(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        m_thread = std::thread([this, place, paint] {
            HWND window = createWindow(kOtherClass, L"Beneath", WS_POPUP, place);
            setPaint(window, paint);
            ShowWindow(window, SW_SHOWNOACTIVATE);
            UpdateWindow(window);
            // Stored before the event is set, so the destructor has an id to post to once the
            // constructor returns.
            m_threadId = GetCurrentThreadId();
            SetEvent(m_ready);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            DestroyWindow(window);
        });
        WaitForSingleObject(m_ready, 20000);
    }
    ~ForeignWindow() {
        // WM_QUIT ends the thread's GetMessage loop. The thread then destroys its own window, and
        // join can return.
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
        CloseHandle(m_ready);
    }
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

private:
    HANDLE m_ready;
    DWORD m_threadId = 0;
    std::thread m_thread;
};

// Compares a capture with the pattern at screen point x, y.
void checkPattern(const char* what, const std::optional<DesktopCapture>& capture, int width, int height,
                  int x, int y) {
    // A missing capture counts as one failure, and nothing more is checked.
    if (!capture) {
        fail(std::string(what) + ": no capture");
        return;
    }
    CHECK(capture->width == width && capture->height == height);
    CHECK(capture->pixels.size() == static_cast<std::size_t>(width) * height * 4);
    if (capture->pixels.size() != static_cast<std::size_t>(width) * height * 4)
        return;
    // Only the first three wrong channels are reported. The count still stops further reports once
    // it passes three.
    int wrong = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::uint8_t* pixel =
                &capture->pixels[(static_cast<std::size_t>(row) * width + column) * 4];
            for (int channel = 0; channel < 3; ++channel) {
                if (pixel[channel] != patternByte(x + column, y + row, channel) && wrong++ < 3)
                    fail(std::string(what) + ": pixel " + std::to_string(column) + "," + std::to_string(row) +
                         " channel " + std::to_string(channel) + " is " + std::to_string(pixel[channel]));
            }
        }
    }
}

void aPaintedWindowIsCapturedPixelForPixel() {
    Windows windows;
    HWND window = windows.painted(kOtherClass, L"Pattern", {100, 80, 420, 320}, {true});
    // From the window's own device context: a part of it, from a screen point inside it.
    checkPattern("window", lumaplan::win32::captureFromHdc(window, 120, 90, 130, 110, true), 120, 90, 130,
                 110);
    // From the screen at the same place.
    checkPattern("screen", lumaplan::win32::captureFromHdc(nullptr, 200, 100, 150, 150, false), 200, 100, 150,
                 150);
    // A zero width gives no capture.
    CHECK(!lumaplan::win32::captureFromHdc(window, 0, 10, 100, 80, true));
    // A negative height gives no capture.
    CHECK(!lumaplan::win32::captureFromHdc(window, 10, -1, 100, 80, true));
}

void theDesktopIsCapturedBehindTheMainWindow() {
    {  // from the icon host, at the main window's client area, which is shown again afterwards
        Windows windows;
        windows.desktop(false);
        // A flat red main window over the pattern desktop. A capture that showed it would fail the
        // pattern check.
        HWND main = windows.painted(kHostClass, L"Lumaplan", {300, 200, 560, 400}, {false, RGB(250, 0, 0)});
        // A size of 0, 0 takes the main window's size, 260 × 200 at its screen position 300, 200.
        checkPattern("icon host", lumaplan::win32::captureDesktop(kHostClass, 0, 0), 260, 200, 300, 200);
        CHECK(IsWindowVisible(main));
        // A given size is used as it is, from the same origin.
        checkPattern("icon host, given size", lumaplan::win32::captureDesktop(kHostClass, 100, 50), 100, 50,
                     300, 200);
    }
    {  // no Progman: from the screen, where the window beneath shows while the main window is hidden
        // No fake desktop, only a pattern window of another thread beneath. It has to repaint when
        // the main window is hidden, which needs its own message loop.
        ForeignWindow beneath({0, 0, 1280, 800}, {true});
        Windows windows;
        HWND main = windows.painted(kHostClass, L"Lumaplan", {300, 200, 560, 400}, {false, RGB(250, 0, 0)});
        checkPattern("screen", lumaplan::win32::captureDesktop(kHostClass, 0, 0), 260, 200, 300, 200);
        CHECK(IsWindowVisible(main));
    }
    {  // a flat desktop and a flat screen: nothing usable
        // A flat black source must be refused, and the main window must still be shown again
        // afterwards.
        ForeignWindow beneath({0, 0, 1280, 800}, {false, RGB(0, 0, 0)});
        Windows windows;
        HWND main = windows.painted(kHostClass, L"Lumaplan", {300, 200, 560, 400}, {false, RGB(250, 0, 0)});
        CHECK(!lumaplan::win32::captureDesktop(kHostClass, 0, 0));
        CHECK(IsWindowVisible(main));
    }
    {  // no main window and no size: none, nothing hidden
        Windows windows;
        // Neither a main window nor a size gives none.
        CHECK(!lumaplan::win32::captureDesktop(kHostClass, 0, 0));
    }
}

// ---- wallpaper ----------------------------------------------------------------------------------

void theWallpaperPathFallsBackToTheTranscodedCopy() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"lumaplan-wallpaper-checks";
    const std::wstring appData = root + L"\\AppData";
    const std::wstring themes = appData + L"\\Microsoft\\Windows\\Themes";
    const std::wstring transcoded = themes + L"\\TranscodedWallpaper";
    const std::wstring picture = root + L"\\beach.jpg";
    // Builds the folder chain for the transcoded copy under the fake APPDATA, one level at a time
    // from the root down, since each call makes a single folder.
    for (const std::wstring& folder :
         {root, appData, appData + L"\\Microsoft", appData + L"\\Microsoft\\Windows", themes})
        CreateDirectoryW(folder.c_str(), nullptr);
    // Creates or truncates the file with a short fixed content.
    auto writeFile = [](const std::wstring& path) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, "\xFF\xD8\xFF", 3, &written, nullptr);
        CloseHandle(file);
    };
    writeFile(picture);

    struct Case {
        const char* name;
        std::wstring wallpaper;
        bool transcodedPresent;
        bool appDataSet;
        std::optional<std::wstring> expected;
    };
    // Each case sets whether the transcoded copy exists, whether APPDATA is set, and the system
    // wallpaper. It then compares currentWallpaperPath with the expected path or none.
    const std::vector<Case> cases = {
        {"a wallpaper file", picture, true, true, picture},
        {"spaces around the path", L"  " + picture + L" ", false, true, picture},
        {"a deleted file, a transcoded copy", root + L"\\deleted.jpg", true, true, transcoded},
        {"a deleted file, no copy", root + L"\\deleted.jpg", false, true, std::nullopt},
        {"a folder, not a file", root, false, true, std::nullopt},
        {"a deleted file, no APPDATA", root + L"\\deleted.jpg", true, false, std::nullopt},
        {"a solid-colour desktop", L"", true, true, std::nullopt},
        {"a blank path", L"   ", true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.transcodedPresent)
            writeFile(transcoded);
        else
            DeleteFileW(transcoded.c_str());
        // A null value removes APPDATA, so the transcoded copy's folder cannot be found.
        SetEnvironmentVariableW(L"APPDATA", c.appDataSet ? appData.c_str() : nullptr);
        // If setting the wallpaper fails, the case is reported and skipped.
        if (!SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(c.wallpaper.c_str()), 0)) {
            fail(std::string(c.name) + ": setting the wallpaper failed");
            continue;
        }
        std::optional<std::wstring> path = lumaplan::win32::currentWallpaperPath();
        if (path != c.expected)
            fail(std::string(c.name) + ": got " +
                 (path ? lumaplan::win32::utf8(*path) : std::string("none")));
    }
    // Empty and blank paths are not usable. A path with a leading space still names the picture.
    CHECK(!lumaplan::win32::isUsableFile(L""));
    CHECK(!lumaplan::win32::isUsableFile(L"  \t"));
    CHECK(lumaplan::win32::isUsableFile(L" " + picture));
}

// ---- the desktop backend ------------------------------------------------------------------------

struct BackendWindowCase {
    const char* name;
    bool maximized;
};

// For each case, the backend takes a framed window into overlay mode and turns click-through on.
// It then restores the window, which must come back with its style, extended style, parent and
// place.
void theBackendTakesAWindowIntoOverlayModeAndBack() {
    const BackendWindowCase cases[] = {{"normal, click-through off first", false},
                                       {"maximized, left from click-through", true}};
    for (const BackendWindowCase& c : cases) {
        const std::string name = c.name;
        Windows windows;
        windows.desktop(true);
        HWND window =
            windows.add(kHostClass, L"Lumaplan", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {150, 120, 650, 520});
        HWND child = windows.add(kHostClass, L"", WS_CHILD | WS_VISIBLE, {0, 0, 40, 40}, window);
        HWND keepsTransparent =
            windows.add(kHostClass, L"", WS_CHILD | WS_VISIBLE, {50, 0, 90, 40}, window, WS_EX_TRANSPARENT);
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
        lumaplan::Win32DesktopBackend backend;
        g_log.clear();
        backend.setLogSink([](const std::string& line) { g_log.push_back(line); });
        backend.setMainWindow(reinterpret_cast<lumaplan::NativeWindow>(window));
        // Bounds are read before maximizing, so the maximized case keeps the normal-size place to
        // restore.
        const std::optional<lumaplan::WindowBounds> bounds = backend.windowBounds();
        if (c.maximized)
            ShowWindow(window, SW_MAXIMIZE);
        CHECK(backend.isMaximized() == c.maximized);
        if (!bounds) {
            fail(name + ": no bounds");
            continue;
        }
        RECT client = {};
        GetClientRect(window, &client);

        backend.prepareOverlay();
        // prepareOverlay must unmaximize, turn the window into a tool window without
        // WS_EX_APPWINDOW, and remove the sizing frame.
        CHECK(!IsZoomed(window));
        LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
        CHECK((ex & WS_EX_TOOLWINDOW) != 0 && (ex & WS_EX_APPWINDOW) == 0);
        CHECK((GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME) == 0);
        backend.applyOverlayFrame(*bounds);
        LONG_PTR frameless = GetWindowLongPtrW(window, GWL_STYLE);
        CHECK((frameless & WS_POPUP) != 0 && (frameless & WS_CAPTION) == 0);
        RECT rect = windowRect(window);
        // The frameless window's whole rectangle must match the saved left, top, width and height.
        if (rect.left != bounds->left || rect.top != bounds->top || rect.right - rect.left != bounds->width ||
            rect.bottom - rect.top != bounds->height)
            fail(name + ": the frameless window is not at the saved place and client size");
        backend.moveBelowAllWindows();

        // Click-through on attaches the window to the desktop layer and makes its children
        // transparent.
        backend.applyClickThrough(true);
        CHECK(backend.attachedToDesktopLayer());
        CHECK(backend.clickThroughEnabled() && transparent(child));

        // Leaving as the controller does (click-through off first), and straight from click-through,
        // as a failed step may leave it.
        if (!c.maximized)
            backend.applyClickThrough(false);
        // Given the saved bounds and the maximized flag, the restore must undo the attach and
        // click-through even when click-through is still on.
        backend.restoreNormalWindow(bounds, c.maximized);
        CHECK(!backend.attachedToDesktopLayer());
        CHECK(!backend.clickThroughEnabled() && !transparent(child) && transparent(keepsTransparent));
        CHECK(parentOf(window) == nullptr);
        CHECK(GetWindowLongPtrW(window, GWL_EXSTYLE) == exStyle);
        CHECK(IsZoomed(window) == c.maximized);
        // A maximized window's style and rectangle differ from the saved ones, so only the normal
        // case compares them.
        if (!c.maximized) {
            CHECK(GetWindowLongPtrW(window, GWL_STYLE) == style);
            RECT after = {};
            GetClientRect(window, &after);
            rect = windowRect(window);
            if (rect.left != bounds->left || rect.top != bounds->top || after.right != client.right ||
                after.bottom != client.bottom)
                fail(name + ": the window is not back at its place and size");
        }
    }
}

void theBackendRegistersTheHotKeyAndListsTheWallpaper() {
    Windows windows;
    HWND focus = windows.add(kOtherClass, L"Focus", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    SetForegroundWindow(focus);
    lumaplan::Win32DesktopBackend backend;
    int presses = 0;
    backend.setHotKeyHandler([&presses] { ++presses; });
    CHECK(backend.setHotKeyEnabled(true));
    pressCtrlShiftC();
    CHECK(pumpUntil([&] { return presses == 1; }));
    CHECK(!backend.setHotKeyEnabled(false));

    // Paths come as UTF-8, the set one first, unchecked.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring picture = std::wstring(temp) + L"\uBC14\uB2E4.jpg";  // 바다.jpg
    // The second candidate is built from APPDATA alone, so this folder need not exist.
    SetEnvironmentVariableW(L"APPDATA", L"C:\\Users\\me\\AppData\\Roaming");
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(picture.c_str()), 0);
    std::vector<std::string> candidates = backend.wallpaperCandidates();
    CHECK(candidates.size() == 2);
    if (candidates.size() == 2) {
        CHECK(candidates[0] == lumaplan::win32::utf8(picture));
        CHECK(candidates[0].find("\xEB\xB0\x94\xEB\x8B\xA4.jpg") != std::string::npos);
        CHECK(candidates[1] ==
              "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Themes\\TranscodedWallpaper");
    }
    // An empty wallpaper gives no candidates at all, not even the transcoded copy.
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(L""), 0);
    CHECK(backend.wallpaperCandidates().empty());
}

// ---- running ------------------------------------------------------------------------------------

struct Case {
    const char* name;
    void (*run)();
};

// Runs each case in order. It prints PASS, or each failure followed by the log collected during
// the case. It flushes after every case and returns the number of failed cases.
int runCases(const std::vector<Case>& cases) {
    int failed = 0;
    for (const Case& c : cases) {
        g_caseFailures.clear();
        c.run();
        if (g_caseFailures.empty()) {
            std::printf("PASS %s\n", c.name);
        } else {
            ++failed;
            for (const std::string& what : g_caseFailures)
                std::printf("FAIL %s: %s\n", c.name, what.c_str());
            // g_log holds whatever the last sink handed out during this case collected.
            for (const std::string& line : g_log)
                std::printf("  log: %s\n", line.c_str());
        }
        std::fflush(stdout);
    }
    return failed;
}

}  // namespace

// The holder role is checked before classes are registered, because it makes no windows.
int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--hold-hotkey")
        return holdHotKey();
    registerClasses();
    // The number of failed cases becomes the process's exit code.
    return runCases({
        {"main window: the title rules and the exact title", theTitleRulesPickTheMainWindow},
        {"desktop hosts: Progman, the WorkerW pair, none", theDesktopHostsAreFoundAsTheShellLaysThemOut},
        {"attach: behind the icons in the WorkerW pair; detach restores parent, style and rectangle",
         embeddingBehindTheIconsAndDetachingRestoresTheWindow},
        {"attach: under Progman's icon view when there is no worker",
         withoutAWorkerTheWindowGoesUnderTheIconView},
        {"click-through: WS_EX_TRANSPARENT on the window and every child, and off again",
         clickThroughMarksTheWindowAndEveryChildAndTakesItBack},
        {"click-through without Progman: logged, the window stays, still transparent",
         withoutProgmanTheWindowStaysButLetsClicksThrough},
        {"no main window: the steps do nothing", withoutAMainWindowTheStepsDoNothing},
        {"overlay frame: leaving clears the layered style and raises the window",
         overlayFrameStepsClearTheLayeredStyle},
        {"hot key: Ctrl+Shift+C registered, pressed, released", theHotKeyIsRegisteredAndItsPressesArrive},
        {"hot key: held by another program, refused with the log line", aHotKeyHeldByAnotherProgramIsRefused},
        {"capture: a painted window, pixel for pixel", aPaintedWindowIsCapturedPixelForPixel},
        {"capture: the desktop behind the main window, from the icon host or the screen",
         theDesktopIsCapturedBehindTheMainWindow},
        {"wallpaper: the set file, the transcoded copy, or none",
         theWallpaperPathFallsBackToTheTranscodedCopy},
        {"backend: into overlay mode, click-through and back to the window as it was",
         theBackendTakesAWindowIntoOverlayModeAndBack},
        {"backend: the hot key's presses, the wallpaper's candidates in UTF-8",
         theBackendRegistersTheHotKeyAndListsTheWallpaper},
    });
}
