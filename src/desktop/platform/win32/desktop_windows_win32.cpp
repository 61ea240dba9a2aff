/*
 * Finds windows by walking the window list. findMainWindowHwnd collects this process's visible
 * top-level windows of one class, with their UTF-8 titles, and lets overlay::chooseMainWindow pick
 * among them. findDesktopHosts locates the shell's icon view and the windows around it. The
 * remaining functions build UTF-8 log text from handles, numbers and system error codes.
 */
#include "desktop_windows_win32.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/desktop/overlay_rules.h"

namespace lumaplan::win32 {

namespace {

constexpr int kClassUnits = 256;
constexpr int kTitleUnits = 512;
constexpr UINT kSpawnWorkerMessage = 0x052C;
constexpr UINT kSpawnWorkerTimeoutMs = 1000;

// Class names and titles are read into fixed buffers, so longer texts are cut at the buffer size;
// a failed call gives an empty string.
std::wstring className(HWND window) {
    wchar_t buffer[kClassUnits] = {};
    int length = GetClassNameW(window, buffer, kClassUnits);
    return std::wstring(buffer, length > 0 ? length : 0);
}

std::wstring windowTitle(HWND window) {
    wchar_t buffer[kTitleUnits] = {};
    int length = GetWindowTextW(window, buffer, kTitleUnits);
    return std::wstring(buffer, length > 0 ? length : 0);
}

// One enumeration's state; EnumWindows hands it to the callback.
struct MainWindowSearch {
    DWORD processId = 0;
    std::wstring_view windowClass;
    // windows and titles grow together, so an index chosen among the titles picks the same entry
    // in windows.
    std::vector<HWND> windows;
    std::vector<std::string> titles;  // UTF-8
};

BOOL CALLBACK visitTopLevelWindow(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<MainWindowSearch*>(context);
    // Every path returns TRUE, so the enumeration always visits all top-level windows.
    if (!IsWindow(window) || !IsWindowVisible(window))
        return TRUE;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || className(window) != search.windowClass)
        return TRUE;
    search.windows.push_back(window);
    search.titles.push_back(utf8(windowTitle(window)));
    return TRUE;
}

}  // namespace

bool isOtherProgramWindowTitle(std::wstring_view title) {
    return overlay::isOtherWindowTitle(utf8(title));
}

HWND findMainWindowHwnd(std::wstring_view windowClass) {
    MainWindowSearch search;
    search.processId = GetCurrentProcessId();
    search.windowClass = windowClass;
    EnumWindows(visitTopLevelWindow, reinterpret_cast<LPARAM>(&search));
    // Views into search.titles, which stays alive until the function returns.
    std::vector<std::string_view> titles(search.titles.begin(), search.titles.end());
    std::optional<std::size_t> chosen = overlay::chooseMainWindow(titles);
    return chosen ? search.windows[*chosen] : nullptr;
}

DesktopHosts findDesktopHosts() {
    HWND progman = FindWindowW(L"Progman", nullptr);
    if (progman == nullptr)
        return {};
    DWORD_PTR answer = 0;
    // Neither the answer nor the outcome is checked; the searches below simply find whatever
    // exists.
    SendMessageTimeoutW(progman, kSpawnWorkerMessage, 0, 0, SMTO_NORMAL, kSpawnWorkerTimeoutMs, &answer);

    HWND iconView = FindWindowExW(progman, nullptr, L"SHELLDLL_DefView", nullptr);
    // The icon view sits under Progman or under one of the top-level WorkerW windows; each WorkerW
    // is tried in turn, and running out of them gives all zeros.
    for (HWND worker = nullptr; iconView == nullptr;) {
        worker = FindWindowExW(nullptr, worker, L"WorkerW", nullptr);
        if (worker == nullptr)
            return {};
        iconView = FindWindowExW(worker, nullptr, L"SHELLDLL_DefView", nullptr);
    }
    HWND iconHost = GetParent(iconView);
    if (iconHost == nullptr)
        return {nullptr, iconView, nullptr};
    // The behind host is the next top-level WorkerW after the icon host in the window list, or 0
    // when none follows.
    return {FindWindowExW(nullptr, iconHost, L"WorkerW", nullptr), iconView, iconHost};
}

std::string utf8(std::wstring_view text) {
    if (text.empty())
        return {};
    // The first call measures the UTF-8 size and the second fills it; a failed conversion gives an
    // empty string.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                            nullptr);
    return out;
}

std::string handleText(HWND window) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

std::string hexText(unsigned long long value) {
    // 24 chars hold the 16 hex digits of the largest 64-bit value plus the terminator.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%llX", value);
    return buffer;
}

std::string win32ErrorText(std::string_view step, DWORD code) {
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // FormatMessageW allocated the text; it is copied and freed at once. Trailing line breaks,
    // spaces and periods are cut, so code 5 gives e.g. "SetParent failed (error 5: Access is
    // denied)"; without a system text the result is "SetParent failed (error 5)".
    std::wstring message(text != nullptr ? text : L"", length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    std::string out = std::string(step) + " failed (error " + std::to_string(code);
    return out + (message.empty() ? ")" : ": " + utf8(message) + ")");
}

}  // namespace lumaplan::win32
