/*
 * Asks the shared backend for a snapshot and passes it on only when its buffer fits its size; an
 * unavailable backend, a thrown step or a mismatched buffer each give none.
 */
#include "desktop/desktop_capture_service.h"

#include <exception>
#include <string>

#include "core/log.h"
#include "desktop/desktop_platform.h"

namespace lumaplan {

std::optional<DesktopCaptureResult> DesktopCaptureService::captureDesktop(int width, int height) {
    DesktopBackend& backend = DesktopPlatform::backend();
    if (!backend.unavailableReason().empty())
        return std::nullopt;
    try {
        // A 2 × 3 picture must carry exactly 24 bytes; 23 or 25 gives none.
        auto picture = backend.captureDesktop(width, height);
        // A backend's picture that does not hold what it says is no picture.
        if (picture &&
            (picture->width <= 0 || picture->height <= 0 ||
             picture->pixels.size() != std::size_t(picture->width) * std::size_t(picture->height) * 4))
            return std::nullopt;
        return picture;
    } catch (const std::exception& e) {
        logLine(std::string("[DesktopCaptureService] capture failed: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace lumaplan
