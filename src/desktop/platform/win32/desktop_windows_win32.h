#pragma once

// The windows the Win32 desktop code looks for: the planner's own main window among the process's
// top-level windows, and the shell's desktop windows (the icon view and the windows that host it).
// Plain Win32, no Qt: everything here runs on the UI thread, and the enumerations are synchronous.
//
// Log lines are UTF-8 text handed to a LogLine the caller gives; the Qt side routes them to its log.
// Source literals are UTF-8 (MSVC needs /utf-8).

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace lumaplan::win32 {

using LogLine = std::function<void(std::string_view line)>;

// The main window's exact title; other titles of the same class are a fallback unless they belong to
// the program's other windows (the rules are overlay::chooseMainWindow's).
inline constexpr std::wstring_view kMainWindowTitle = L"Lumaplan";

// The title rules of the main-window search (overlay::isOtherWindowTitle): true for the program's other
// windows ("Settings -" at the start, or "Overlay Controls" anywhere), never taken for the main window.
bool isOtherProgramWindowTitle(std::wstring_view title);

// The search over the top-level windows (EnumWindows): visible windows of this process whose class is
// `windowClass` (the class the window host registers for its top-level windows). A title equal to
// "Lumaplan" wins at once; otherwise the first window whose title passes the title rules. 0 when none.
HWND findMainWindowHwnd(std::wstring_view windowClass);

// The shell's desktop windows; each 0 when not found.
struct DesktopHosts {
    HWND behindHost = nullptr;  // the worker window behind the icons ("WorkerW"), when the shell made one
    HWND iconView = nullptr;    // "SHELLDLL_DefView"
    HWND iconHost = nullptr;    // the icon view's parent: "Progman", or a "WorkerW"
};

// Finds "Progman", asks it (message 0x052C, 1000 ms time-out) to create the worker window behind the
// icons, then finds the icon view under "Progman" or under one of the top-level "WorkerW" windows, its
// parent, and the next top-level "WorkerW" after that parent. All 0 without "Progman" or icon view.
DesktopHosts findDesktopHosts();

// Log helpers: UTF-8 of a UTF-16 text, a handle as its decimal value, a number in upper-case hex.
std::string utf8(std::wstring_view text);
std::string handleText(HWND window);
std::string hexText(unsigned long long value);
// "<step> failed (error <code>: <system text>)" for GetLastError's code.
std::string win32ErrorText(std::string_view step, DWORD code);

}  // namespace lumaplan::win32
