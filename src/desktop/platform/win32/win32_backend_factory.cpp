#include <memory>
#include <string_view>

#include "desktop/desktop_backend.h"
#include "win32_desktop_backend.h"

namespace lumaplan {

std::unique_ptr<DesktopBackend> createPlatformDesktopBackend(std::string_view qtPlatformName) {
    (void)qtPlatformName;  // Windows has one window system
    return std::make_unique<Win32DesktopBackend>();
}

}  // namespace lumaplan
