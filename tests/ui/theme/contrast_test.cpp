// Every text colour of every colour preset, light and dark, reads on what it is drawn on: 4.5:1 for
// body text, 3:1 for large text (none of the texts below is large enough to count as large).
#include "ui/theme/contrast.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "ui/calendar/calendar_text_colors.h"
#include "ui/theme/theme_builder.h"
#include "ui/theme/theme_presets.h"
#include "ui/theme/theme_style_sheet.h"

namespace lumaplan {
namespace {

// One text colour and every background it has to reach the body-text ratio on; the test pairs the
// text with each background in turn.
struct Pair {
    const char* what;
    QColor text;
    std::vector<QColor> backgrounds;
};

// Lists every text of one theme together with its grounds. Translucent fills such as the selection
// are first laid over the page or the card, so each ratio is taken against the colour that ends up
// on screen.
std::vector<Pair> textPairs(const Theme& theme) {
    const ColorScheme& s = theme.scheme;
    // The page and the card, the two grounds that most texts stand on.
    const std::vector<QColor> surfaces{theme.pageBackground, theme.cardColor};
    std::vector<Pair> pairs{
        {"body text", s.onSurface, {theme.pageBackground, theme.cardColor, s.surfaceContainer}},
        {"captions and icon buttons", s.onSurfaceVariant, surfaces},
        {"accent text (text buttons, overlines)", ThemeStyleSheet::accentText(theme), surfaces},
        {"filled button", s.onPrimary, {s.primary}},
        {"tonal button", s.onSecondaryContainer, {s.secondaryContainer}},
        {"selected row, chip or segment",
         s.onSurface,
         {Contrast::laidOver(ThemeStyleSheet::selectionFill(theme), theme.pageBackground),
          Contrast::laidOver(ThemeStyleSheet::selectionFill(theme), theme.cardColor)}},
        {"tool tip", s.onInverseSurface, {s.inverseSurface}},
    };
    // The month grid: its text stands on the page (and the card) alone or under a day's fill (the
    // selected day, today, the weekend tints).
    std::vector<QColor> days;
    // Two bases, each alone and under four fills, give ten day backgrounds. The last two fills
    // have alpha 20 of 255, so the laid-over colour stays close to its base.
    for (const QColor& base : surfaces) {
        days.push_back(base);
        for (const QColor& fill :
             {CalendarTextColors::selectedFill(theme), CalendarTextColors::todayFill(theme),
              QColor(0xFF, 0x52, 0x52, 20), QColor(0x44, 0x8A, 0xFF, 20)})
            days.push_back(Contrast::laidOver(fill, base));
    }
    // Each calendar text below is checked against all ten day backgrounds, not only against the
    // cell it usually appears in.
    const CalendarTextColors calendar = CalendarTextColors::forTheme(theme);
    const std::pair<const char*, QColor> calendarTexts[] = {
        {"calendar weekday", calendar.weekday},
        {"calendar Sunday and holiday number", calendar.sunday},
        {"calendar Saturday", calendar.saturday},
        {"calendar holiday name", calendar.holiday},
        {"calendar custom holiday name", calendar.customHoliday},
        {"calendar lunar date", calendar.lunar},
        {"calendar +N", calendar.more},
        {"calendar memo", calendar.memo},
        {"calendar weekly event", calendar.weeklyEvent},
        {"calendar monthly event", calendar.monthlyEvent},
        {"calendar yearly event", calendar.yearlyEvent},
        {"calendar other event", calendar.otherEvent},
    };
    for (const auto& [what, colour] : calendarTexts)
        pairs.push_back({what, colour, days});
    return pairs;
}

// Collects every failing pairing across all presets and both brightnesses before asserting, so one
// run reports them all. Every pair is held to kBodyText.
TEST(Contrast, EveryTextOfEveryPresetReadsOnItsSurface) {
    QStringList failures;
    for (const ThemePreset& preset : ThemePresets::all())
        for (const bool dark : {false, true}) {
            const Theme theme =
                dark ? buildDarkTheme(std::nullopt, &preset) : buildLightTheme(std::nullopt, &preset);
            for (const Pair& pair : textPairs(theme))
                for (const QColor& background : pair.backgrounds) {
                    const double ratio = Contrast::ratio(pair.text, background);
                    // A failure reads like "preset dark: body text #AARRGGBB on #RRGGBB is
                    // 3.20:1". The text keeps its alpha in the hex, while the background is
                    // written without alpha.
                    if (ratio < Contrast::kBodyText)
                        failures << QStringLiteral("%1 %2: %3 %4 on %5 is %6:1")
                                        .arg(preset.id, dark ? "dark" : "light", pair.what,
                                             pair.text.name(QColor::HexArgb), background.name())
                                        .arg(ratio, 0, 'f', 2);
                }
        }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

}  // namespace
}  // namespace lumaplan
