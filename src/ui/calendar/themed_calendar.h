#pragma once

#include <QCalendarWidget>

namespace lumaplan {

// The toolkit's month calendar dressed in the theme, for picking a date: the month title and arrows in
// the theme's colours, weeks from Sunday without week numbers, Sundays red and Saturdays blue as in the
// planner's own calendar, the picked day filled in the primary colour, and days that cannot be picked
// (outside the range, or of the neighbouring months) dimmed. Follows theme changes while it is open.
class ThemedCalendar : public QCalendarWidget {
    Q_OBJECT

public:
    explicit ThemedCalendar(QWidget* parent = nullptr);

    // Whether a day can be picked: in the month shown and within the range.
    bool isPickable(const QDate& date) const;
    // The colour of a day's number: its weekday's colour, dimmed when it cannot be picked; on the
    // picked day's fill, the primary's content colour.
    QColor textColorOf(const QDate& date) const;
    static QColor weekdayColor(Qt::DayOfWeek day);

protected:
    void changeEvent(QEvent* event) override;
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    void restyle();
    bool m_restyling = false;
};

}  // namespace lumaplan
