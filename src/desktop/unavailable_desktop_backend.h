#pragma once

#include <string>
#include <utility>

#include "desktop/desktop_backend.h"

namespace lumaplan {

// The backend where overlay mode cannot work (no backend for the platform, Wayland, a display that
// refused the X11 calls, the offscreen platform of the tests). Every step does nothing, the hot key
// is never registered, nothing is captured and there is no wallpaper.
class UnavailableDesktopBackend final : public DesktopBackend {
public:
    explicit UnavailableDesktopBackend(std::string reason) : m_reason(std::move(reason)) {}

    std::string unavailableReason() const override { return m_reason; }
    void setMainWindow(NativeWindow) override {}
    std::optional<WindowBounds> windowBounds() override { return std::nullopt; }
    bool isMaximized() override { return false; }
    void prepareOverlay() override {}
    void applyOverlayFrame(const WindowBounds&) override {}
    void moveBelowAllWindows() override {}
    bool attachedToDesktopLayer() const override { return false; }
    void restoreNormalWindow(const std::optional<WindowBounds>&, bool) override {}
    void applyClickThrough(bool) override {}
    bool clickThroughEnabled() override { return false; }
    void setHitTestMask(int, int, const std::vector<std::uint8_t>&) override {}
    void clearHitTestMask() override {}
    void setForceHitTestTransparent(bool) override {}
    bool setHotKeyEnabled(bool) override { return false; }
    std::optional<DesktopPicture> captureDesktop(int, int) override { return std::nullopt; }
    std::vector<std::string> wallpaperCandidates() override { return {}; }

private:
    std::string m_reason;
};

}  // namespace lumaplan
