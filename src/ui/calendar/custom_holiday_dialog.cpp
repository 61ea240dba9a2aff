/*
 * Modal editor for the custom holidays held by a MonthDaysProvider: a name field and a date picker
 * add a holiday, and a filtered list with per-row and clear-all buttons removes them. The dialog
 * shows its own copy of the holidays, supplied through setCustomHolidays. Each successful edit
 * emits changed, so an owner that reloads on changed, as the calendar does, keeps the list
 * current. Every edit goes through _edit, which turns a provider exception into a logged, red
 * message. "Today", for the defaults and the filters, comes from the provider's clock.
 */
#include "ui/calendar/custom_holiday_dialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/clock.h"
#include "core/log.h"
#include "state/month_days_provider.h"
#include "ui/calendar/calendar_colors.h"
#include "ui/calendar/calendar_day_content.h"
#include "ui/calendar/themed_calendar.h"
#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// Takes the calendar day in local time, the zone in which add builds each holiday's date.
QDate dayOf(const DateTime& value) {
    const DateTime local = value.toLocal();
    return QDate(local.year(), local.month(), local.day());
}

}  // namespace

// The stable sort keeps holidays with equal instants in their given order. Filter 1 keeps holidays
// from today's local midnight on, today included; filter 2 keeps those before it; any other value
// keeps all. A holiday exactly at that midnight stays under 1 and is removed under 2.
std::vector<CustomHoliday> CustomHolidayDialog::_filteredAndSorted(std::vector<CustomHoliday> holidays,
                                                                   int filter, const QDate& today) {
    std::stable_sort(holidays.begin(), holidays.end(), [](const CustomHoliday& a, const CustomHoliday& b) {
        return a.date.microsecondsSinceEpoch() < b.date.microsecondsSinceEpoch();
    });
    const std::int64_t midnight =
        DateTime::local(today.year(), today.month(), today.day()).microsecondsSinceEpoch();
    if (filter == 1)
        std::erase_if(holidays,
                      [&](const CustomHoliday& h) { return h.date.microsecondsSinceEpoch() < midnight; });
    else if (filter == 2)
        std::erase_if(holidays,
                      [&](const CustomHoliday& h) { return h.date.microsecondsSinceEpoch() >= midnight; });
    return holidays;
}

// m_picked starts on today by the provider's clock; the end of the constructor brings the picker,
// label and list in line with it.
CustomHolidayDialog::CustomHolidayDialog(MonthDaysProvider& days, QWidget* parent)
    : QDialog(parent), m_days(days), m_picked(dayOf(days.clock().now())) {
    setObjectName(QStringLiteral("customHolidayDialog"));
    setWindowTitle(QStringLiteral("휴일 추가"));
    setMinimumWidth(520);
    setMinimumHeight(640);
    // The theme is read once, when the dialog is built.
    const bool dark = activeTheme().isDark();
    setStyleSheet(QStringLiteral("QDialog#customHolidayDialog { background: %1; }")
                      .arg(dark ? MaterialColors::darkDialog.name() : QStringLiteral("#FFFFFF")));
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);

    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("휴일 추가"), content);
    ThemeFonts::setTextSize(title, 20, QFont::Bold);
    titleRow->addWidget(title, 1);
    auto* clearAll = new QPushButton(QStringLiteral("지정 휴일 전체 삭제"), content);
    clearAll->setIcon(PaintedIcon::icon(IconKind::Delete, MaterialColors::red, 18));
    clearAll->setObjectName(QStringLiteral("clearAllHolidays"));
    clearAll->setFlat(true);
    clearAll->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    clearAll->setStyleSheet(QStringLiteral("color: %1;").arg(MaterialColors::red.name()));
    connect(clearAll, &QPushButton::clicked, this, &CustomHolidayDialog::_deleteAll);
    titleRow->addWidget(clearAll);
    layout->addLayout(titleRow);

    layout->addWidget(new QLabel(QStringLiteral("휴일 이름"), content));
    m_name = new QLineEdit(content);
    m_name->setObjectName(QStringLiteral("holidayName"));
    layout->addWidget(m_name);

    layout->addWidget(new QLabel(QStringLiteral("날짜 선택"), content));
    m_calendar = new ThemedCalendar(content);
    m_calendar->setDateRange(QDate(2000, 1, 1), QDate(2100, 12, 31));
    m_calendar->setSelectedDate(m_picked);
    m_calendar->setMinimumHeight(260);
    // The picked date follows clicks on the calendar.
    connect(m_calendar, &QCalendarWidget::clicked, this, &CustomHolidayDialog::setPickedDate);
    layout->addWidget(m_calendar);
    m_pickedLabel = new QLabel(content);
    m_pickedLabel->setObjectName(QStringLiteral("pickedDate"));
    layout->addWidget(m_pickedLabel);

    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto* filters = new QHBoxLayout;
    // The group is exclusive, so checking one segment unchecks the others. The ids 0 to 2 are the
    // filter values that _filteredAndSorted understands.
    m_filterGroup = new QButtonGroup(this);
    const QStringList names = {QStringLiteral("전체"), QStringLiteral("예정"), QStringLiteral("과거")};
    const ColorScheme& scheme = activeTheme().scheme;
    for (int i = 0; i < 3; ++i) {
        auto* segment = new QPushButton(names[i], content);
        segment->setCheckable(true);
        segment->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; padding: 6px 14px; background: transparent; "
                           "color: %3; }"
                           "QPushButton:checked { background: %2; }")
                .arg(scheme.outline.name(),
                     ThemeStyleSheet::css(ThemeStyleSheet::selectionFill(activeTheme())),
                     scheme.onSurface.name()));
        m_filterGroup->addButton(segment, i);
        filters->addWidget(segment);
    }
    filters->setSpacing(0);
    connect(m_filterGroup, &QButtonGroup::idClicked, this, &CustomHolidayDialog::setFilter);
    layout->addLayout(filters);
    m_count = new QLabel(content);
    m_count->setObjectName(QStringLiteral("holidayCount"));
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);
    layout->addWidget(m_count);
    // The rows have their own host and layout so _refresh can rebuild them without touching the
    // rest of the dialog.
    m_listHost = new QWidget(content);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listHost);
    m_message = new QLabel(content);
    m_message->setObjectName(QStringLiteral("dialogMessage"));
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);
    layout->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("취소"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* addButton = new QPushButton(QStringLiteral("＋ 추가"), this);
    addButton->setObjectName(QStringLiteral("holidayAdd"));
    addButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 14px; padding: 8px 18px; }")
            .arg(scheme.primary.name(), scheme.onPrimary.name()));
    connect(addButton, &QPushButton::clicked, this, &CustomHolidayDialog::add);
    buttons->addWidget(cancel);
    buttons->addWidget(addButton);
    outer->addLayout(buttons);
    // These calls run last, once every widget they touch exists.
    setPickedDate(m_picked);
    _refresh();
}

// Replaces the dialog's copy; nothing is read from the provider here.
void CustomHolidayDialog::setCustomHolidays(std::vector<CustomHoliday> holidays) {
    m_holidays = std::move(holidays);
    _refresh();
}

// The value must be one of the group's ids 0 to 2, because _refresh checks the button with that
// id.
void CustomHolidayDialog::setFilter(int filter) {
    m_filter = filter;
    _refresh();
}

void CustomHolidayDialog::setName(const QString& name) {
    m_name->setText(name);
}

// Keeps m_picked, the calendar's selection and the label in step; the constructor and add also go
// through here.
void CustomHolidayDialog::setPickedDate(const QDate& date) {
    m_picked = date;
    m_calendar->setSelectedDate(date);
    m_pickedLabel->setText(pickedDateText());
}

// Month and day are not zero-padded here, unlike in the list rows.
QString CustomHolidayDialog::pickedDateText() const {
    return QStringLiteral("선택된 날짜: %1-%2-%3")
        .arg(m_picked.year())
        .arg(m_picked.month())
        .arg(m_picked.day());
}

QString CustomHolidayDialog::message() const {
    return m_message->text();
}

// The message appears both inline, red for errors, and as a floating message for two seconds.
void CustomHolidayDialog::_showMessage(const QString& text, bool error) {
    m_message->setText(text);
    m_message->setStyleSheet(error ? QStringLiteral("color: %1;").arg(MaterialColors::red.name())
                                   : QString());
    m_message->show();
    FloatingMessage::of(this)->showMessage(text, 2000, error);
}

// The count covers all holidays, while the list shows only the filtered ones: 5 holidays with 2
// upcoming under the "upcoming" filter give a count of 5 beside two rows. takeAt detaches items
// without deleting them, so each old row widget and its item are deleted here.
void CustomHolidayDialog::_refresh() {
    m_filterGroup->button(m_filter)->setChecked(true);
    m_count->setText(QStringLiteral("📅 등록된 사용자 지정 휴일 (%1개)").arg(m_holidays.size()));
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Today is read at each refresh, so the upcoming/past split moves with the clock.
    const std::vector<CustomHoliday> shown =
        _filteredAndSorted(m_holidays, m_filter, dayOf(m_days.clock().now()));
    if (shown.empty()) {
        auto* none = new QLabel(QStringLiteral("표시할 휴일이 없습니다."), m_listHost);
        none->setObjectName(QStringLiteral("holidayEmpty"));
        none->setStyleSheet(QStringLiteral("color: %1;").arg(MaterialColors::grey.name()));
        m_list->addWidget(none);
        return;
    }
    for (const CustomHoliday& holiday : shown) {
        auto* row = new QWidget(m_listHost);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        const QDate day = dayOf(holiday.date);
        auto* text =
            new QLabel(QStringLiteral("%1.%2.%3  -  %4")
                           .arg(day.year())
                           .arg(day.month(), 2, 10, QLatin1Char('0'))
                           .arg(day.day(), 2, 10, QLatin1Char('0'))
                           .arg(CalendarDayContent::holidayTitle(QString::fromStdString(holiday.title))),
                       row);
        text->setObjectName(QStringLiteral("holidayRow"));
        rowLayout->addWidget(text, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("holidayDelete"));
        remove->setIcon(PaintedIcon::icon(IconKind::Delete, MaterialColors::red));
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("삭제"));
        // The lambda holds its own copy of the holiday, so the row stays usable after m_holidays
        // is replaced.
        connect(remove, &QToolButton::clicked, this, [this, holiday] { _deleteOne(holiday); });
        rowLayout->addWidget(remove);
        m_list->addWidget(row);
    }
}

// Runs one provider edit. On an exception it logs, shows the text in red and returns false without
// emitting changed, so callers skip their success message.
bool CustomHolidayDialog::_edit(const std::function<void()>& edit) {
    try {
        edit();
    } catch (const std::exception& e) {
        logLine(std::string("[CustomHolidayDialog] edit failed: ") + e.what());
        _showMessage(QStringLiteral("❌ ") + QString::fromUtf8(e.what()), true);
        return false;
    }
    emit changed();
    return true;
}

// A blank or whitespace-only name is refused with a plain message. A new holiday gets a fixed
// colour string and the picked day built as a local DateTime. On success the name clears and the
// picker goes back to today.
void CustomHolidayDialog::add() {
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        _showMessage(QStringLiteral("휴일 이름을 입력하세요."), false);
        return;
    }
    CustomHoliday holiday;
    holiday.color = "#FF0000";
    holiday.date = DateTime::local(m_picked.year(), m_picked.month(), m_picked.day());
    holiday.title = name.toStdString();
    if (!_edit([&] { m_days.addHoliday(holiday); }))
        return;
    _showMessage(QStringLiteral("‘%1’ 휴일이 추가되었습니다.").arg(name), false);
    m_name->clear();
    setPickedDate(dayOf(m_days.clock().now()));
}

// Asks with the displayed title, then removes by the holiday's local calendar day, not by title.
// The success message uses the stored title with error styling.
void CustomHolidayDialog::_deleteOne(const CustomHoliday& holiday) {
    const QString stored = QString::fromStdString(holiday.title);
    ConfirmRequest request{
        QStringLiteral("휴일 삭제"),
        QStringLiteral("‘%1’ 휴일을 삭제하시겠습니까?").arg(CalendarDayContent::holidayTitle(stored)),
        QStringLiteral("취소"), QStringLiteral("삭제")};
    if (!m_confirm(this, request))
        return;
    const DateTime day = holiday.date.toLocal();
    if (!_edit([&] { m_days.removeHoliday(QDate(day.year(), day.month(), day.day())); }))
        return;
    _showMessage(QStringLiteral("‘%1’ 휴일이 삭제되었습니다.").arg(stored), true);
}

// One confirmation clears every custom holiday through the provider. The dialog's own list updates
// only when the owner answers changed.
void CustomHolidayDialog::_deleteAll() {
    ConfirmRequest request{QStringLiteral("지정 휴일 전체 삭제"),
                           QStringLiteral("모든 사용자 지정 휴일을 삭제하시겠습니까?"),
                           QStringLiteral("취소"), QStringLiteral("삭제")};
    if (!m_confirm(this, request))
        return;
    if (!_edit([&] { m_days.clearCustomHolidays(); }))
        return;
    _showMessage(QStringLiteral("모든 공휴일이 삭제되었습니다."), true);
}

}  // namespace lumaplan
