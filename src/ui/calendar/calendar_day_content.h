#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/records/calendar_memo.h"
#include "core/records/recurring_event.h"

namespace lumaplan {

// What one day cell of the month calendar draws, and the rules that decide it. Pure functions, so the
// line budget can be checked without a screen.
class CalendarDayContent {
public:
    // Lines of content a cell has room for: (inner height − 24) / 15, between 0 and 20.
    static int linesFor(double innerHeight);

    // The line budget: the holiday takes the first line, recurring events the next ones, memos the
    // rest; each memo counts as one line however tall it is drawn.
    struct Lines {
        std::optional<QString> holiday;  // with its first "(사용자) " removed
        bool customHoliday = false;      // the stored name starts with "(사용자)"
        std::vector<RecurringEvent> events;
        std::vector<CalendarMemo> memos;
    };
    static Lines budget(int lines, const std::optional<std::string>& holidayName,
                        const std::vector<RecurringEvent>& events, const std::vector<CalendarMemo>& memos);

    // #4FC3F7 weekly, #1E88E5 monthly, #9575CD yearly, #2E7D32 otherwise; the rule text is read in
    // upper case and decides before the cycle type of the next kind.
    static QColor _recurringTextColorFor(const RecurringEvent& event);

    // A holiday title without its first "(사용자) ".
    static QString holidayTitle(const QString& stored);
};

}  // namespace lumaplan
