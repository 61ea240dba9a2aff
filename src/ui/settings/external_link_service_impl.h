#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <chrono>
#include <optional>

namespace lumaplan {

// Opens links (the privacy policy, the project page) with the system's default handler. On an X11 or
// Wayland desktop that is the desktop's opener, xdg-open, run and watched here: an opener that starts
// and then fails (no browser, no handler for the scheme) is a failure, not a success. Elsewhere
// (Windows, whose shell answers at once; the offscreen platform, which has no opener) QDesktopServices.
class ExternalLinkServiceImpl {
public:
    struct Opener {
        // The program, given the address as its one argument; exit status 0 means it took the link.
        QString program;
        // An opener still running after this long has handed the link on (xdg-open may wait for the
        // browser it started): that counts as opened.
        std::chrono::milliseconds settle{std::chrono::seconds(5)};
    };

    // xdg-open from PATH on X11 and Wayland; nothing elsewhere or when it is not installed.
    static std::optional<Opener> desktopOpener();

    // True once the link was taken; false when it is not an absolute address (or cannot be read as
    // one), the opener cannot be started or ends with a failure, or nothing takes the link.
    static QCoro::Task<bool> open(QString link);
    static QCoro::Task<bool> open(QString link, std::optional<Opener> opener);
};

}  // namespace lumaplan
