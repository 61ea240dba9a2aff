/*
 * Builds a modal day picker: a ThemedCalendar restricted to a date range, above a Cancel/OK button
 * box. Accepting the dialog keeps the calendar's selected date, whether by OK or by activating a
 * day. The static pick builds the dialog on the stack and runs it with exec. It reads the
 * selection back only when the result is Accepted, so a cancel returns an empty optional. The
 * window title is translated again on each language change.
 */
#include "ui/calendar/date_picker_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/calendar/themed_calendar.h"
#include "ui/l10n/app_localizations.h"
#include "ui/theme/theme_style_sheet.h"

namespace lumaplan {

DatePickerDialog::DatePickerDialog(const QDate& initial, const QDate& first, const QDate& last,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("datePickerDialog"));
    setWindowTitle(tr("Select date"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    m_calendar = new ThemedCalendar(this);
    m_calendar->setDateRange(first, last);
    // The initial day is clamped into the range before it is selected. For example, 2024-03-10
    // with a range starting 2024-04-01 opens on April 1. std::clamp expects first not to be after
    // last.
    m_calendar->setSelectedDate(std::clamp(initial, first, last));
    m_calendar->setMinimumSize(320, 260);
    layout->addWidget(m_calendar, 1);
    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = new QPushButton(AppLocalizations::cancel(), buttons);
    cancel->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    auto* ok = new QPushButton(AppLocalizations::ok(), buttons);
    ok->setDefault(true);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // activated (double click or Enter on a day) accepts right away, so OK is not needed.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    layout->addWidget(buttons);
    m_calendar->setFocus();
}

void DatePickerDialog::changeEvent(QEvent* event) {
    // Only the title goes through tr here. The button texts come from AppLocalizations and are set
    // once, in the constructor.
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(tr("Select date"));
    QDialog::changeEvent(event);
}

QDate DatePickerDialog::pickedDate() const {
    return m_calendar->selectedDate();
}

std::optional<QDate> DatePickerDialog::pick(QWidget* parent, const QDate& initial, const QDate& first,
                                            const QDate& last) {
    DatePickerDialog dialog(initial, first, last, parent);
    // exec blocks in a local event loop until accept or reject is called.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.pickedDate();
}

}  // namespace lumaplan
