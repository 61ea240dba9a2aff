#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/memo/memo_days.h"
#include "core/records/calendar_memo.h"
#include "core/records/recurring_event.h"
#include "planner/planner_environment.h"
#include "state/calendar_memos_provider.h"

namespace lumaplan {

class Clock;
class LunarMonthCache;
class MonthDaysProvider;

// The month calendar's model: the focused month, the selected day, the calendar memos
// (CalendarMemosProvider) and the days' holidays and recurring events (MonthDaysProvider), and from them
// the 42 day cells of the six weeks shown, Sunday first. Memos are spread over the shown days only.
//
// cellsChanged() follows every change of what the cells show (a memo, holiday or event change, or a
// new month); selectionChanged() a new selected day. The memo-wrap flag is a preference of the account
// scope. Time comes from the environment's clock. UI thread only.
class MonthViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr int kCellCount = 42;
    // The days the calendar pages through.
    static QDate firstDay() { return QDate(2000, 1, 1); }
    static QDate lastDay() { return QDate(2100, 12, 31); }

    struct Cell {
        QDate date;
        bool inMonth = false;
        std::optional<std::string> holidayName;
        std::vector<RecurringEvent> events;  // sorted by title
        std::vector<CalendarMemo> memos;     // in store order, without deleted ones
        std::optional<QString> lunar;        // "(음 3.15 🌕)"
    };
    using Cells = std::array<Cell, kCellCount>;

    // With FirstLoad::Later the memos are read at the first loadMemos() (after a screen's first frame).
    explicit MonthViewModel(
        PlannerEnvironment environment, QObject* parent = nullptr,
        CalendarMemosProvider::FirstLoad firstLoad = CalendarMemosProvider::FirstLoad::Now);
    ~MonthViewModel() override;

    const Clock& clock() const { return m_env.time(); }
    QDate today() const;
    QDate focusedDay() const { return m_focused; }
    // A day of another month pages there (cellsChanged).
    void setFocusedDay(const QDate& day);
    QDate selectedDay() const { return m_selected; }
    void setSelectedDay(const QDate& day);
    bool isInFocusedMonth(const QDate& day) const;

    const Cells& cells() const { return m_cells; }
    // The memos that cover a day, shown or not.
    std::vector<CalendarMemo> memosOn(const QDate& day) const;

    bool memoWrap() const { return m_memoWrap; }
    // Turns the wrap on or off and keeps it (a failed write keeps the flag for this run).
    void toggleMemoWrap();

    // Reads the memos when no load has succeeded yet.
    void loadMemosIfNeeded();

    CalendarMemosProvider& memos() const { return *m_memos; }
    MonthDaysProvider& days() const { return *m_days; }

    // "(음 3.15 🌕)": the Korean lunar date, "윤" before a leap month; nothing when it cannot be made.
    static std::optional<QString> lunarText(const QDate& day, LunarMonthCache& lunar);

signals:
    void cellsChanged();
    void selectionChanged(const QDate& day);
    void memoWrapChanged(bool wrap);
    // A memo change could not be stored; a short message for the user.
    void failed(const QString& message);

private:
    void _rebuild();

    PlannerEnvironment m_env;
    CalendarMemosProvider* m_memos;
    MonthDaysProvider* m_days;
    QDate m_focused;
    QDate m_selected;
    bool m_memoWrap = false;
    Cells m_cells;
};

}  // namespace lumaplan
