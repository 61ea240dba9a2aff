/*
 * Keeps one backend in a function-local static slot, created from Qt's platform name on the first
 * backend() call; setBackend swaps it, and either path sends the backend's diagnostics to the
 * program log.
 */
#include "desktop/desktop_platform.h"

#include <QGuiApplication>
#include <string>

#include "core/log.h"

namespace lumaplan {

namespace {

std::unique_ptr<DesktopBackend>& slot() {
    static std::unique_ptr<DesktopBackend> backend;
    return backend;
}

}  // namespace

DesktopBackend& DesktopPlatform::backend() {
    auto& backend = slot();
    if (!backend) {
        const std::string platform = QGuiApplication::platformName().toStdString();
        backend = createPlatformDesktopBackend(platform);
        backend->setLogSink([](const std::string& line) { logLine(line); });
        if (!backend->unavailableReason().empty())
            logLine("[DesktopPlatform] overlay mode unavailable: " + backend->unavailableReason());
    }
    return *backend;
}

void DesktopPlatform::setBackend(std::unique_ptr<DesktopBackend> backend) {
    slot() = std::move(backend);
    // setBackend(nullptr) empties the slot, so the next backend() call creates the platform's
    // backend afresh.
    if (slot())
        slot()->setLogSink([](const std::string& line) { logLine(line); });
}

std::string DesktopPlatform::unavailableReason() {
    return backend().unavailableReason();
}

}  // namespace lumaplan
