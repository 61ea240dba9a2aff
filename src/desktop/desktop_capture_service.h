#pragma once

#include <optional>

#include "desktop/desktop_backend.h"

namespace lumaplan {

// A snapshot of what lies behind the main window: width × height 4-byte pixels (blue, green, red,
// fourth byte), rows from the top.
using DesktopCaptureResult = DesktopPicture;

// Takes snapshots of the desktop under the main window for the overlay's backdrop. UI thread only;
// a capture blocks for the pause the window system needs to repaint under the hidden window.
class DesktopCaptureService {
public:
    // `width` and `height` in physical pixels; 0 or less takes the main window's client size. None
    // when no usable picture could be taken (no window and no size, a blank picture, a refused call).
    static std::optional<DesktopCaptureResult> captureDesktop(int width, int height);
};

}  // namespace lumaplan
