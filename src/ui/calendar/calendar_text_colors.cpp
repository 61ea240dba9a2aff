/*
 * Builds the month grid's text colours for one theme. dayBackgrounds lists every opaque colour a
 * day's text can stand on, and forTheme adjusts each base colour against all of them through
 * legibleOnAll. event maps a recurring event to one of the four cycle colours. It does so by
 * comparing the colour the day-content rules give that event with the colour of each cycle.
 */
#include "ui/calendar/calendar_text_colors.h"

#include "ui/calendar/calendar_colors.h"
#include "ui/calendar/calendar_day_content.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// The colour moved (darker or lighter, by the backgrounds' brightness) until it reads on all of them.
QColor legibleOnAll(const QColor& colour, const std::vector<QColor>& backgrounds) {
    QColor result = colour;
    // Adjusting a colour for one background can undo the fit to an earlier one, so the list is
    // swept four times. The result is whatever the fourth sweep leaves.
    for (int pass = 0; pass < 4; ++pass)
        for (const QColor& background : backgrounds)
            result = Contrast::legibleOn(result, background);
    return result;
}

// The colour the calendar names for events of a cycle (none: an event of no known cycle).
QColor cycleColour(RecurringCycleType type) {
    // Only the cycle type is set, so the colour comes from a default-constructed event of that
    // type.
    RecurringEvent event;
    event.cycleType = type;
    return CalendarDayContent::_recurringTextColorFor(event);
}

}  // namespace

QColor CalendarTextColors::event(const RecurringEvent& event) const {
    const QColor base = CalendarDayContent::_recurringTextColorFor(event);
    // Matching on the colour rather than on the type lets an event whose rule text names a cycle
    // take that cycle's adjusted colour. cycleColour is recomputed on every call.
    if (base == cycleColour(RecurringCycleType::weekly))
        return weeklyEvent;
    if (base == cycleColour(RecurringCycleType::monthly))
        return monthlyEvent;
    if (base == cycleColour(RecurringCycleType::yearly))
        return yearlyEvent;
    return otherEvent;
}

QColor CalendarTextColors::selectedFill(const Theme& theme) {
    return ThemeStyleSheet::selectionFill(theme);
}

QColor CalendarTextColors::todayFill(const Theme& theme) {
    // An invalid theme todayFill falls back to the primary colour at 12 % opacity, and either
    // choice goes through fillUnderText.
    return ThemeStyleSheet::fillUnderText(theme.extraColors.todayFill.isValid()
                                              ? theme.extraColors.todayFill
                                              : withOpacity(theme.scheme.primary, 0.12),
                                          theme);
}

QColor CalendarTextColors::sundayFill() {
    return withOpacity(MaterialColors::redAccent, 0.08);
}

QColor CalendarTextColors::saturdayFill() {
    return withOpacity(MaterialColors::blueAccent, 0.08);
}

std::vector<QColor> CalendarTextColors::dayBackgrounds(const Theme& theme) {
    std::vector<QColor> backgrounds;
    // Two bases with five entries each give ten backgrounds. Each fill is laid over its base so
    // the contrast check sees an opaque colour.
    for (const QColor& base : {theme.pageBackground, theme.cardColor}) {
        backgrounds.push_back(base.toRgb());
        for (const QColor& fill : {selectedFill(theme), todayFill(theme), sundayFill(), saturdayFill()})
            backgrounds.push_back(Contrast::laidOver(fill, base));
    }
    return backgrounds;
}

CalendarTextColors CalendarTextColors::forTheme(const Theme& theme) {
    const std::vector<QColor> backgrounds = dayBackgrounds(theme);
    const auto legible = [&](const QColor& colour) { return legibleOnAll(colour, backgrounds); };
    CalendarTextColors colours;
    colours.weekday = legible(theme.scheme.onSurface);
    colours.sunday = legible(MaterialColors::redAccent);
    colours.saturday = legible(MaterialColors::blueAccent);
    colours.holiday = legible(MaterialColors::red);
    colours.customHoliday = legible(MaterialColors::deepOrange);
    colours.lunar = legible(MaterialColors::grey);
    colours.more = legible(theme.scheme.onSurfaceVariant);
    colours.memo = legible(theme.scheme.onSurface);
    colours.weeklyEvent = legible(cycleColour(RecurringCycleType::weekly));
    colours.monthlyEvent = legible(cycleColour(RecurringCycleType::monthly));
    colours.yearlyEvent = legible(cycleColour(RecurringCycleType::yearly));
    // otherEvent is also what event() returns for any colour that matches none of the three
    // cycles.
    colours.otherEvent = legible(cycleColour(RecurringCycleType::none));
    return colours;
}

}  // namespace lumaplan
