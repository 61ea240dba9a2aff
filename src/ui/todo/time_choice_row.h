#pragma once

#include <QWidget>

#include "ui/todo/weekly_todo_rules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace lumaplan {

// The time row of the weekly to-do dialogs: the two-button switch (edit icon for a time word, clock
// for a clock time), then the word selector (with a field for "사용자 입력") or the clock button with
// hour and minute selectors, or "아무때나" while the clock is off. Scrolls sideways when too narrow.
class TimeChoiceRow : public QWidget {
    Q_OBJECT

public:
    // wordFieldLabel: hint of the custom word field ("직접 입력").
    explicit TimeChoiceRow(QWidget* parent = nullptr, bool showModeLabel = false);

    void setChoice(const TimeChoice& choice);
    const TimeChoice& choice() const { return m_choice; }

    QToolButton* textModeButton() const { return m_textButton; }
    QToolButton* timeModeButton() const { return m_timeButton; }
    QToolButton* clockButton() const { return m_clock; }
    QComboBox* wordBox() const { return m_words; }
    QLineEdit* customField() const { return m_custom; }
    QComboBox* hourBox() const { return m_hours; }
    QComboBox* minuteBox() const { return m_minutes; }
    QLabel* anytimeLabel() const { return m_anytime; }

signals:
    void changed();

private:
    void refresh();

    TimeChoice m_choice;
    bool m_refreshing = false;
    QToolButton* m_textButton;
    QToolButton* m_timeButton;
    QLabel* m_modeLabel = nullptr;
    QComboBox* m_words;
    QLineEdit* m_custom;
    QToolButton* m_clock;
    QComboBox* m_hours;
    QLabel* m_colon;
    QComboBox* m_minutes;
    QLabel* m_anytime;
};

// The seven weekday chips "월" … "일"; a chip is on while its number is in the list.
class DayChips : public QWidget {
    Q_OBJECT

public:
    explicit DayChips(QWidget* parent = nullptr);

    void setDays(const std::vector<std::int64_t>& days);
    const std::vector<std::int64_t>& days() const { return m_days; }
    QToolButton* chip(int day) const { return m_chips[day - 1]; }

signals:
    void changed();

private:
    void refresh();

    std::vector<std::int64_t> m_days;
    QToolButton* m_chips[7];
};

}  // namespace lumaplan
