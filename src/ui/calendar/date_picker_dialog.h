#pragma once

#include <QDate>
#include <QDialog>
#include <optional>

namespace lumaplan {

class ThemedCalendar;

// A small modal dialog of its window ("Select date") for picking one day between two dates: the
// themed month calendar with OK and Cancel. A double click or Enter on a day picks it at once; Escape
// cancels.
class DatePickerDialog : public QDialog {
    Q_OBJECT

public:
    DatePickerDialog(const QDate& initial, const QDate& first, const QDate& last, QWidget* parent = nullptr);

    ThemedCalendar* calendar() const { return m_calendar; }
    QDate pickedDate() const;

    // The picked day, or nothing when the dialog was cancelled.
    static std::optional<QDate> pick(QWidget* parent, const QDate& initial, const QDate& first,
                                     const QDate& last);

protected:
    void changeEvent(QEvent* event) override;

private:
    ThemedCalendar* m_calendar;
};

}  // namespace lumaplan
