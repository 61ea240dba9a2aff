#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <optional>
#include <utility>

#include "core/records/recurring_event.h"
#include "ui/widgets/confirm_dialog.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace lumaplan {

class Clock;
class MonthDaysProvider;

// Adds a weekly, monthly or yearly recurring event, or edits one; when adding it also lists the
// existing events with edit and delete buttons. Korean texts in every language. Saving goes through
// RecurringService.addEventWithInfo; the dialog then closes and changed() tells the calendar to
// reload. A validation message keeps the dialog open with its entries until they are changed.
class RecurringEventDialog : public QDialog {
    Q_OBJECT

public:
    RecurringEventDialog(MonthDaysProvider& days, std::optional<RecurringEvent> editing,
                         QWidget* parent = nullptr);

    // "WEEKLY", "MONTHLY" or "YEARLY".
    QString cycle() const { return m_cycle; }
    const QStringList& selection() const { return m_selection; }
    void setTitleText(const QString& text);
    void setCycle(const QString& cycle);
    // Adds the text to the selection or removes it.
    void toggleSelection(const QString& value);
    void setYearly(int month, int day, bool lunar);

    // Validates and saves; false when a message kept the dialog open.
    bool save();
    // The message the dialog shows, if any.
    QString message() const;
    // The event whose edit button was pressed in the list (the dialog then closed for it).
    const std::optional<RecurringEvent>& eventToEdit() const { return m_editNext; }

    // The list's summary: title, a blank and the cycle in words.
    static QString _formatRecurringEventTitle(const RecurringEvent& event);
    // The next date, today included, on the weekday of a code ("MO" … "SU"); today for another text.
    static QDate _getNextDateFromSelectedDays(const QString& code, const QDate& today);
    // Weekday order of the selection; texts that are no code first.
    static QStringList sortedWeekdays(const QStringList& selection);

    // Asks before a deletion (the confirmation dialog unless replaced).
    void setConfirmer(Confirmer confirmer) { m_confirm = std::move(confirmer); }

signals:
    void changed();

private:
    void _build();
    void _refreshSelectors();
    void _rebuildList();
    void _showMessage(const QString& text, bool error);
    // A message about what was entered goes as soon as the entries change.
    void _clearMessage();
    void _delete(const RecurringEvent& event);

    MonthDaysProvider& m_days;
    Confirmer m_confirm = [](QWidget* parent, const ConfirmRequest& request) {
        return askToConfirm(parent, request);
    };
    const Clock& m_clock;
    std::optional<RecurringEvent> m_editing;
    std::optional<RecurringEvent> m_editNext;
    QString m_cycle = QStringLiteral("WEEKLY");
    QStringList m_selection;
    int m_month = 1;
    int m_day = 1;
    bool m_lunar = false;

    QLineEdit* m_name = nullptr;
    QButtonGroup* m_cycleGroup = nullptr;
    QStackedWidget* m_pages = nullptr;
    QList<QWidget*> m_weekdayChips;
    QList<QWidget*> m_monthDays;
    QComboBox* m_monthBox = nullptr;
    QComboBox* m_dayBox = nullptr;
    QButtonGroup* m_basis = nullptr;
    QLabel* m_message = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_listHost = nullptr;
};

}  // namespace lumaplan
