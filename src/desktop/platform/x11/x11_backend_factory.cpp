/*
 * Chooses the desktop backend for a Qt platform name on Linux. Only "xcb" gets the X11 backend,
 * and only when that backend reports no reason to be unavailable; Wayland and every other platform
 * get an unavailable backend that carries a message.
 */
#include <memory>
#include <string>

#include "desktop/desktop_backend.h"
#include "desktop/platform/x11/x11_desktop_backend.h"
#include "desktop/unavailable_desktop_backend.h"

namespace lumaplan {

std::unique_ptr<DesktopBackend> createPlatformDesktopBackend(std::string_view qtPlatformName) {
    // The prefix also catches platform names such as "wayland-egl".
    if (qtPlatformName == "wayland" || qtPlatformName.starts_with("wayland-"))
        return std::make_unique<UnavailableDesktopBackend>(
            "Overlay mode needs an X11 session; this one runs on Wayland.");
    if (qtPlatformName != "xcb")
        return std::make_unique<UnavailableDesktopBackend>(
            "Overlay mode needs the X11 window system (running on \"" + std::string(qtPlatformName) + "\").");
    auto backend = std::make_unique<X11DesktopBackend>();
    // A backend that could not open the display, or that lacks Shape 1.1, is replaced by an
    // unavailable backend with its reason, and is itself destroyed.
    if (!backend->unavailableReason().empty())
        return std::make_unique<UnavailableDesktopBackend>(backend->unavailableReason());
    return backend;
}

}  // namespace lumaplan
