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
#include "planner/calendar_memo_store.h"

namespace lumaplan {

class LunarMonthCache;

// Date key → the memos that cover that day, in the order they were found.
using MemosByDay = std::map<std::string, std::vector<CalendarMemo>>;

// What one day cell of the month calendar shows, and the rules that decide it. Pure functions, so the
// line budget and the memo ranges can be checked without a screen.
class CalendarDayContent {
public:
    // year "-" month "-" day: exactly three integers (after trimming) that form a real date.
    static std::optional<QDate> _parseDateKey(const std::string& text);

    // Memos by start key → memos by covered day. Deleted memos and memos whose start key is blank or
    // not a real date are left out; an end key that is not a real date counts as the start day; a
    // range given end first covers the same days as one given start first.
    static MemosByDay _expandMemos(const MemosByDate& memosByStartKey);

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

    // "(음 3.15 🌕)"; nothing when the day's lunar date cannot be made.
    static std::optional<QString> lunarText(const QDate& day, LunarMonthCache& lunar);

    // A holiday title without its first "(사용자) ".
    static QString holidayTitle(const QString& stored);
};

}  // namespace lumaplan
