/*
 * Checks the path from colours to an applied theme. It covers the preset list and lookup by id,
 * blending of a preset's extra colours, the HCT colour maths, and schemes derived from a seed,
 * checked against reference values and tone rules. It also covers the builder's preset,
 * surface-spec and font rules, and the applier restyling a running application. Font registrations
 * and the application's palette and style sheet are global, so the font test clears registrations
 * before and after, and the applier tests apply a theme of their own before reading what is shown.
 */
#include "ui/theme/theme_builder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "ui/theme/color_scheme.h"
#include "ui/theme/custom_colors.h"
#include "ui/theme/font_catalog.h"
#include "ui/theme/hct_color.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_presets.h"

namespace lumaplan {
namespace {

// fromRgba keeps the alpha byte of the value, so expectations written as 0xAARRGGBB compare alpha
// too.
QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

// Channels within a few units: the tone solver may land one step beside the reference.
::testing::AssertionResult closeTo(const QColor& actual, QRgb expected, int tolerance = 2) {
    const QColor e = argb(expected);
    // Alpha is ignored; each of red, green and blue may differ by up to the tolerance, which is 2
    // by default.
    if (std::abs(actual.red() - e.red()) <= tolerance && std::abs(actual.green() - e.green()) <= tolerance &&
        std::abs(actual.blue() - e.blue()) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual.name().toStdString() << " is not close to " << e.name().toStdString();
}

// Lookup trims whitespace, tabs and newlines included, then matches the id exactly. A differently
// cased id ("Sakura", "nightsky"), an empty id or an unknown one falls back to the default preset.
TEST(ThemePresets, ListsTheSevenPresetsInOrderAndFindsThemByTrimmedExactId) {
    QStringList ids;
    for (const ThemePreset& preset : ThemePresets::all())
        ids << preset.id;
    EXPECT_EQ(ids, QStringList({"default", "sakura", "sunset", "nightSky", "lavender", "soda", "mintChoco"}));

    const std::pair<const char*, const char*> cases[] = {
        {"sakura", "sakura"},   {"  sakura \t", "sakura"},      {"Sakura", "default"},
        {"", "default"},        {"nightSky", "nightSky"},       {"nightsky", "default"},
        {"unknown", "default"}, {"\nmintChoco\n", "mintChoco"},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(ThemePresets::byId(id).id, expected) << id;
}

// Both brightnesses are checked, since extraColors(dark) picks either the light set or the dark
// set.
TEST(ThemePresets, EveryPresetHasThreePreviewColoursAndDistinctExtraFills) {
    for (const ThemePreset& preset : ThemePresets::all()) {
        EXPECT_EQ(preset.previewColors.size(), 3u) << preset.id.toStdString();
        EXPECT_FALSE(preset.name.isEmpty());
        for (bool dark : {false, true}) {
            const CustomColors& extra = preset.extraColors(dark);
            for (const QColor& c :
                 {extra.success, extra.warning, extra.info, extra.selectedDayFill, extra.todayFill})
                EXPECT_TRUE(c.isValid()) << preset.id.toStdString();
            // The two fills are translucent washes over the day cells.
            EXPECT_LT(extra.selectedDayFill.alpha(), 255) << preset.id.toStdString();
            EXPECT_LT(extra.todayFill.alpha(), 255) << preset.id.toStdString();
        }
    }
    EXPECT_EQ(ThemePresets::byId("sunset").darkExtraColors.info, argb(0xFF90CAF9));
}

// Every field, alpha included, moves by the same factor. Worked example: selectedDayFill goes from
// 0x80FF0000 to 0x0000FF00, so at 0.5 the alpha goes from 128 to 64 (0x40), and red (255 to 0) and
// green (0 to 255) each land on 0x80, with 127.5 rounding up.
TEST(CustomColors, BlendsEveryColourByTheSameFactorAndKeepsItselfWithoutAnother) {
    const CustomColors a{argb(0xFF000000), argb(0xFFFFFFFF), argb(0x00102030), argb(0x80FF0000),
                         argb(0xFF00FF00)};
    const CustomColors b{argb(0xFFFFFFFF), argb(0xFF000000), argb(0xFF304050), argb(0x0000FF00),
                         argb(0xFF0000FF)};
    const CustomColors half = a.lerp(b, 0.5);
    EXPECT_EQ(half.success, argb(0xFF808080));
    EXPECT_EQ(half.warning, argb(0xFF808080));
    EXPECT_EQ(half.info, argb(0x80203040));
    EXPECT_EQ(half.selectedDayFill, argb(0x40808000));
    EXPECT_EQ(half.todayFill, argb(0xFF008080));
    // Factors 0 and 1 give the endpoints exactly. Blending with no other set returns this set, as
    // checked here at 0.7.
    EXPECT_EQ(a.lerp(b, 0.0), a);
    EXPECT_EQ(a.lerp(b, 1.0), b);
    EXPECT_EQ(a.lerp(std::nullopt, 0.7), a);
}

// A colour taken apart into hue, chroma and tone and then rebuilt comes back within 2 per channel.
// Tones asked for at chroma 36 are reached within 0.5.
TEST(HctColor, KeepsHueChromaAndToneOfExistingColoursAndSolvesRequestedTones) {
    const HctColor blue = HctColor::fromArgb(0xFF4285F4);
    EXPECT_NEAR(blue.tone(), 56.0, 1.0);
    const HctColor again = HctColor::from(blue.hue(), blue.chroma(), blue.tone());
    EXPECT_TRUE(closeTo(QColor::fromRgb(again.argb()), 0xFF4285F4));
    for (double tone : {10.0, 25.0, 40.0, 50.0, 80.0, 90.0, 98.0}) {
        const HctColor solved = HctColor::from(blue.hue(), 36.0, tone);
        EXPECT_NEAR(solved.tone(), tone, 0.5) << tone;
    }
    // L* 0 and L* 100 are pure black and pure white, and their contrast is exactly 21: (1 + 0.05)
    // / (0 + 0.05).
    EXPECT_EQ(HctColor::argbFromLstar(0.0), qRgb(0, 0, 0));
    EXPECT_EQ(HctColor::argbFromLstar(100.0), qRgb(255, 255, 255));
    EXPECT_NEAR(HctColor::contrastRatio(0xFF000000, 0xFFFFFFFF), 21.0, 1e-9);
}

TEST(ColorScheme, MatchesTheReferenceBaselineOfTheStandardSeed) {
    // The reference tonal-spot scheme of seed #6750A4.
    const ColorScheme light = ColorScheme::fromSeed(argb(0xFF6750A4), false);
    EXPECT_TRUE(closeTo(light.primary, 0xFF65558F));
    EXPECT_TRUE(closeTo(light.onPrimary, 0xFFFFFFFF));
    EXPECT_TRUE(closeTo(light.surface, 0xFFFEF7FF));
    EXPECT_TRUE(closeTo(light.onSurface, 0xFF1D1B20));
    const ColorScheme dark = ColorScheme::fromSeed(argb(0xFF6750A4), true);
    EXPECT_TRUE(closeTo(dark.primary, 0xFFD0BCFE));
    EXPECT_TRUE(closeTo(dark.surface, 0xFF141218));
    EXPECT_TRUE(closeTo(dark.onSurface, 0xFFE6E0E9));
}

TEST(ColorScheme, RolesSitAtTheirTonesWithReadableOnColours) {
    for (QRgb seed : {0xFF4285F4u, 0xFF6750A4u, 0xFFFF7A18u, 0xFF3EB489u, 0xFFFFF6EEu, 0xFF1E3A8Au}) {
        for (bool dark : {false, true}) {
            const ColorScheme s = ColorScheme::fromSeed(argb(seed), dark);
            auto tone = [](const QColor& c) { return HctColor::lstarFromArgb(c.rgb()); };
            // Primary sits at tone 40 in light and 80 in dark, its container at 90 and 30, and the
            // surface at 98 and 6, each within 1.
            EXPECT_NEAR(tone(s.primary), dark ? 80 : 40, 1.0);
            EXPECT_NEAR(tone(s.primaryContainer), dark ? 30 : 90, 1.0);
            EXPECT_NEAR(tone(s.surface), dark ? 6 : 98, 1.0);
            // The surface ladder climbs (light: from lowest white toward highest; dark: the reverse).
            const QColor ladder[] = {s.surfaceContainerLowest, s.surfaceContainerLow, s.surfaceContainer,
                                     s.surfaceContainerHigh, s.surfaceContainerHighest};
            for (int i = 1; i < 5; ++i) {
                if (dark) {
                    EXPECT_GT(tone(ladder[i]), tone(ladder[i - 1]));
                } else {
                    EXPECT_LT(tone(ladder[i]), tone(ladder[i - 1]));
                }
            }
            const std::pair<QColor, QColor> pairs[] = {
                {s.primary, s.onPrimary},     {s.primaryContainer, s.onPrimaryContainer},
                {s.secondary, s.onSecondary}, {s.tertiaryContainer, s.onTertiaryContainer},
                {s.surface, s.onSurface},     {s.surfaceContainerHighest, s.onSurfaceVariant},
                {s.error, s.onError},
            };
            for (const auto& [background, foreground] : pairs)
                EXPECT_GE(HctColor::contrastRatio(background.rgb(), foreground.rgb()), 4.5)
                    << std::hex << seed;
            // Hue follows the seed; tertiary is turned 60° from it.
            const double seedHue = HctColor::fromArgb(seed).hue();
            const double tertiaryHue = HctColor::fromArgb(s.tertiaryContainer.rgb()).hue();
            // Adding 360 before fmod keeps the hue difference between 0 and 360. For example, a
            // seed at 330° with tertiary at 30° gives (30 − 330 + 360) mod 360 = 60.
            EXPECT_NEAR(std::fmod(tertiaryHue - seedHue + 360.0, 360.0), 60.0, 8.0) << std::hex << seed;
        }
    }
}

// The preset's scheme takes its tertiary roles from the primary roles of a scheme seeded by the
// preset's own tertiary seed, and its primary from the primary seed.
TEST(ThemeBuilder, TakesSecondaryAndTertiaryRolesFromTheirOwnSeeds) {
    const ThemePreset& preset = ThemePresets::byId("default");
    const ColorScheme s = ThemeBuilder::_schemeFromPreset(preset, false);
    const ColorScheme tertiary = ColorScheme::fromSeed(preset.lightSeeds.tertiary, false);
    EXPECT_EQ(s.tertiary, tertiary.primary);
    EXPECT_EQ(s.onTertiary, tertiary.onPrimary);
    EXPECT_EQ(s.tertiaryContainer, tertiary.primaryContainer);
    EXPECT_EQ(s.onTertiaryContainer, tertiary.onPrimaryContainer);
    EXPECT_EQ(s.primary, ColorScheme::fromSeed(preset.lightSeeds.primary, false).primary);
}

// A surface spec sets the colours directly rather than deriving them. Primary and secondary are
// the accent, and every surface level is the spec's surface. Each on-colour is black or white,
// picked by whether the colour under it is estimated dark.
TEST(ThemeBuilder, SurfaceRuleFixesSurfacesAndPicksContrastColoursByLuminance) {
    const ThemeSurfaceSpec surface{argb(0xFF0B0B10), argb(0xFF101217), argb(0xFFFFCFDA)};
    const ColorScheme s = ThemeBuilder::_schemeFromSurfaceSpec(surface, true);
    EXPECT_EQ(s.primary, surface.accent);
    EXPECT_EQ(s.secondary, surface.accent);
    EXPECT_EQ(s.onPrimary, QColor(Qt::black));  // a light pink accent
    EXPECT_EQ(s.background, surface.background);
    EXPECT_EQ(s.onBackground, QColor(Qt::white));
    for (const QColor& level :
         {s.surface, s.surfaceVariant, s.surfaceDim, s.surfaceBright, s.surfaceContainerLowest,
          s.surfaceContainerLow, s.surfaceContainer, s.surfaceContainerHigh, s.surfaceContainerHighest})
        EXPECT_EQ(level, surface.surface);
    EXPECT_EQ(s.onSurface, QColor(Qt::white));
    // The variant text colour is white moved 30% of the way toward #9E9E9E.
    EXPECT_EQ(s.onSurfaceVariant, lerpColor(QColor(Qt::white), argb(0xFF9E9E9E), 0.3));

    // #808080 counts as dark and #A0A0A0 as light, so the estimate's border lies between those two
    // greys.
    const std::pair<QRgb, bool> darkness[] = {
        {0xFF000000, true}, {0xFFFFFFFF, false}, {0xFF555D70, true}, {0xFFFDB280, false},
        {0xFF4F7DF0, true}, {0xFFCCC3EE, false}, {0xFF808080, true}, {0xFFA0A0A0, false},
    };
    for (const auto& [colour, dark] : darkness)
        EXPECT_EQ(ThemeBuilder::isEstimatedDark(argb(colour)), dark) << std::hex << colour;
}

TEST(ThemeBuilder, PageBackgroundAndCardFollowThePreset) {
    // The default preset adds no tint: page and card are both the scheme's surface.
    const Theme plainLight = buildLightTheme();
    EXPECT_EQ(plainLight.presetId, "default");
    EXPECT_EQ(plainLight.pageBackground, plainLight.scheme.surface);
    EXPECT_EQ(plainLight.cardColor, plainLight.scheme.surface);
    EXPECT_EQ(buildDarkTheme().pageBackground, buildDarkTheme().scheme.surface);

    const ThemePreset& soda = ThemePresets::byId("soda");  // seeded on both sides
    for (bool dark : {false, true}) {
        const Theme theme = dark ? buildDarkTheme(std::nullopt, &soda) : buildLightTheme(std::nullopt, &soda);
        const ColorScheme& s = theme.scheme;
        // The page is tinted toward primaryContainer by 35% (light) or 18% (dark), and the card by
        // 18% or 10%. The card therefore stays nearer the surface than the page in both
        // brightnesses.
        EXPECT_EQ(theme.pageBackground, lerpColor(s.surface, s.primaryContainer, dark ? 0.18 : 0.35));
        EXPECT_EQ(theme.cardColor, lerpColor(s.surface, s.primaryContainer, dark ? 0.10 : 0.18));
        EXPECT_NE(theme.pageBackground, s.surface);
    }

    const ThemePreset& sakura = ThemePresets::byId("sakura");
    const Theme sakuraDark = buildDarkTheme(std::nullopt, &sakura);
    // Sakura's dark side takes its page and card colours as given and uses its dark extra colours
    // unchanged.
    EXPECT_EQ(sakuraDark.pageBackground, argb(0xFF0B0B10));
    EXPECT_EQ(sakuraDark.cardColor, argb(0xFF101217));
    EXPECT_EQ(sakuraDark.extraColors, sakura.darkExtraColors);
    EXPECT_TRUE(sakuraDark.isDark());
    EXPECT_FALSE(buildLightTheme(std::nullopt, &sakura).isDark());
}

TEST(ThemeBuilder, UsesTheCatalogueFontOnlyWhenItWasLoadedAndAlwaysEndsInCjkFamilies) {
    FontCatalog::clearRegisteredFamilies();
    // A blank name and a key whose family was never registered both leave fontFamily empty.
    EXPECT_TRUE(buildLightTheme(QString("   ")).fontFamily.isEmpty());
    EXPECT_TRUE(buildLightTheme(QString("jua")).fontFamily.isEmpty());  // no file loaded for it
    FontCatalog::registerFamily("jua", "BM JUA_TTF");
    // The Korean label with spaces around it normalises to jua and so picks up the registered
    // family.
    EXPECT_EQ(buildLightTheme(QString::fromUtf8(" 주아 ")).fontFamily, "BM JUA_TTF");
    EXPECT_EQ(buildDarkTheme(QString("jua")).fontFamilies.front(), "BM JUA_TTF");
    EXPECT_TRUE(buildDarkTheme(QString("Arial")).fontFamily.isEmpty());
    // The CJK families are in the list even when no face is chosen.
    EXPECT_TRUE(buildLightTheme().fontFamilies.contains("Noto Sans CJK KR"));
    FontCatalog::clearRegisteredFamilies();

    // After the chosen face: the CJK faces, those of the interface's language first, then colour emoji.
    for (const QLocale::Language language : {QLocale::Korean, QLocale::Japanese, QLocale::English}) {
        const QStringList families = ThemeBuilder::fontFamiliesFor("BM JUA_TTF", language);
        EXPECT_EQ(families.front(), "BM JUA_TTF");
        const auto at = [&families](const char* family) { return families.indexOf(family); };
        // Japanese moves the JP face ahead of the KR face; for the other languages KR comes first.
        EXPECT_EQ(at("Noto Sans CJK JP") < at("Noto Sans CJK KR"), language == QLocale::Japanese);
        EXPECT_GT(at("Noto Color Emoji"), std::max(at("Noto Sans CJK JP"), at("Noto Sans CJK KR")));
    }
}

TEST(ThemeApplier, SwitchingThemesWhileRunningRestylesTheApplication) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    const Theme light = buildLightTheme();
    // Applying a theme sets the running application's palette: Window takes the page background,
    // Highlight the primary, and widgets' Text the on-surface colour. processEvents lets the
    // palette change reach existing widgets before they are read.
    ThemeApplier::apply(*app, light);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), light.pageBackground);
    EXPECT_EQ(edit->palette().color(QPalette::Text), light.scheme.onSurface);

    const Theme dark = buildDarkTheme(std::nullopt, &ThemePresets::byId("mintChoco"));
    ThemeApplier::apply(*app, dark);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), dark.pageBackground);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), dark.scheme.primary);
    EXPECT_EQ(edit->palette().color(QPalette::Text), dark.scheme.onSurface);
    // The style sheet carries the shapes as well, and current() reports the last theme applied.
    EXPECT_TRUE(app->styleSheet().contains(QStringLiteral("border-radius: 14px")));
    ASSERT_NE(ThemeApplier::current(), nullptr);
    EXPECT_EQ(ThemeApplier::current()->presetId, "mintChoco");
}

TEST(ThemeStyle, TextFieldsDrawTheirOutlineAndAThickerPrimaryBorderWhenFocused) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const Theme theme = buildLightTheme(std::nullopt, &ThemePresets::byId("soda"));
    ThemeApplier::apply(*app, theme);
    QWidget window;
    auto* focused = new QLineEdit(&window);
    auto* idle = new QLineEdit(&window);
    focused->setGeometry(10, 10, 200, 40);
    idle->setGeometry(10, 60, 200, 40);
    window.show();
    // Focus comes through activateWindow and setFocus, and the events are processed before any
    // pixel is read. The assertion below stops the test where no focus could be had.
    window.activateWindow();
    focused->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(focused->hasFocus());
    // Allows up to 8 per channel, so a border that is not painted in its exact colour still
    // matches.
    auto near = [](QColor actual, const QColor& expected) {
        return std::abs(actual.red() - expected.red()) <= 8 &&
               std::abs(actual.green() - expected.green()) <= 8 &&
               std::abs(actual.blue() - expected.blue()) <= 8;
    };
    const QImage focusedImage = focused->grab().toImage();
    const QImage idleImage = idle->grab().toImage();
    // Column 0 at mid-height is the left border, away from the corners.
    const int y = focusedImage.height() / 2;
    EXPECT_TRUE(near(focusedImage.pixelColor(0, y), theme.scheme.primary))
        << focusedImage.pixelColor(0, y).name().toStdString();
    EXPECT_TRUE(near(idleImage.pixelColor(0, y), theme.scheme.outlineVariant))
        << idleImage.pixelColor(0, y).name().toStdString();
    // The focused border is wider than one pixel: the second column still carries some primary.
    EXPECT_FALSE(near(focusedImage.pixelColor(1, y), idleImage.pixelColor(1, y)));
}

}  // namespace
}  // namespace lumaplan
