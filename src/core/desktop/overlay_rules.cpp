/*
 * Implements the overlay-mode rules as free functions over plain buffers and numbers, with no
 * state shared between calls. A captured desktop picture is judged by isLikelyBlank. A rendered
 * page's RGBA becomes a one-byte-per-cell HitTestMask through hitTestMaskFromRgba, and
 * markRectangle can widen it over controls. hitTestRectangles then turns the finished mask into
 * window rectangles. The opacity helpers convert between a stored opacity, a percent and the
 * slider positions 0 to kOpacitySliderSteps, and overlayLook derives the theme alphas from the
 * clamped opacity.
 */
#include "core/desktop/overlay_rules.h"

#include <algorithm>
#include <cmath>

namespace lumaplan::overlay {

bool isLikelyBlank(const std::uint8_t* pixels, std::size_t size) {
    if (pixels == nullptr || size == 0)
        return true;
    // The step is counted in bytes, 200 pixels of 4 bytes, so with offset starting at 0 every
    // sample starts on a pixel boundary.
    constexpr std::size_t kStrideBytes = 200 * 4;
    constexpr std::size_t kMaxSamples = 2000;
    std::int64_t count = 0;
    std::int64_t sum = 0;
    std::int64_t sumOfSquares = 0;
    int smallest = 255;
    int largest = 0;
    // `offset + 3 <= size` keeps the three read bytes inside the buffer; with size 801 only offset
    // 0 is sampled, because 803 is past the end.
    for (std::size_t offset = 0; offset + 3 <= size && count < std::int64_t(kMaxSamples);
         offset += kStrideBytes) {
        // Integer division truncates, so bytes 10, 11 and 12 give 11.
        const int brightness = (pixels[offset] + pixels[offset + 1] + pixels[offset + 2]) / 3;
        smallest = std::min(smallest, brightness);
        largest = std::max(largest, brightness);
        sum += brightness;
        sumOfSquares += std::int64_t(brightness) * brightness;
        ++count;
    }
    if (count == 0)
        return true;
    const std::int64_t mean = sum / count;
    // Worked case: samples 0 and 20 give sum 20, mean 10, sumOfSquares 400, 400 / 2 − 100 = 100;
    // the spread of 20 makes it varied and the mean of 10 makes it lit, so the picture is not
    // blank.
    const std::int64_t variance = sumOfSquares / count - mean * mean;
    const bool varied = largest - smallest > 11 || variance > 39;
    const bool lit = mean > 9 || variance > 79;
    return !(varied && lit);
}

std::optional<PictureSize> captureSize(int givenWidth, int givenHeight, int defaultWidth, int defaultHeight) {
    const int width = givenWidth > 0 ? givenWidth : defaultWidth;
    // A negative given size also falls back to the default.
    const int height = givenHeight >= 1 ? givenHeight : defaultHeight;
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return PictureSize{width, height};
}

bool isOtherWindowTitle(std::string_view title) {
    return title.find("Overlay Controls") != std::string_view::npos || title.starts_with("Settings -");
}

std::optional<std::size_t> chooseMainWindow(const std::vector<std::string_view>& titles) {
    std::optional<std::size_t> fallback;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // An exact title wins at once, even when a fallback was already recorded from an earlier
        // window.
        if (titles[i] == kMainWindowTitle)
            return i;
        // Only the first acceptable title is kept as the fallback; later ones never replace it.
        if (!fallback && !isOtherWindowTitle(titles[i]))
            fallback = i;
    }
    return fallback;
}

std::optional<HitTestMask> hitTestMaskFromRgba(const std::uint8_t* rgba, std::size_t size, int width,
                                               int height, std::size_t stride) {
    if (rgba == nullptr || size == 0 || width <= 0 || height <= 0)
        return std::nullopt;
    const std::size_t rowBytes = std::size_t(width) * 4;
    if (stride == 0)
        stride = rowBytes;
    // The last row needs only rowBytes, not a full stride: width 2, height 3 and stride 12 need 12
    // × 2 + 8 = 32 bytes.
    if (stride < rowBytes || size < stride * std::size_t(height - 1) + rowBytes)
        return std::nullopt;
    HitTestMask mask;
    mask.width = width;
    mask.height = height;
    mask.bits.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba + stride * std::size_t(y);
        std::uint8_t* out = mask.bits.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            out[x] = row[std::size_t(x) * 4 + 3] > kMaskAlphaThreshold ? 1 : 0;
    }
    return mask;
}

void markRectangle(HitTestMask& mask, const MaskRect& pageRect, double scale) {
    if (pageRect.width <= 0 || pageRect.height <= 0 || !(scale > 0) || mask.width <= 0 || mask.height <= 0 ||
        mask.bits.size() != std::size_t(mask.width) * std::size_t(mask.height))
        return;
    // Edges round outwards: x 10, width 5 at scale 0.25 gives left floor(2.5) = 2 and right
    // ceil(3.75) = 4, marking cells 2 and 3.
    const int left = std::max(0, int(std::floor(pageRect.x * scale)));
    const int top = std::max(0, int(std::floor(pageRect.y * scale)));
    // The right and bottom edges are added in double, so a large coordinate plus its size does not
    // wrap in int before scaling.
    const int right = std::min(mask.width, int(std::ceil((double(pageRect.x) + pageRect.width) * scale)));
    const int bottom = std::min(mask.height, int(std::ceil((double(pageRect.y) + pageRect.height) * scale)));
    if (left >= right || top >= bottom)
        return;
    for (int y = top; y < bottom; ++y)
        std::fill_n(mask.bits.begin() + std::ptrdiff_t(y) * mask.width + left, right - left, std::uint8_t(1));
}

std::vector<MaskRect> hitTestRectangles(const HitTestMask& mask, int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0)
        return {};
    const MaskRect whole{0, 0, windowWidth, windowHeight};
    if (mask.width <= 0 || mask.height <= 0 ||
        mask.bits.size() != std::size_t(mask.width) * std::size_t(mask.height))
        return {whole};
    // The products are taken in 64 bits before dividing; mask width 3 over window width 10 gives
    // edges 0, 3, 6, 10, so the cells are 3, 3 and 4 pixels wide.
    const auto column = [&](int i) { return int(std::int64_t(i) * windowWidth / mask.width); };
    const auto line = [&](int j) { return int(std::int64_t(j) * windowHeight / mask.height); };

    std::vector<MaskRect> out;
    // Runs of the row above that may still grow downwards: [start, end) of out.
    std::size_t openFrom = 0;
    std::vector<std::pair<int, int>> previousRuns;
    for (int j = 0; j < mask.height; ++j) {
        std::vector<std::pair<int, int>> runs;
        const std::uint8_t* row = mask.bits.data() + std::size_t(j) * std::size_t(mask.width);
        for (int i = 0; i < mask.width;) {
            if (row[i] == 0) {
                ++i;
                continue;
            }
            const int start = i;
            while (i < mask.width && row[i] != 0)
                ++i;
            runs.emplace_back(start, i);
        }
        const int top = line(j);
        const int bottom = line(j + 1);
        // A row whose runs equal the previous row's stretches the rectangles pushed for that row
        // (indices openFrom onward, in run order) down to this row's bottom instead of adding new
        // ones; an empty row never matches.
        if (runs == previousRuns && !runs.empty()) {
            for (std::size_t k = openFrom; k < out.size(); ++k)
                out[k].height = bottom - out[k].y;
        } else {
            // Any other row closes every earlier rectangle and starts a new group, possibly empty,
            // that the following rows may extend.
            openFrom = out.size();
            for (const auto& [start, end] : runs)
                out.push_back({column(start), top, column(end) - column(start), bottom - top});
        }
        previousRuns = std::move(runs);
    }
    // Cells of no window pixels (a mask larger than the window) give empty rectangles.
    std::erase_if(out, [](const MaskRect& r) { return r.width <= 0 || r.height <= 0; });
    return out;
}

double clampOpacity(double opacity) {
    // std::clamp only compares with <, and every comparison with NaN is false, so without this
    // check NaN would pass through unchanged.
    if (std::isnan(opacity))
        return kMaxOpacity;
    return std::clamp(opacity, kMinOpacity, kMaxOpacity);
}

int opacityPercent(double opacity) {
    // No clamping happens here: 1.2 gives 120.
    return int(std::lround(opacity * 100.0));
}

int opacitySliderPosition(double opacity) {
    // Rounding to the nearest step absorbs floating error: 0.55 gives 0.5 / 0.05 ≈ 10, which
    // becomes position 10.
    const double steps = (clampOpacity(opacity) - kMinOpacity) / 0.05;
    return std::clamp(int(std::lround(steps)), 0, kOpacitySliderSteps);
}

double opacityAtSliderPosition(int position) {
    // Positions outside 0 … 19 are pulled in first, so −3 gives 0.05 and 25 gives 1.0.
    const int clamped = std::clamp(position, 0, kOpacitySliderSteps);
    // Whole hundredths, so that 11 gives 0.6 and not 0.6000000000000001.
    return (5 + 5 * clamped) / 100.0;
}

OverlayLook overlayLook(double opacity, bool dark) {
    const double o = clampOpacity(opacity);
    OverlayLook look;
    // At o = 0.5 the tint is 0.05 + 0.30 × 0.5 = 0.2 and the dark app bar is 0.675.
    look.tintAlpha = lerp(0.05, 0.35, o);
    look.appBarAlpha = dark ? lerp(0.55, 0.8, o) : lerp(0.68, 0.92, o);
    look.cardAlpha = dark ? lerp(0.35, 0.7, o) : lerp(0.5, 0.88, o);
    look.cardBorderAlpha = dark ? 0.45 : 0.35;
    return look;
}

}  // namespace lumaplan::overlay
