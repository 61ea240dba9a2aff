#pragma once

#include <QString>

namespace lumaplan {

// Opens links (the privacy policy, the project page) with the system's default handler: the desktop's
// opener (xdg-open and its kin on Linux, the shell's own on Windows) through QDesktopServices.
class ExternalLinkServiceImpl {
public:
    // True when the link was handed to the system; false when it is not an absolute address (or
    // cannot be read as one) or nothing takes it.
    static bool open(const QString& link);
};

}  // namespace lumaplan
