/*
 * Reads, computes and writes the main window's frame. loadSavedFrame reads the four stored
 * numbers, and restoredFrame turns them and the screen's full frame into an opening frame.
 * fitFrame then pulls that frame inside an available area, and saveFrame and saveMaximized write
 * the frame and state back. Stored values of the wrong type are treated as missing, so restoring
 * goes on with the defaults.
 */
#include "ui/app/window_frame.h"

#include <algorithm>

#include "core/log.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

std::optional<FrameRect> restoredFrame(const SavedFrame& saved, const std::optional<FrameRect>& screen) {
    if (!saved.complete()) {
        if (!screen)
            return FrameRect{80, 80, 1200, 800};
        // Example: a 1920 × 1080 screen at 0,0 gives 1344 × 756 placed at 288, 162.
        const double width = screen->width * 0.7;
        const double height = screen->height * 0.7;
        return FrameRect{screen->left + (screen->width - width) / 2,
                         screen->top + (screen->height - height) / 2, width, height};
    }
    if (!screen)
        return std::nullopt;
    const double screenRight = screen->left + screen->width;
    const double screenBottom = screen->top + screen->height;
    // std::clamp would be undefined for a screen narrower than 400; the lower bound wins then.
    const double left = std::max(screen->left, std::min(*saved.left, screenRight - 400));
    const double top = std::max(screen->top, std::min(*saved.top, screenBottom - 300));
    // A small width is replaced by 1280 rather than raised to 800, and nothing here caps it to the
    // screen.
    const double width = *saved.width < 800 ? 1280 : *saved.width;
    const double height = *saved.height < 600 ? 900 : *saved.height;
    return FrameRect{left, top, width, height};
}

// Example: 1500 × 900 at 100,100 in a 1280 × 720 area at 0,0 becomes 1280 × 720 at 0,0.
FrameRect fitFrame(const FrameRect& frame, const FrameRect& area) {
    const double width = std::min(frame.width, area.width);
    const double height = std::min(frame.height, area.height);
    // A frame already smaller than the area has room to move; std::clamp's bounds are then in order.
    const double left = std::clamp(frame.left, area.left, area.left + area.width - width);
    const double top = std::clamp(frame.top, area.top, area.top + area.height - height);
    return FrameRect{left, top, width, height};
}

namespace {

// Only a type error leads to the integer read; a key that is simply absent as a double gives
// nothing without trying the integer.
std::optional<double> readNumber(Preferences& preferences, const char* key) {
    try {
        if (auto real = preferences.getDouble(key))
            return *real;
    } catch (const PreferenceTypeError&) {
        try {
            // Written as a whole number by something else: still a usable coordinate.
            if (auto whole = preferences.getInt(key))
                return static_cast<double>(*whole);
        } catch (const PreferenceTypeError& e) {
            logLine(std::string("[WindowFrame] Ignoring ") + key + ": " + e.what());
        }
    }
    return std::nullopt;
}

}  // namespace

// Each coordinate is read on its own, so one bad value empties just that field and makes
// complete() false.
SavedFrame loadSavedFrame(Preferences& preferences) {
    return SavedFrame{readNumber(preferences, LocalScope::kWindowLeft),
                      readNumber(preferences, LocalScope::kWindowTop),
                      readNumber(preferences, LocalScope::kWindowWidth),
                      readNumber(preferences, LocalScope::kWindowHeight)};
}

void saveFrame(Preferences& preferences, const FrameRect& frame) {
    preferences.setDouble(LocalScope::kWindowLeft, frame.left);
    preferences.setDouble(LocalScope::kWindowTop, frame.top);
    preferences.setDouble(LocalScope::kWindowWidth, frame.width);
    preferences.setDouble(LocalScope::kWindowHeight, frame.height);
}

// A value of another type gives false here without being logged, unlike readNumber.
bool loadSavedMaximized(Preferences& preferences) {
    try {
        return preferences.getBool(kWindowMaximized).value_or(false);
    } catch (const PreferenceTypeError&) {
        return false;
    }
}

void saveMaximized(Preferences& preferences, bool maximized) {
    preferences.setBool(kWindowMaximized, maximized);
}

}  // namespace lumaplan
