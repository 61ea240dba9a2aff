#pragma once

#include <QDate>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/holidays/holiday_calendar.h"
#include "core/records/custom_holiday.h"
#include "core/records/recurring_event.h"
#include "core/recurring/recurring_occurrence.h"
#include "planner/calendar_memo_store.h"
#include "planner/planner_environment.h"
#include "ui/calendar/calendar_day_content.h"
#include "ui/calendar/quick_memo_popup.h"
#include "ui/widgets/confirm_dialog.h"

class QLabel;
class QScrollArea;
class QToolButton;

namespace lumaplan {

class CalendarMemosProvider;
class MemoSideSheet;
class MonthDaysProvider;
class MonthGrid;
class SideSheetLayer;

// The month calendar of the planner home page: a painted six-week grid of the focused month with, in
// each day cell, the day number, the lunar date, the holiday, the recurring events and the memos
// that cover the day, as many as the cell has lines for (holiday over events over memos).
//
// A click on a day of the month selects it (daySelected, once per double click); a second click on
// the same day within 350 ms by the environment's clock opens the quick memo popup; a right click on
// a day with a custom holiday asks to delete it; the edit button of the selected day opens the memo
// side sheet. Days of the neighbouring months ignore the pointer. A horizontal swipe reports the next
// or previous month through pageChanged and rebuilds on the focused month, so the grid follows only
// when the owner sets the new focused day.
//
// The calendar draws two providers that it makes over its environment: the calendar memos
// (CalendarMemosProvider, which stores every memo change) and the days' holidays and recurring events
// (MonthDaysProvider); it hands them the user's gestures and redraws when they change.
class CalendarWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr std::int64_t kDoubleClickMs = 350;
    static constexpr int kSheetSlideMs = 260;
    static constexpr const char* kQuickMemoColor = "#FF9800";

    // With `memosAfterFirstFrame`, the memos are read once the calendar's first frame is painted (the
    // home page's start), so a large account does not hold that frame back.
    explicit CalendarWidget(PlannerEnvironment environment = {}, QWidget* parent = nullptr,
                            bool memosAfterFirstFrame = false);
    ~CalendarWidget() override;

    void setFocusedDay(const QDate& day);
    QDate focusedDay() const { return m_focused; }
    // The page's selected day; becomes the calendar's own when it differs from the last one given.
    void setSelectedDay(const QDate& day);
    QDate selectedDay() const { return m_selected; }

    // Asks the user's yes or no (the confirmation dialog unless replaced).
    void setConfirmer(Confirmer confirmer) { m_confirm = std::move(confirmer); }

    bool memoWrap() const { return m_memoWrap; }
    CalendarMemosProvider& memos() const { return *m_memos; }
    MonthDaysProvider& days() const { return *m_days; }
    const MemosByDate& memosByStartKey() const;
    const MemosByDay& memosByDay() const { return m_memosByDay; }
    const HolidayMap& holidayMap() const;
    const std::vector<CustomHoliday>& customHolidays() const;
    const std::vector<RecurringEvent>& recurringEvents() const;
    int gridGeneration() const { return m_gridGeneration; }
    MonthGrid* grid() const { return m_grid; }
    QuickMemoPopup* quickMemoPopup() const { return m_popup; }
    MemoSideSheet* sideSheet() const { return m_sheet; }
    bool isSideSheetOpen() const { return m_sheetDay.has_value(); }
    // The grid's days in order, with the memos, events and holiday each shows (before the line budget).
    std::vector<RecurringEvent> _recurringEventsFor(const QDate& day) const;

    // Pointer actions, as the grid reports them.
    void _onDayClicked(const QDate& day);
    void _onDayRightClicked(const QDate& day);
    void _onSwipe(int months);
    // The keyboard's selection: the day becomes the selected one (the month on show follows it) and
    // the page hears of it as of a click.
    void _selectByKeyboard(const QDate& day);
    void _showQuickMemoPopup(const QDate& day);
    void _dismissQuickMemoPopup();
    void openSideSheet(const QDate& day);
    void closeSideSheet();
    // A back request: closes the side sheet and answers true when one was open.
    bool handleBackRequest();

    void _addMemoForDay(const QDate& day, const QString& text, const QString& colour);
    void _addMemoForRange(const QDate& start, const QDate& end, const QString& text, const QString& colour);
    void _updateMemoById(const CalendarMemo& memo);
    void _deleteMemoById(const QString& id);
    void _saveMemoWrapPref();

    void _loadMemos();
    void _loadHolidays();
    void _loadCustomHolidays(bool rebuild = true);
    void _loadRecurringEvents();
    void _showRecurringDialog(const std::optional<RecurringEvent>& event = std::nullopt);
    void _showAddCustomHolidayDialog();
    // Builds the grid afresh on the focused month.
    void rebuildGrid();

protected:
    // Escape closes the memo side sheet, else the quick memo popup.
    void keyPressEvent(QKeyEvent* event) override;

signals:
    void daySelected(const QDate& day, const QDate& focusedDay);
    void shareRequested();
    void pageChanged(const QDate& focusedDay);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _bootstrap(bool memosAfterFirstFrame);
    void _rebuildMemosByDay();
    void _retranslate();
    void _refreshSheet();
    QRect sheetGeometry() const;

    PlannerEnvironment m_env;
    CalendarMemosProvider* m_memos;
    MonthDaysProvider* m_days;
    Confirmer m_confirm;

    QDate m_focused;
    QDate m_selected;
    QDate m_pageSelected;
    MemosByDay m_memosByDay;
    int m_gridGeneration = 0;
    bool m_memoWrap = false;
    std::optional<QDate> m_lastClickDay;
    std::optional<std::int64_t> m_lastClickMicros;
    std::optional<QPoint> m_lastPointerDown;  // in window coordinates
    bool m_dialogOpen = false;

    QLabel* m_title = nullptr;
    QToolButton* m_wrapButton = nullptr;
    QToolButton* m_shareButton = nullptr;
    QToolButton* m_holidayButton = nullptr;
    QToolButton* m_recurringButton = nullptr;
    QScrollArea* m_scroll = nullptr;
    MonthGrid* m_grid = nullptr;
    QPointer<QuickMemoPopup> m_popup;
    std::optional<QDate> m_sheetDay;
    SideSheetLayer* m_sheetLayer = nullptr;
    MemoSideSheet* m_sheet = nullptr;
    QPropertyAnimation* m_sheetSlide = nullptr;
};

}  // namespace lumaplan
