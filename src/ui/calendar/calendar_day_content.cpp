/*
 * Pure helpers for one month-calendar day cell. linesFor turns the cell's inner height into a line
 * count. budget hands those lines to the holiday, then recurring events, then memos. The colour
 * helper picks an event's text colour from its cycle type or rule text.
 */
#include "ui/calendar/calendar_day_content.h"

#include <algorithm>
#include <cmath>

namespace lumaplan {

int CalendarDayContent::linesFor(double innerHeight) {
    // Example: an inner height of 100 gives floor(76 / 15) = 5 lines, and a height below 24 gives
    // a negative count that clamps to 0.
    return std::clamp(static_cast<int>(std::floor((innerHeight - 24) / 15)), 0, 20);
}

QString CalendarDayContent::holidayTitle(const QString& stored) {
    QString title = stored;
    const qsizetype at = title.indexOf(QStringLiteral("(사용자) "));
    if (at >= 0)
        title.remove(at, QStringLiteral("(사용자) ").size());
    return title;
}

CalendarDayContent::Lines CalendarDayContent::budget(int lines, const std::optional<std::string>& holidayName,
                                                     const std::vector<RecurringEvent>& events,
                                                     const std::vector<CalendarMemo>& memos) {
    Lines out;
    // A negative line count is treated as 0, so nothing is kept.
    int rest = std::max(0, lines);
    if (holidayName && rest > 0) {
        const QString stored = QString::fromStdString(*holidayName);
        out.holiday = holidayTitle(stored);
        out.customHoliday = stored.startsWith(QStringLiteral("(사용자)"));
        --rest;
    }
    // Events and memos keep their given order and are cut from the end. rest never goes negative,
    // because each count is at most rest.
    const auto eventCount = std::min<std::size_t>(static_cast<std::size_t>(rest), events.size());
    out.events.assign(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(eventCount));
    rest -= static_cast<int>(eventCount);
    const auto memoCount = std::min<std::size_t>(static_cast<std::size_t>(rest), memos.size());
    out.memos.assign(memos.begin(), memos.begin() + static_cast<std::ptrdiff_t>(memoCount));
    return out;
}

QColor CalendarDayContent::_recurringTextColorFor(const RecurringEvent& event) {
    const QString rule = QString::fromStdString(event.rule.value_or(std::string())).toUpper();
    // Example: a monthly event whose rule says FREQ=WEEKLY gets the weekly colour, because weekly
    // is tried first.
    if (event.cycleType == RecurringCycleType::weekly || rule.contains(QStringLiteral("FREQ=WEEKLY")))
        return QColor(0x4F, 0xC3, 0xF7);
    if (event.cycleType == RecurringCycleType::monthly || rule.contains(QStringLiteral("FREQ=MONTHLY")))
        return QColor(0x1E, 0x88, 0xE5);
    if (event.cycleType == RecurringCycleType::yearly || rule.contains(QStringLiteral("FREQ=YEARLY")))
        return QColor(0x95, 0x75, 0xCD);
    return QColor(0x2E, 0x7D, 0x32);
}

}  // namespace lumaplan
