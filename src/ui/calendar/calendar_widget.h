#pragma once

#include <QDate>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "core/records/recurring_event.h"
#include "ui/calendar/quick_memo_popup.h"
#include "ui/widgets/confirm_dialog.h"

class QLabel;
class QScrollArea;
class QToolButton;

namespace lumaplan {

class MemoSideSheet;
class MonthGrid;
class MonthViewModel;
class SideSheetLayer;

// The month calendar of the planner home page: a painted six-week grid of the focused month with, in
// each day cell, the day number, the lunar date, the holiday, the recurring events and the memos
// that cover the day, as many as the cell has lines for (holiday over events over memos).
//
// A click on a day of the month selects it (daySelected, once per double click); a second click on
// the same day within 350 ms by the environment's clock opens the quick memo popup; a right click on
// a day with a custom holiday asks to delete it; the edit button of the selected day opens the memo
// side sheet. Days of the neighbouring months ignore the pointer. A horizontal swipe reports the next
// or previous month through pageChanged and stays on the focused month, so the grid follows only
// when the owner sets the new focused day.
//
// The calendar draws a MonthViewModel it is given (the model holds the month, the memos, holidays and
// events) and hands it the user's gestures; it redraws when the model changes.
class CalendarWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr std::int64_t kDoubleClickMs = 350;
    static constexpr int kSheetSlideMs = 260;
    static constexpr const char* kQuickMemoColor = "#FF9800";

    explicit CalendarWidget(MonthViewModel& model, QWidget* parent = nullptr);
    ~CalendarWidget() override;

    MonthViewModel& model() const { return m_model; }

    void setFocusedDay(const QDate& day);
    QDate focusedDay() const;
    // The page's selected day; becomes the calendar's own when it differs from the last one given.
    void setSelectedDay(const QDate& day);
    QDate selectedDay() const;

    // Asks the user's yes or no (the confirmation dialog unless replaced).
    void setConfirmer(Confirmer confirmer) { m_confirm = std::move(confirmer); }

    MonthGrid* grid() const { return m_grid; }
    QuickMemoPopup* quickMemoPopup() const { return m_popup; }
    MemoSideSheet* sideSheet() const { return m_sheet; }
    bool isSideSheetOpen() const { return m_sheetDay.has_value(); }

    void showQuickMemoPopup(const QDate& day);
    void dismissQuickMemoPopup();
    void openSideSheet(const QDate& day);
    void closeSideSheet();
    // A back request: closes the side sheet and answers true when one was open.
    bool handleBackRequest();
    // The recurring-event editor (on an event to edit, or for a new one) and the custom-holiday editor.
    void showRecurringDialog(const std::optional<RecurringEvent>& event = std::nullopt);
    void showCustomHolidayDialog();

signals:
    void daySelected(const QDate& day, const QDate& focusedDay);
    void shareRequested();
    void pageChanged(const QDate& focusedDay);

protected:
    // Escape closes the memo side sheet, else the quick memo popup.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onDayClicked(const QDate& day);
    void onDayRightClicked(const QDate& day);
    void onSwipe(int months);
    // The keyboard's selection: the day becomes the selected one (the month on show follows it) and
    // the page hears of it as of a click.
    void selectByKeyboard(const QDate& day);
    void drawCells();
    void retranslate();
    void refreshSheet();
    QRect sheetGeometry() const;

    MonthViewModel& m_model;
    Confirmer m_confirm;
    QDate m_pageSelected;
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
