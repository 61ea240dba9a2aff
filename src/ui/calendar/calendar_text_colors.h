#pragma once

#include <QColor>
#include <vector>

#include "core/records/recurring_event.h"
#include "ui/theme/theme.h"

namespace lumaplan {

// The colours the month grid draws its text in, for one theme. Each keeps the hue the calendar names
// (Sundays and holidays red, Saturdays blue, events by their cycle) but is darkened on a light theme
// and lightened on a dark one until it reads on every fill a day can have — the page, the selected
// day, today, the weekend tint — at 4.5:1 (3:1 for the bold day numbers and weekday names, which are
// not large enough to count as large text, are held to 4.5:1 too). Days of the neighbouring months are
// drawn dimmed on purpose and are not held to it.
struct CalendarTextColors {
    QColor weekday;        // weekday names of Monday to Friday, and day numbers
    QColor sunday;         // Sunday's name and number, and those of holidays
    QColor saturday;       // Saturday's name and number
    QColor holiday;        // a public holiday's name
    QColor customHoliday;  // a custom holiday's name
    QColor lunar;          // the lunar date beside the number
    QColor more;           // "+N"
    QColor memo;           // a memo's text
    QColor weeklyEvent;
    QColor monthlyEvent;
    QColor yearlyEvent;
    QColor otherEvent;

    // What an event's title is drawn in, by its cycle.
    QColor event(const RecurringEvent& event) const;

    static CalendarTextColors forTheme(const Theme& theme);
    // The opaque colours a day's text can stand on: the page and the card, alone and under the
    // selected day's fill, today's fill and the weekend and holiday tints.
    static std::vector<QColor> dayBackgrounds(const Theme& theme);
    // The fills of a day cell, laid over the page.
    static QColor selectedFill(const Theme& theme);
    static QColor todayFill(const Theme& theme);
    static QColor sundayFill();
    static QColor saturdayFill();
};

}  // namespace lumaplan
