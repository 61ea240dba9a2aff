#pragma once

// The Win32 desktop snapshot: what lies behind the main window, taken with GDI while the window is
// hidden, from the desktop's icon host (the desktop with its icons) or, failing that, from the screen.
// Plain Win32, no Qt; UI thread only (a capture blocks it for the 90 ms pause plus the copy).

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lumaplan::win32 {

struct DesktopCapture {
    int width = 0;
    int height = 0;
    // width × height × 4 bytes, rows top to bottom, each pixel blue, green, red and a fourth byte as
    // the graphics device leaves it.
    std::vector<std::uint8_t> pixels;
};

// A capture at the main window's client area (the main window is this process's window of class
// `windowClass`, found by the title rules). `width` and `height` are physical pixels; 0 or less takes
// the main window's client size. The main window is hidden for the capture and always shown again
// (without activation). None when the size is not above 0 or every source gives a blank picture
// (overlay::captureSize, overlay::isLikelyBlank).
std::optional<DesktopCapture> captureDesktop(std::wstring_view windowClass, int width, int height);

// width × height pixels of `window`'s device context (0: the screen) from the screen point x, y
// (converted to the window's client coordinates when `windowSource`). None when a GDI call fails or
// no scan line was copied.
std::optional<DesktopCapture> captureFromHdc(HWND window, int width, int height, int x, int y,
                                             bool windowSource);

}  // namespace lumaplan::win32
