/*
 * Fallback platform backend: ignoring the name it is given, it always returns a backend that
 * reports overlay mode as unavailable.
 */
#include <memory>
#include <string>

#include "desktop/desktop_backend.h"
#include "desktop/unavailable_desktop_backend.h"

namespace lumaplan {

std::unique_ptr<DesktopBackend> createPlatformDesktopBackend(std::string_view) {
    return std::make_unique<UnavailableDesktopBackend>("Overlay mode is not available on this system.");
}

}  // namespace lumaplan
