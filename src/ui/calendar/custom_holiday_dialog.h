#pragma once

#include <QDate>
#include <QDialog>
#include <functional>
#include <utility>
#include <vector>

#include "core/records/custom_holiday.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QVBoxLayout;

#include "ui/widgets/confirm_dialog.h"

namespace lumaplan {

class ThemedCalendar;

class MonthDaysProvider;

// Adds custom holidays (one per day; a second on the same day replaces the first), lists them with
// the filter all / upcoming / past, and deletes one or all. Korean texts in every language. After
// each change changed() tells the calendar to reload, and the calendar hands back the new list.
class CustomHolidayDialog : public QDialog {
    Q_OBJECT

public:
    CustomHolidayDialog(MonthDaysProvider& days, QWidget* parent = nullptr);

    void setCustomHolidays(std::vector<CustomHoliday> holidays);
    // 0 all, 1 upcoming (today included), 2 past.
    void setFilter(int filter);
    void setName(const QString& name);
    void setPickedDate(const QDate& date);
    QDate pickedDate() const { return m_picked; }
    QString pickedDateText() const;
    void add();
    QString message() const;

    // The holidays sorted by date, kept by the filter against today.
    static std::vector<CustomHoliday> _filteredAndSorted(std::vector<CustomHoliday> holidays, int filter,
                                                         const QDate& today);

    // Asks before a deletion (the confirmation dialog unless replaced).
    void setConfirmer(Confirmer confirmer) { m_confirm = std::move(confirmer); }

signals:
    void changed();

private:
    void _refresh();
    void _deleteOne(const CustomHoliday& holiday);
    void _deleteAll();
    void _showMessage(const QString& text, bool error);

    // Runs an edit; a failure becomes the dialog's error message. True when it went through.
    bool _edit(const std::function<void()>& edit);

    MonthDaysProvider& m_days;
    Confirmer m_confirm = [](QWidget* parent, const ConfirmRequest& request) {
        return askToConfirm(parent, request);
    };
    std::vector<CustomHoliday> m_holidays;
    int m_filter = 1;
    QDate m_picked;
    QLineEdit* m_name = nullptr;
    ThemedCalendar* m_calendar = nullptr;
    QLabel* m_pickedLabel = nullptr;
    QLabel* m_count = nullptr;
    QButtonGroup* m_filterGroup = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
    QLabel* m_message = nullptr;
};

}  // namespace lumaplan
