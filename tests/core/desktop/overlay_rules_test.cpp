#include "core/desktop/overlay_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace lumaplan::overlay {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture of `pixels` 4-byte pixels, each with the grey value the function gives for its index.
template <typename Grey>
Bytes picture(std::size_t pixels, Grey grey) {
    Bytes out(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const auto v = std::uint8_t(grey(i));
        out[i * 4] = v;
        out[i * 4 + 1] = v;
        out[i * 4 + 2] = v;
        out[i * 4 + 3] = 255;
    }
    return out;
}

// Sample k (pixel 200·k) gets the value of values[k % size]; every other pixel is white, so a
// test that reads the wrong pixels sees it.
Bytes sampled(std::size_t pixels, std::vector<int> values) {
    return picture(pixels,
                   [&](std::size_t i) { return i % 200 == 0 ? values[(i / 200) % values.size()] : 255; });
}

TEST(BlankPictureTest, DecidesBySpreadVarianceAndMean) {
    struct Case {
        const char* name;
        Bytes pixels;
        bool blank;
    };
    // Every pixel the sampler may read (2000 samples, one every 200 pixels) and no more.
    const std::size_t screen = 200 * 2000;
    const Case cases[] = {
        {"empty buffer", {}, true},
        {"all black", picture(screen, [](std::size_t) { return 0; }), true},
        {"one flat colour", picture(screen, [](std::size_t) { return 200; }), true},
        {"100 x 1: a single sample, however bright", sampled(100, {240}), true},
        // Samples 10 and 22: spread 12, mean 16, variance 36.
        {"dark with icons: spread 12, mean 16", sampled(screen, {10, 22}), false},
        // Samples 5, 16, 10: spread 11 (not above 11), mean 10, variance 27: still blank.
        {"spread 11 is not enough", sampled(screen, {5, 16, 10}), true},
        // Spread 12 but a mean of 9 and variance 9 (samples 3 and 15): too dark.
        {"varied but mean 9", sampled(screen, {3, 15}), true},
        // Samples 0 and 20: mean 10, spread 20: not blank.
        {"mean 10 with spread", sampled(screen, {0, 20}), false},
        // Samples 0 and 18: mean 9, variance 81 (above 79) carries it despite the dark mean.
        {"dark but variance 81", sampled(screen, {0, 18}), false},
        // Samples 0 and 16: mean 8, variance 64: blank.
        {"dark and variance 64", sampled(screen, {0, 16}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLikelyBlank(c.pixels), c.blank) << c.name;
}

TEST(BlankPictureTest, LooksAtNoMoreThan2000SamplesAndNeverPastTheEnd) {
    // The first 2000 samples are flat; the varied ones after them are never read.
    const std::size_t pixels = 200 * 2000 + 200 * 50;
    Bytes flat =
        picture(pixels, [](std::size_t i) { return i / 200 < 2000 ? 100 : (i % 400 < 200 ? 0 : 255); });
    EXPECT_TRUE(isLikelyBlank(flat));
    // A buffer whose last sample would start inside a cut pixel is read up to its end only.
    Bytes varied = sampled(401, {10, 40, 70});
    varied.resize(800 + 2);  // sample 1 has only 2 of its bytes: not a sample
    EXPECT_TRUE(isLikelyBlank(varied));
}

TEST(CaptureSizeTest, GivenSizeOrTheWindowsOrNone) {
    struct Case {
        int w, h, defaultW, defaultH;
        std::optional<PictureSize> expected;
    };
    const Case cases[] = {
        {800, 600, 100, 100, PictureSize{800, 600}},
        {0, 0, 1200, 700, PictureSize{1200, 700}},
        {-5, 300, 1200, 700, PictureSize{1200, 300}},
        {640, -1, 1200, 700, PictureSize{640, 700}},
        {0, 0, 0, 0, std::nullopt},    // no main window and nothing given
        {0, 480, 0, 0, std::nullopt},  // width still 0
        {-3, -3, -1, 10, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(captureSize(c.w, c.h, c.defaultW, c.defaultH), c.expected) << c.w << "x" << c.h;
}

TEST(MainWindowChoiceTest, ExactTitleThenFirstOtherNeverTheSecondWindows) {
    struct Case {
        std::vector<std::string_view> titles;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{"Lumaplan"}, 0},
        {{"Settings - Lumaplan", "My planner", "Lumaplan"}, 2},  // the exact match wins over the fallback
        {{"Settings - Lumaplan", "My planner"}, 1},              // a title the user changed
        {{"Overlay Controls", "Settings - Lumaplan"}, std::nullopt},
        {{"Lumaplan Overlay Controls", "Settings -x"}, std::nullopt},
        {{"settings - lumaplan"}, 0},  // case counts: this is not the settings window's title
        {{"Settings-", "lumaplan"}, 0},
        {{"", "Lumaplan "}, 0},  // an empty title is still a fallback
    };
    for (const Case& c : cases) {
        std::string shown;
        for (auto t : c.titles)
            shown += "[" + std::string(t) + "]";
        EXPECT_EQ(chooseMainWindow(c.titles), c.expected) << shown;
    }
}

TEST(HitTestMaskTest, AlphaAbove160TakesTheMouse) {
    // One row of alphas around the threshold, then a second row all opaque.
    const std::vector<int> alphas = {0, 160, 161, 255, 100};
    Bytes rgba;
    for (int a : alphas)
        rgba.insert(rgba.end(), {255, 255, 255, std::uint8_t(a)});
    for (std::size_t i = 0; i < alphas.size(); ++i)
        rgba.insert(rgba.end(), {0, 0, 0, 255});
    const auto mask = hitTestMaskFromRgba(rgba.data(), rgba.size(), 5, 2);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->width, 5);
    EXPECT_EQ(mask->height, 2);
    EXPECT_EQ(mask->bits, (Bytes{0, 0, 1, 1, 0, 1, 1, 1, 1, 1}));
}

TEST(HitTestMaskTest, RowsWithPaddingAndBadInput) {
    // 2 × 2 with 12-byte rows (4 bytes of padding that look opaque).
    const Bytes padded = {0, 0, 0, 200, 0, 0, 0, 10, 9, 9, 9, 255,  //
                          0, 0, 0, 10,  0, 0, 0, 200};
    const auto mask = hitTestMaskFromRgba(padded.data(), padded.size(), 2, 2, 12);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->bits, (Bytes{1, 0, 0, 1}));

    const Bytes four(16, 255);
    EXPECT_FALSE(hitTestMaskFromRgba(nullptr, 0, 2, 2));
    EXPECT_FALSE(hitTestMaskFromRgba(four.data(), four.size(), 0, 2));
    EXPECT_FALSE(hitTestMaskFromRgba(four.data(), four.size(), 2, -1));
    EXPECT_FALSE(hitTestMaskFromRgba(four.data(), four.size(), 3, 2));     // shorter than the picture
    EXPECT_FALSE(hitTestMaskFromRgba(four.data(), four.size(), 2, 2, 4));  // stride below a row
}

TEST(HitTestRectanglesTest, MaskCellsTileTheWindow) {
    struct Case {
        const char* name;
        HitTestMask mask;
        int w, h;
        std::vector<MaskRect> expected;
    };
    const Case cases[] = {
        {"all ones: the whole window", {2, 2, {1, 1, 1, 1}}, 8, 8, {{0, 0, 8, 8}}},
        {"all zeros: nothing", {2, 2, {0, 0, 0, 0}}, 8, 8, {}},
        {"one cell of four, 4x scale", {2, 2, {0, 1, 0, 0}}, 8, 8, {{4, 0, 4, 4}}},
        {"alike rows join", {3, 3, {1, 0, 1, 1, 0, 1, 0, 0, 0}}, 12, 12, {{0, 0, 4, 8}, {8, 0, 4, 8}}},
        // 3 cells over 10 pixels: columns 0-3, 3-6, 6-10 (no gap, no overlap).
        {"uneven scale", {3, 1, {1, 0, 1}}, 10, 5, {{0, 0, 3, 5}, {6, 0, 4, 5}}},
        {"bad mask: whole window", {3, 3, {1, 0}}, 10, 10, {{0, 0, 10, 10}}},
        {"no size: whole window", {0, 0, {}}, 10, 10, {{0, 0, 10, 10}}},
        {"no window: nothing", {1, 1, {1}}, 0, 10, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitTestRectangles(c.mask, c.w, c.h), c.expected) << c.name;
}

// A control's rectangle covers every cell it touches, at the mask's quarter scale, and never more.
TEST(HitTestMaskTest, AControlRectangleMarksEveryCellItTouches) {
    struct Case {
        const char* name;
        MaskRect rect;
        double scale;
        Bytes expected;  // 4 x 2 cells
    };
    const Case cases[] = {
        {"a small control across two cells", {2, 1, 5, 2}, 0.25, {1, 1, 0, 0, 0, 0, 0, 0}},
        {"edges on cell lines take no more", {4, 0, 8, 8}, 0.25, {0, 1, 1, 0, 0, 1, 1, 0}},
        {"a one-pixel sliver still counts", {15, 7, 1, 1}, 0.25, {0, 0, 0, 0, 0, 0, 0, 1}},
        {"partly off the page: the rest", {-6, 6, 10, 40}, 0.25, {0, 0, 0, 0, 1, 0, 0, 0}},
        {"wholly off the page: nothing", {40, 0, 10, 10}, 0.25, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"device pixel ratio 2 (scale 0.5)", {2, 0, 2, 4}, 0.5, {0, 1, 0, 0, 0, 1, 0, 0}},
        {"empty rectangle: nothing", {4, 4, 0, 5}, 0.25, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"no scale: nothing", {0, 0, 16, 8}, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        HitTestMask mask{4, 2, Bytes(8, 0)};
        markRectangle(mask, c.rect, c.scale);
        EXPECT_EQ(mask.bits, c.expected) << c.name;
    }
    HitTestMask broken{4, 2, Bytes(3, 0)};
    markRectangle(broken, {0, 0, 16, 8}, 0.25);
    EXPECT_EQ(broken.bits, Bytes(3, 0));
}

TEST(OpacityTest, ClampsPercentAndSlider) {
    struct Case {
        double in, clamped;
        int percent, position;
    };
    const Case cases[] = {
        {0.01, 0.05, 5, 0}, {1.7, 1.0, 100, 19},    {0.55, 0.55, 55, 10},    {0.05, 0.05, 5, 0},
        {-3, 0.05, 5, 0},   {0.604, 0.604, 60, 11}, {0.999, 0.999, 100, 19},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(clampOpacity(c.in), c.clamped) << c.in;
        EXPECT_EQ(opacityPercent(clampOpacity(c.in)), c.percent) << c.in;
        EXPECT_EQ(opacitySliderPosition(c.in), c.position) << c.in;
    }
    EXPECT_DOUBLE_EQ(clampOpacity(std::nan("")), 1.0);
    EXPECT_EQ(opacityAtSliderPosition(0), 0.05);
    EXPECT_EQ(opacityAtSliderPosition(10), 0.55);
    EXPECT_EQ(opacityAtSliderPosition(11), 0.6);
    EXPECT_EQ(opacityAtSliderPosition(19), 1.0);
    EXPECT_EQ(opacityAtSliderPosition(40), 1.0);
    for (int p = 0; p <= kOpacitySliderSteps; ++p)
        EXPECT_EQ(opacitySliderPosition(opacityAtSliderPosition(p)), p);
}

TEST(OverlayLookTest, AlphasFollowTheOpacity) {
    struct Case {
        double opacity;
        bool dark;
        OverlayLook expected;
    };
    const Case cases[] = {
        {0.05, true, {0.065, 0.5625, 0.3675, 0.45}}, {1.0, true, {0.35, 0.8, 0.7, 0.45}},
        {0.5, false, {0.2, 0.8, 0.69, 0.35}},        {1.0, false, {0.35, 0.92, 0.88, 0.35}},
        {3.0, false, {0.35, 0.92, 0.88, 0.35}},  // clamped first
        {0.0, false, {0.065, 0.692, 0.519, 0.35}},
    };
    for (const Case& c : cases) {
        const OverlayLook look = overlayLook(c.opacity, c.dark);
        EXPECT_NEAR(look.tintAlpha, c.expected.tintAlpha, 1e-9) << c.opacity << c.dark;
        EXPECT_NEAR(look.appBarAlpha, c.expected.appBarAlpha, 1e-9) << c.opacity << c.dark;
        EXPECT_NEAR(look.cardAlpha, c.expected.cardAlpha, 1e-9) << c.opacity << c.dark;
        EXPECT_NEAR(look.cardBorderAlpha, c.expected.cardBorderAlpha, 1e-9) << c.opacity << c.dark;
    }
}

TEST(GenerationTest, AStepOfAnEarlierEntryIsVoid) {
    Generation generation;
    const auto entered = generation.raise();
    EXPECT_TRUE(generation.isCurrent(entered));
    const auto exited = generation.raise();
    EXPECT_FALSE(generation.isCurrent(entered));
    EXPECT_TRUE(generation.isCurrent(exited));
    EXPECT_NE(generation.raise(), entered);  // a new entry never revives an old step
}

}  // namespace
}  // namespace lumaplan::overlay
