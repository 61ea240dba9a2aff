#pragma once

#include <QDate>
#include <QPixmap>
#include <QPoint>
#include <QVariantAnimation>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/records/recurring_event.h"
#include "state/month_view_model.h"
#include "ui/calendar/calendar_text_colors.h"

class QToolButton;

namespace lumaplan {

// The painted six-week grid of the month calendar: a day-of-week row 50 high, then six rows of day
// cells (weeks start on Sunday). It draws what CalendarWidget hands it and reports pointer actions;
// days of the neighbouring months are drawn at 40 % and ignore every pointer action. The only
// gesture is a horizontal swipe (a mouse drag or a touchpad scroll), reported as swiped(±1).
// Assistive technology sees the days as the cells of a table (MonthGridAccessible).
class MonthGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWeekdayRowHeight = 50;
    static constexpr int kMinRowHeight = 56;
    static constexpr int kMaxRowHeight = 260;
    static constexpr int kSwipeDistance = 60;

    using Day = MonthViewModel::Cell;

    explicit MonthGrid(QWidget* parent = nullptr);

    void setDays(std::array<Day, 42> days, const QDate& selected, const QDate& today);
    void setMemoWrap(bool wrap);
    // Starts the selected day's appearance effect (scale in over 250 ms, fade in over 150 ms).
    void playSelectionEffect();

    const std::array<Day, 42>& days() const { return m_days; }
    const QDate& selectedDay() const { return m_selected; }
    const QDate& today() const { return m_today; }
    // The selected day's cell, or -1 when it is not on the grid.
    int selectedIndex() const { return indexOf(m_selected); }
    int rowHeight() const;
    QRect cellRect(int index) const;
    // The index of the cell under a point, or -1.
    int cellAt(const QPoint& point) const;
    // Lines of content the cells have room for at the present row height.
    int linesPerCell() const;
    QToolButton* editButton() const { return m_edit; }
    // As last painted: how many of a cell's items did not fit (shown as "+N"), and where its lowest
    // line of text ends (never below the cell's inner edge: only whole lines are drawn).
    int hiddenItems(int index) const { return m_hidden[index]; }
    double contentBottom(int index) const { return m_contentBottom[index]; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Keys, with the grid focused: the arrows move the selected day by days (±1) or weeks (±7),
    // Page Up / Page Down go to the month before or after, Home to today, Enter opens the selected
    // day's memos.
    void moveRequested(int days);
    void monthStepRequested(int months);
    void todayRequested();
    void openRequested();
    void dayClicked(const QDate& day);
    void dayRightClicked(const QDate& day);
    void editClicked(const QDate& day);
    void swiped(int months);
    // Where the pointer went down, in this widget's coordinates.
    void pointerDown(const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void paintCell(QPainter& painter, int index, const QRect& rect);
    // The weekday row and the cells within `area`.
    void paintGrid(QPainter& painter, const QRect& area);
    // What the cached picture was painted with; a change of any of them paints it afresh.
    QString themeKey() const;
    void placeEditButton();
    int indexOf(const QDate& date) const;
    // Tells assistive technology which day has the keyboard (while the grid has it).
    void announceFocusedDay();

    std::array<Day, 42> m_days;
    QDate m_selected;
    QDate m_today;
    bool m_wrap = false;
    QToolButton* m_edit = nullptr;
    QVariantAnimation m_appear;
    // The whole grid as last painted, reused until the days, the size, the wrap flag, the font,
    // the language or the theme change (not used while the selected day's effect plays).
    QPixmap m_cache;
    QString m_cacheKey;
    // The text colours of the theme the grid was last painted in.
    CalendarTextColors m_colours;
    std::array<int, 42> m_hidden{};
    std::array<double, 42> m_contentBottom{};
    std::optional<QPoint> m_pressAt;
    int m_wheelX = 0;
    bool m_wheelDone = false;
};

}  // namespace lumaplan
