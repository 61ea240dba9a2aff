/*
 * Takes a snapshot of what lies behind the main window. captureDesktop hides the window, waits for
 * the desktop to be composed again, and copies the area under its client rectangle with GDI: first
 * from the desktop icon host's device context, then from the screen's. captureFromHdc does one
 * copy into a top-down 32-bit buffer. usable drops blank results so the next source is tried. A
 * scoped guard shows the main window again on every return path, including the out-of-memory one.
 */
#include "desktop_capture_win32.h"

#include <dwmapi.h>

#include <new>

#include "core/desktop/overlay_rules.h"
#include "desktop_windows_win32.h"

namespace lumaplan::win32 {

namespace {

// The pause after DwmFlush before copying, so the hidden window's area shows what lies beneath
// rather than the window itself.
constexpr DWORD kSettleMs = 90;

// Shows the hidden main window again however the capture ends.
class ShowAgain {
public:
    explicit ShowAgain(HWND window) : m_window(window) {}
    // A null handle (no main window found) makes the guard do nothing.
    ~ShowAgain() {
        if (m_window != nullptr)
            ShowWindow(m_window, SW_SHOWNOACTIVATE);
    }
    ShowAgain(const ShowAgain&) = delete;
    ShowAgain& operator=(const ShowAgain&) = delete;

private:
    HWND m_window;
};

// Passes a capture on only when it exists and is not judged blank, so the caller falls through to
// the next source.
std::optional<DesktopCapture> usable(std::optional<DesktopCapture> capture) {
    if (capture && !overlay::isLikelyBlank(capture->pixels))
        return capture;
    return std::nullopt;
}

}  // namespace

std::optional<DesktopCapture> captureFromHdc(HWND window, int width, int height, int x, int y,
                                             bool windowSource) {
    if (width <= 0 || height <= 0)
        return std::nullopt;
    HDC source = GetDC(window);
    if (source == nullptr)
        return std::nullopt;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(source, width, height) : nullptr;
    HGDIOBJ previous = bitmap != nullptr ? SelectObject(memory, bitmap) : nullptr;
    auto release = [&] {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        if (memory != nullptr)
            DeleteDC(memory);
        ReleaseDC(window, source);
    };
    // The bitmap could not be selected, or was never made, so there is nothing to copy into;
    // everything made so far is freed.
    if (previous == nullptr || previous == HGDI_ERROR) {
        release();
        return std::nullopt;
    }
    POINT from = {x, y};
    // For a window source, the screen point becomes a client point of that window; the screen's
    // device context takes it as it is.
    bool copied = (!windowSource || ScreenToClient(window, &from)) &&
                  BitBlt(memory, 0, 0, width, height, source, from.x, from.y, SRCCOPY);
    // GetDIBits wants the bitmap out of any device context.
    SelectObject(memory, previous);

    DesktopCapture capture;
    capture.width = width;
    capture.height = height;
    int lines = 0;
    if (copied) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // rows top to bottom
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // Four bytes per pixel, so for example 800 × 600 gives 1,920,000 bytes; a failed
        // allocation throws std::bad_alloc, which captureDesktop turns into none.
        capture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        lines = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), capture.pixels.data(), &info,
                          DIB_RGB_COLORS);
    }
    release();
    // GetDIBits answers the number of scan lines copied; a failed BitBlt leaves lines at 0, so
    // both cases give none.
    if (lines <= 0)
        return std::nullopt;
    return capture;
}

std::optional<DesktopCapture> captureDesktop(std::wstring_view windowClass, int width, int height) {
    HWND mainWindow = findMainWindowHwnd(windowClass);
    HWND iconsHost = findDesktopHosts().iconHost;

    POINT origin = {0, 0};
    int defaultWidth = 0;
    int defaultHeight = 0;
    // Without a main window, the origin stays 0, 0 and both default sizes stay 0 for
    // overlay::captureSize.
    if (mainWindow != nullptr) {
        RECT client = {};
        if (GetClientRect(mainWindow, &client)) {
            defaultWidth = client.right - client.left;
            defaultHeight = client.bottom - client.top;
        }
        ClientToScreen(mainWindow, &origin);
    }
    std::optional<overlay::PictureSize> size =
        overlay::captureSize(width, height, defaultWidth, defaultHeight);
    if (!size)
        return std::nullopt;
    const int captureWidth = size->width;
    const int captureHeight = size->height;

    // Hidden before the guard is made; the guard then shows it again, without activation, on every
    // return below.
    if (mainWindow != nullptr)
        ShowWindow(mainWindow, SW_HIDE);
    ShowAgain showAgain(mainWindow);
    if (mainWindow != nullptr) {
        DwmFlush();
        Sleep(kSettleMs);
    }
    try {
        if (iconsHost != nullptr) {
            if (auto capture =
                    usable(captureFromHdc(iconsHost, captureWidth, captureHeight, origin.x, origin.y, true)))
                return capture;
        }
        return usable(captureFromHdc(nullptr, captureWidth, captureHeight, origin.x, origin.y, false));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace lumaplan::win32
