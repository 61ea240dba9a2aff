#pragma once

#include <optional>

namespace lumaplan {

class Preferences;

// A window frame in screen coordinates: the window's position and its size.
struct FrameRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// The four frame preferences as stored; any may be missing.
struct SavedFrame {
    std::optional<double> left, top, width, height;
    bool complete() const { return left && top && width && height; }
};

// Where the main window opens, from the saved frame and the full frame of the current screen (not
// its work area). Nothing means: leave the window where the window system put it.
//   - Nothing saved (any of the four missing): 70 % of the screen, centred; with no screen known,
//     left 80, top 80, 1200 × 800.
//   - Saved: left is clamped to [screen left, screen right - 400], top to [screen top, screen bottom
//     - 300], a width below 800 becomes 1280 and a height below 600 becomes 900, so a frame saved on
//     a screen that is gone comes back where it can be grabbed. With no screen known: nothing.
std::optional<FrameRect> restoredFrame(const SavedFrame& saved, const std::optional<FrameRect>& screen);

// The frame brought wholly inside `area` (the screen's available area, in the same coordinates): a side
// longer than the area's becomes the area's, then the frame moves the least that puts it inside. A
// frame restored at a scale factor of 2 (half the logical pixels of the screen it was saved on) is
// never partly off screen.
FrameRect fitFrame(const FrameRect& frame, const FrameRect& area);

// Reading and writing the four unscoped frame preferences ("window_left" … "window_height").
// Unreadable values count as missing.
SavedFrame loadSavedFrame(Preferences& preferences);
void saveFrame(Preferences& preferences, const FrameRect& frame);

// Whether the window was maximised when it was last seen ("window_maximized", unscoped; missing or
// unreadable reads as false). The frame above is then the one it comes back to when restored.
inline constexpr const char* kWindowMaximized = "window_maximized";
bool loadSavedMaximized(Preferences& preferences);
void saveMaximized(Preferences& preferences, bool maximized);

}  // namespace lumaplan
