#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

class QLabel;
class QToolButton;

namespace lumaplan {

// The month header above the calendar: previous month, today (home), the month title ("2025. 03.")
// that opens the year picker, next month. It shows the month it is given and reports the user's
// requests; the page decides.
class MonthHeader : public QWidget {
    Q_OBJECT

public:
    explicit MonthHeader(QWidget* parent = nullptr);

    void setMonth(const QDate& focusedDay);
    // "2025. 03." for March 2025.
    static QString titleFor(const QDate& day);

    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* todayButton() const { return m_today; }
    QLabel* title() const { return m_title; }

signals:
    void previousMonthRequested();
    void nextMonthRequested();
    void todayRequested();
    void titleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QToolButton* m_previous;
    QToolButton* m_today;
    QLabel* m_title;
    QToolButton* m_next;
};

// The year-first date picker of the month title: years 2000 to 2100, then the twelve months of the
// chosen year. Answers the first day of the picked month.

std::optional<QDate> pickMonth(QWidget* parent, const QDate& initial);

}  // namespace lumaplan
