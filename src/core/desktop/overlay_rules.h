#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The plain rules of overlay mode: what a desktop picture must look like to be used, which of the
// program's windows is the main one, the hit-test mask and its rectangles, the opacity bounds, the
// overlay look and the generation that voids delayed steps. No platform and no Qt: the Win32 backend
// (cross-built with MinGW) uses these too.
namespace lumaplan::overlay {

// ---------------------------------------------------------------------------------------------------
// Desktop pictures

// Whether a captured picture is most likely empty (a black or flat frame from a source that gave
// nothing). `pixels` are 4-byte pixels (blue, green, red, fourth byte), rows top to bottom.
//
// Samples every 200th pixel (byte offsets 0, 800, 1600, …), at most 2000 of them and never past the
// end, so the cost does not grow with the picture. A sample's brightness is the integer average of
// its first three bytes. The picture is NOT blank when both hold:
//   - the brightness spread (largest − smallest) is above 11, or the variance is above 39;
//   - the mean is above 9, or the variance is above 79.
// Mean and variance are integers rounded toward zero (variance = mean of squares − square of mean).
// An empty buffer is blank; so is a picture with one sample (100 × 1 pixels): spread and variance 0.
bool isLikelyBlank(const std::uint8_t* pixels, std::size_t size);
inline bool isLikelyBlank(const std::vector<std::uint8_t>& pixels) {
    return isLikelyBlank(pixels.data(), pixels.size());
}

// The size a capture is taken at: the given width when above 0, else the default (the main window's
// client width); the given height when at least 1, else the default. None when either ends up not
// above 0 (no window and nothing given, or a window of no size).
struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};
std::optional<PictureSize> captureSize(int givenWidth, int givenHeight, int defaultWidth, int defaultHeight);

// ---------------------------------------------------------------------------------------------------
// The main window among the program's top-level windows

// The title of the main window.
inline constexpr std::string_view kMainWindowTitle = "Lumaplan";

// Titles of the program's other windows, never taken for the main one: a title that contains
// "Overlay Controls" or starts with "Settings -" (UTF-8, compared exactly, case counts).
bool isOtherWindowTitle(std::string_view title);

// Given the titles of the program's visible top-level windows of the host's window class, in the
// order the window system lists them: the index of the window titled exactly "Lumaplan", else of
// the first window that is not one of the other windows (a title the user changed), else none.
std::optional<std::size_t> chooseMainWindow(const std::vector<std::string_view>& titles);

// ---------------------------------------------------------------------------------------------------
// Hit-test mask

// The page is rendered at this share of its physical size to compute the mask …
inline constexpr double kMaskScale = 0.25;
// … and a pixel takes the mouse when its alpha is above this.
inline constexpr int kMaskAlphaThreshold = 160;

// One byte per pixel, rows from the top: 1 takes the mouse, 0 lets it through.
struct HitTestMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;
};

// The mask of an RGBA picture (4 bytes a pixel, alpha last, `stride` bytes a row; 0 means width × 4).
// None when there are no bytes, the size is not positive or the buffer is shorter than the picture.
std::optional<HitTestMask> hitTestMaskFromRgba(const std::uint8_t* rgba, std::size_t size, int width,
                                               int height, std::size_t stride = 0);

// A rectangle of window pixels.
struct MaskRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const MaskRect&, const MaskRect&) = default;
};

// Sets to 1 every cell of the mask that a rectangle of page pixels touches, the mask being the page at
// `scale` (cell (i, j) covers page pixels [i / scale, (i + 1) / scale)): the rectangle's edges are
// rounded outwards, so that the whole of a control takes the mouse even where what it paints is too
// faint or too thin for the alpha rule (a line icon, a slider's groove). Parts outside the mask are
// left out; an empty rectangle, a scale not above 0 or an unusable mask changes nothing.
void markRectangle(HitTestMask& mask, const MaskRect& pageRect, double scale);

// The parts of a window of windowWidth × windowHeight that take the mouse, the mask scaled to it:
// mask cell (i, j) covers window columns [i·W/w, (i+1)·W/w) and rows [j·H/h, (j+1)·H/h), so the cells
// tile the window without gaps. Runs of 1 in a row become one rectangle; rows that are alike are
// joined. Empty when the mask takes nothing, the whole window for an all-ones mask; an unusable mask
// (size or byte count wrong) gives the whole window, so that a bad mask never makes a window unclickable.
std::vector<MaskRect> hitTestRectangles(const HitTestMask& mask, int windowWidth, int windowHeight);

// ---------------------------------------------------------------------------------------------------
// Opacity

inline constexpr double kMinOpacity = 0.05;
inline constexpr double kMaxOpacity = 1.0;
// Click-through never shows the page above this opacity, so that the desktop shows through.
inline constexpr double kClickThroughOpacityCap = 0.55;
// The slider: 0.05 to 1.0 in 19 steps of 0.05, positions 0 to 19.
inline constexpr int kOpacitySliderSteps = 19;

// Into 0.05 … 1.0; not-a-number gives 1.0.
double clampOpacity(double opacity);
// The opacity times 100, rounded to the nearest integer (55 for 0.55).
int opacityPercent(double opacity);
int opacitySliderPosition(double opacity);
double opacityAtSliderPosition(int position);

// ---------------------------------------------------------------------------------------------------
// Overlay look

inline double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Alphas (0 … 1) of what the page paints in overlay mode at opacity o (clamped first):
//               dark theme              light theme
//   tint        lerp(0.05, 0.35, o)     lerp(0.05, 0.35, o)   (dark: over #0B1220; light: the surface)
//   app bar     lerp(0.55, 0.8, o)      lerp(0.68, 0.92, o)
//   card        lerp(0.35, 0.7, o)      lerp(0.5, 0.88, o)
//   card border 0.45                    0.35                  (the outline colour)
struct OverlayLook {
    double tintAlpha = 0;
    double appBarAlpha = 0;
    double cardAlpha = 0;
    double cardBorderAlpha = 0;
};
OverlayLook overlayLook(double opacity, bool dark);
// The dark theme's tint colour, 0xRRGGBB.
inline constexpr std::uint32_t kDarkTint = 0x0B1220;

// ---------------------------------------------------------------------------------------------------
// Generation

// Raised at each entry into and exit from overlay mode. A delayed step remembers the generation it
// was scheduled at and does nothing once the generation has moved on.
class Generation {
public:
    using Token = std::uint64_t;
    Token raise() { return ++m_value; }
    Token current() const { return m_value; }
    bool isCurrent(Token token) const { return token == m_value; }

private:
    Token m_value = 0;
};

}  // namespace lumaplan::overlay
