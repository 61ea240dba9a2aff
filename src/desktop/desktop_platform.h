#pragma once

#include <memory>

#include "desktop/desktop_backend.h"

namespace lumaplan {

// The process's one window-system backend, shared by the overlay controller and the capture and
// wallpaper services. Created on first use for the Qt platform in use (createPlatformDesktopBackend);
// tests install a fake before. UI thread only.
class DesktopPlatform {
public:
    static DesktopBackend& backend();
    // Replaces the backend (tests); nothing restores the platform's one.
    static void setBackend(std::unique_ptr<DesktopBackend> backend);
    // Empty when overlay mode can work; otherwise why not (the overlay button's tooltip).
    static std::string unavailableReason();
};

}  // namespace lumaplan
