/*
 * A dialog for adding or editing a recurring event with a weekly, monthly or yearly cycle. The
 * constructor decodes an edited event's rule string into m_cycle, m_selection and the yearly
 * month, day and basis, and _build then makes the widgets once. After that, every change goes
 * through setCycle, toggleSelection, setYearly or the pickers; these update the fields, clear the
 * message and, apart from the pickers, call _refreshSelectors to push the fields back onto the
 * chips, pages and boxes. save() validates the fields, turns them into a
 * RecurringService::EventInfo and hands it to MonthDaysProvider. In add mode, a list of the
 * existing events, each with edit and delete buttons, is rebuilt from the provider.
 */
#include "ui/calendar/recurring_event_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "core/clock.h"
#include "core/log.h"
#include "state/month_days_provider.h"
#include "ui/calendar/calendar_colors.h"
#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// Monday comes first, so an index plus one equals QDate::dayOfWeek; kKoreanDays runs parallel to
// it, with one label per code.
const QStringList kCodes = {QStringLiteral("MO"), QStringLiteral("TU"), QStringLiteral("WE"),
                            QStringLiteral("TH"), QStringLiteral("FR"), QStringLiteral("SA"),
                            QStringLiteral("SU")};
const QStringList kKoreanDays = {QStringLiteral("월"), QStringLiteral("화"), QStringLiteral("수"),
                                 QStringLiteral("목"), QStringLiteral("금"), QStringLiteral("토"),
                                 QStringLiteral("일")};

// Returns the first capture group split at commas, or an empty list when the pattern does not
// match; for "FREQ=WEEKLY;BYDAY=MO,WE" and the BYDAY pattern it gives ["MO", "WE"].
QStringList firstMatch(const QString& text, const QString& pattern) {
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    if (!match.hasMatch())
        return {};
    return match.captured(1).split(QLatin1Char(','));
}

// Every state keeps the same border width and padding, so a chip never changes size (and its
// neighbours never move) when it is ticked or takes the focus; the focus shows as a primary ring. An
// unticked chip is only outlined, so that the ticked ones, in the selection fill, stand out.
QString chipStyle() {
    const ColorScheme& scheme = activeTheme().scheme;
    return QStringLiteral(
               "QPushButton { border: 2px solid %1; border-radius: 14px; padding: 3px 11px; background: "
               "transparent; "
               "color: %3; }"
               "QPushButton:checked { background: %2; border-color: %2; }"
               "QPushButton:focus { border: 2px solid %4; padding: 3px 11px; }")
        .arg(scheme.outlineVariant.name(),
             ThemeStyleSheet::css(ThemeStyleSheet::selectionFill(activeTheme())), scheme.onSurface.name(),
             scheme.primary.name());
}

}  // namespace

// Appends the cycle in brackets to the title. The rule string decides weekly and monthly; only
// when it names neither is cycleType consulted for yearly, with month and day defaulting to 1.
// Example: the title "Gym" with "FREQ=WEEKLY;BYDAY=MO,WE" gives "Gym (매주 월, 수)". A code not in
// kCodes is shown as it is, and a rule without BYDAY gives "Gym (매주)".
QString RecurringEventDialog::_formatRecurringEventTitle(const RecurringEvent& event) {
    const QString rule = QString::fromStdString(event.rule.value_or(std::string()));
    const QString title = QString::fromStdString(event.title) + QLatin1Char(' ');
    if (rule.contains(QStringLiteral("FREQ=WEEKLY"))) {
        const QStringList codes = firstMatch(rule, QStringLiteral("BYDAY=([A-Z,]+)"));
        if (codes.isEmpty())
            return title + QStringLiteral("(매주)");
        QStringList days;
        for (const QString& code : codes) {
            const qsizetype at = kCodes.indexOf(code);
            days << (at >= 0 ? kKoreanDays[at] : code);
        }
        return title + QStringLiteral("(매주 ") + days.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (rule.contains(QStringLiteral("FREQ=MONTHLY"))) {
        const QStringList numbers = firstMatch(rule, QStringLiteral("BYMONTHDAY=([\\d,]+)"));
        if (numbers.isEmpty())
            return title + QStringLiteral("(매월)");
        QStringList days;
        for (const QString& number : numbers)
            days << number + QStringLiteral("일");
        return title + QStringLiteral("(매월 ") + days.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (event.cycleType == RecurringCycleType::yearly) {
        return title + QStringLiteral("(매년 %1월 %2일, %3)")
                           .arg(event.yearMonth.value_or(1))
                           .arg(event.yearDay.value_or(1))
                           .arg(event.isLunar ? QStringLiteral("음력") : QStringLiteral("양력"));
    }
    return title + QStringLiteral("(반복 주기 없음)");
}

// Finds the next date on weekday `code`, counting today. With today a Wednesday (w = 3), "MO" (p =
// 0) gives add = -2, so it moves 5 days on to Monday; "WE" gives 0, which is today itself. An
// unknown or empty code returns today.
QDate RecurringEventDialog::_getNextDateFromSelectedDays(const QString& code, const QDate& today) {
    const qsizetype p = kCodes.indexOf(code);
    if (p < 0)
        return today;
    const int w = today.dayOfWeek();
    qsizetype add = p - w + 1;
    if (add < 0)
        add = p - w + 8;
    return today.addDays(add);
}

// Orders codes from Monday to Sunday. Unknown codes have index -1 and so sort first; stable_sort
// keeps equal ones in their given order.
QStringList RecurringEventDialog::sortedWeekdays(const QStringList& selection) {
    QStringList sorted = selection;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return kCodes.indexOf(a) < kCodes.indexOf(b);
    });
    return sorted;
}

RecurringEventDialog::RecurringEventDialog(MonthDaysProvider& days, std::optional<RecurringEvent> editing,
                                           QWidget* parent)
    : QDialog(parent), m_days(days), m_clock(days.clock()), m_editing(std::move(editing)) {
    setObjectName(QStringLiteral("recurringEventDialog"));
    // Weekly, monthly and yearly are read from the FREQ part of the rule; a rule with none of them
    // falls back to cycleType, which gives yearly or else weekly.
    if (m_editing) {
        const QString rule = QString::fromStdString(m_editing->rule.value_or(std::string()));
        if (rule.contains(QStringLiteral("FREQ=WEEKLY")))
            m_cycle = QStringLiteral("WEEKLY");
        else if (rule.contains(QStringLiteral("FREQ=MONTHLY")))
            m_cycle = QStringLiteral("MONTHLY");
        else if (rule.contains(QStringLiteral("FREQ=YEARLY")))
            m_cycle = QStringLiteral("YEARLY");
        else
            m_cycle = m_editing->cycleType == RecurringCycleType::yearly ? QStringLiteral("YEARLY")
                                                                         : QStringLiteral("WEEKLY");
        // Weekday codes are matched on an upper-cased rule, so lower-case codes are accepted too;
        // month days are matched as written.
        if (m_cycle == QLatin1String("WEEKLY"))
            m_selection = firstMatch(rule.toUpper(), QStringLiteral("BYDAY=([A-Z,]+)"));
        else if (m_cycle == QLatin1String("MONTHLY"))
            m_selection = firstMatch(rule, QStringLiteral("BYMONTHDAY=([\\d,]+)"));
        // Each weekday code or day number is held once, so one toggle removes it and save lists it
        // once.
        m_selection.removeDuplicates();
        if (m_cycle == QLatin1String("YEARLY")) {
            // A yearly event without yearMonth or yearDay takes them from its start date in local
            // time.
            const DateTime start = m_editing->startDate.toLocal();
            m_month = static_cast<int>(m_editing->yearMonth.value_or(start.month()));
            m_day = static_cast<int>(m_editing->yearDay.value_or(start.day()));
            m_lunar = m_editing->isLunar;
        }
    }
    _build();
}

void RecurringEventDialog::_build() {
    setWindowTitle(m_editing ? QStringLiteral("반복 일정 수정") : QStringLiteral("반복 일정 추가"));
    setMinimumSize(520, 520);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(10);

    auto* title = new QLabel(windowTitle(), content);
    ThemeFonts::setTextSize(title, 20, QFont::Bold);
    layout->addWidget(title);

    if (m_editing) {
        auto* banner =
            new QLabel(QStringLiteral("✎ <b>수정 모드</b>  저장을 누르면 해당 일정이 변경됩니다."), content);
        banner->setObjectName(QStringLiteral("editBanner"));
        banner->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 8px;")
                                  .arg(activeTheme().scheme.secondaryContainer.name(),
                                       activeTheme().scheme.onSecondaryContainer.name()));
        layout->addWidget(banner);
    }

    layout->addWidget(new QLabel(QStringLiteral("일정 이름"), content));
    m_name = new QLineEdit(content);
    m_name->setObjectName(QStringLiteral("recurringName"));
    if (m_editing)
        m_name->setText(QString::fromStdString(m_editing->title));
    connect(m_name, &QLineEdit::textChanged, this, &RecurringEventDialog::_clearMessage);
    layout->addWidget(m_name);

    auto* cycles = new QHBoxLayout;
    m_cycleGroup = new QButtonGroup(this);
    const QStringList cycleIds = {QStringLiteral("WEEKLY"), QStringLiteral("MONTHLY"),
                                  QStringLiteral("YEARLY")};
    const QStringList cycleNames = {QStringLiteral("주간"), QStringLiteral("월간"), QStringLiteral("연간")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(cycleNames[i], content);
        button->setCheckable(true);
        button->setStyleSheet(chipStyle());
        m_cycleGroup->addButton(button, i);
        cycles->addWidget(button);
        // Each chip passes its cycle id. The group ids 0, 1 and 2 match the order of the stacked
        // pages, which _refreshSelectors relies on.
        connect(button, &QPushButton::clicked, this, [this, id = cycleIds[i]] { setCycle(id); });
    }
    layout->addLayout(cycles);

    m_pages = new QStackedWidget(content);
    // Weekly: seven chips.
    auto* weekly = new QWidget(m_pages);
    auto* weeklyLayout = new QVBoxLayout(weekly);
    weeklyLayout->addWidget(new QLabel(QStringLiteral("요일 선택"), weekly));
    auto* chips = new QHBoxLayout;
    chips->addStretch(1);
    for (int i = 0; i < 7; ++i) {
        auto* chip = new QPushButton(kKoreanDays[i], weekly);
        chip->setObjectName(QStringLiteral("weekday_") + kCodes[i]);
        chip->setCheckable(true);
        chip->setStyleSheet(chipStyle());
        // The weekday chips and the month-day chips share m_selection, and a change of cycle does
        // not clear it.
        connect(chip, &QPushButton::clicked, this, [this, code = kCodes[i]] { toggleSelection(code); });
        m_weekdayChips << chip;
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    weeklyLayout->addLayout(chips);
    weeklyLayout->addStretch(1);
    m_pages->addWidget(weekly);

    // Monthly: the days of the current month.
    auto* monthly = new QWidget(m_pages);
    auto* monthlyLayout = new QVBoxLayout(monthly);
    monthlyLayout->addWidget(new QLabel(QStringLiteral("날짜 선택 (달력에서 선택)"), monthly));
    // The monthly page lays out the current month by the dialog's clock; its chips stand for day
    // numbers 1 to daysInMonth of that month.
    const DateTime now = m_clock.now();
    const QDate first(now.year(), now.month(), 1);
    auto* monthTitle = new QLabel(QStringLiteral("%1년 %2월").arg(first.year()).arg(first.month()), monthly);
    monthTitle->setAlignment(Qt::AlignCenter);
    monthlyLayout->addWidget(monthTitle);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    // dayOfWeek % 7 puts Sunday in column 0. For a month that begins on a Wednesday (3) the offset
    // is 3, so day 1 sits at row 0, column 3 and day 5 (index 7) at row 1, column 0.
    const int offset = first.dayOfWeek() % 7;
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        auto* cell = new QPushButton(QString::number(day), monthly);
        cell->setObjectName(QStringLiteral("monthDay_%1").arg(day));
        cell->setCheckable(true);
        cell->setFixedHeight(42);
        cell->setStyleSheet(chipStyle());
        connect(cell, &QPushButton::clicked, this, [this, day] { toggleSelection(QString::number(day)); });
        // m_monthDays[i] is the chip for day i + 1, which _refreshSelectors depends on.
        m_monthDays << cell;
        const int index = offset + day - 1;
        grid->addWidget(cell, index / 7, index % 7);
    }
    monthlyLayout->addLayout(grid);
    m_pages->addWidget(monthly);

    // Yearly: month, day and solar or lunar.
    auto* yearly = new QWidget(m_pages);
    auto* yearlyLayout = new QVBoxLayout(yearly);
    yearlyLayout->addWidget(new QLabel(QStringLiteral("날짜 선택"), yearly));
    auto* pickers = new QHBoxLayout;
    m_monthBox = new QComboBox(yearly);
    m_monthBox->setObjectName(QStringLiteral("yearMonth"));
    // The combo index plus one is the month number, as the handler below assumes; the same holds
    // for the day box.
    for (int month = 1; month <= 12; ++month)
        m_monthBox->addItem(QStringLiteral("%1월").arg(month), month);
    m_dayBox = new QComboBox(yearly);
    m_dayBox->setObjectName(QStringLiteral("yearDay"));
    for (int day = 1; day <= 31; ++day)
        m_dayBox->addItem(QStringLiteral("%1일").arg(day), day);
    pickers->addWidget(m_monthBox);
    pickers->addWidget(m_dayBox);
    yearlyLayout->addLayout(pickers);
    yearlyLayout->addWidget(new QLabel(QStringLiteral("기준"), yearly));
    auto* basisRow = new QHBoxLayout;
    m_basis = new QButtonGroup(this);
    auto* solar = new QPushButton(QStringLiteral("양력"), yearly);
    auto* lunar = new QPushButton(QStringLiteral("음력"), yearly);
    for (QPushButton* button : {solar, lunar}) {
        button->setCheckable(true);
        button->setStyleSheet(chipStyle());
        basisRow->addWidget(button);
    }
    // Id 0 is solar and 1 is lunar; the idClicked handler and _refreshSelectors both use these
    // ids.
    m_basis->addButton(solar, 0);
    m_basis->addButton(lunar, 1);
    basisRow->addStretch(1);
    yearlyLayout->addLayout(basisRow);
    yearlyLayout->addStretch(1);
    m_pages->addWidget(yearly);
    // The pickers write straight into m_month and m_day without calling _refreshSelectors, since
    // the boxes already show the new value.
    connect(m_monthBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_month = index + 1;
        _clearMessage();
    });
    connect(m_dayBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_day = index + 1;
        _clearMessage();
    });
    connect(m_basis, &QButtonGroup::idClicked, this, [this](int id) {
        m_lunar = id == 1;
        _clearMessage();
    });
    layout->addWidget(m_pages);

    m_message = new QLabel(content);
    m_message->setObjectName(QStringLiteral("dialogMessage"));
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);

    // The list of existing events is built only in add mode; while editing, m_list stays null and
    // _rebuildList returns at once.
    if (!m_editing) {
        auto* line = new QFrame(content);
        line->setFrameShape(QFrame::HLine);
        layout->addWidget(line);
        auto* heading = new QLabel(QStringLiteral("📋 기존 반복 일정"), content);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        layout->addWidget(heading);
        m_listHost = new QWidget(content);
        m_list = new QVBoxLayout(m_listHost);
        m_list->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_listHost);
        _rebuildList();
    }
    layout->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("취소"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* save = new QPushButton(m_editing ? QStringLiteral("✎ 수정 저장") : QStringLiteral("＋ 추가"), this);
    save->setObjectName(QStringLiteral("recurringSave"));
    save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 14px; padding: 8px 18px; }")
            .arg(activeTheme().scheme.primary.name(), activeTheme().scheme.onPrimary.name()));
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    outer->addLayout(buttons);
    // Puts the state decoded by the constructor, or the defaults, onto the chips, the current page
    // and the pickers.
    _refreshSelectors();
}

void RecurringEventDialog::setTitleText(const QString& text) {
    m_name->setText(text);
}

void RecurringEventDialog::setCycle(const QString& cycle) {
    m_cycle = cycle;
    _clearMessage();
    _refreshSelectors();
}

// Each call flips one value in or out of the selection, so clicking a chip twice restores the
// earlier state.
void RecurringEventDialog::toggleSelection(const QString& value) {
    if (m_selection.contains(value))
        m_selection.removeAll(value);
    else
        m_selection << value;
    _clearMessage();
    _refreshSelectors();
}

void RecurringEventDialog::setYearly(int month, int day, bool lunar) {
    m_month = month;
    m_day = day;
    m_lunar = lunar;
    _clearMessage();
    _refreshSelectors();
}

void RecurringEventDialog::_refreshSelectors() {
    // MONTHLY maps to page 1, YEARLY to page 2, and anything else to page 0, the weekly page.
    const int page = m_cycle == QLatin1String("MONTHLY") ? 1 : m_cycle == QLatin1String("YEARLY") ? 2 : 0;
    m_cycleGroup->button(page)->setChecked(true);
    m_pages->setCurrentIndex(page);
    // The stack takes the height of the page on show, not of its tallest page.
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                          i == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_pages->adjustSize();
    for (int i = 0; i < m_weekdayChips.size(); ++i)
        static_cast<QPushButton*>(m_weekdayChips[i])->setChecked(m_selection.contains(kCodes[i]));
    for (int i = 0; i < m_monthDays.size(); ++i)
        static_cast<QPushButton*>(m_monthDays[i])->setChecked(m_selection.contains(QString::number(i + 1)));
    // The blockers keep currentIndexChanged from reaching the picker handlers, so m_month and
    // m_day keep their own values even where the clamp shows a different one, and the message is
    // not cleared. setChecked on a basis button sends no idClicked, which comes only from a click.
    const QSignalBlocker blockMonth(m_monthBox);
    const QSignalBlocker blockDay(m_dayBox);
    m_monthBox->setCurrentIndex(std::clamp(m_month, 1, 12) - 1);
    m_dayBox->setCurrentIndex(std::clamp(m_day, 1, 31) - 1);
    m_basis->button(m_lunar ? 1 : 0)->setChecked(true);
}

void RecurringEventDialog::_rebuildList() {
    if (m_list == nullptr)
        return;
    // Every item in m_list is a single widget, either the empty label or the scroll area, so
    // deleting it removes all the old rows along with it.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    std::vector<RecurringEvent> events;
    // A failure to load is only logged, and the list then shows as empty.
    try {
        events = m_days.recurringEvents();
    } catch (const std::exception& e) {
        logLine(std::string("[RecurringEventDialog] list failed: ") + e.what());
    }
    if (events.empty()) {
        auto* none = new QLabel(QStringLiteral("등록된 반복 일정이 없습니다."), m_listHost);
        none->setObjectName(QStringLiteral("recurringEmpty"));
        m_list->addWidget(none);
        return;
    }
    auto* scroll = new QScrollArea(m_listHost);
    scroll->setFixedHeight(200);
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget(scroll);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(4, 4, 4, 4);
    for (const RecurringEvent& event : events) {
        auto* row = new QHBoxLayout;
        auto* summary = new QLabel(_formatRecurringEventTitle(event), rows);
        summary->setObjectName(QStringLiteral("recurringSummary"));
        row->addWidget(summary, 1);
        auto* edit = new QToolButton(rows);
        edit->setIcon(PaintedIcon::icon(IconKind::Edit, QColor(0x1E, 0x88, 0xE5)));
        edit->setAutoRaise(true);
        // The event is captured by value, so the button still holds it after the local vector is
        // gone. Edit stores it in m_editNext and closes the dialog through reject.
        connect(edit, &QToolButton::clicked, this, [this, event] {
            m_editNext = event;
            reject();
        });
        auto* remove = new QToolButton(rows);
        remove->setObjectName(QStringLiteral("recurringDelete"));
        remove->setIcon(PaintedIcon::icon(IconKind::Delete, MaterialColors::red));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, event] { _delete(event); });
        row->addWidget(edit);
        row->addWidget(remove);
        rowsLayout->addLayout(row);
    }
    rowsLayout->addStretch(1);
    scroll->setWidget(rows);
    m_list->addWidget(scroll);
}

void RecurringEventDialog::_delete(const RecurringEvent& event) {
    const QString title = QString::fromStdString(event.title);
    ConfirmRequest request{
        QStringLiteral("일정 삭제"),
        QStringLiteral("‘%1’ 일정을 삭제하시겠습니까?\n이 작업은 되돌릴 수 없습니다.").arg(title),
        QStringLiteral("취소"), QStringLiteral("삭제")};
    // m_confirm asks the user; a refusal leaves everything unchanged.
    if (!m_confirm(this, request))
        return;
    // On failure, changed is not emitted and the list is not rebuilt; the error appears in the
    // dialog's message line instead.
    try {
        m_days.removeRecurringEvent(event);
    } catch (const std::exception& e) {
        logLine(std::string("❌ 반복 일정 삭제 오류: ") + e.what());
        _showMessage(QStringLiteral("❌ 오류: ") + QString::fromUtf8(e.what()), true);
        return;
    }
    emit changed();
    _rebuildList();
}

void RecurringEventDialog::_showMessage(const QString& text, bool error) {
    m_message->setText(text);
    m_message->setStyleSheet(error ? QStringLiteral("color: %1;").arg(MaterialColors::red.name())
                                   : QString());
    m_message->show();
}

void RecurringEventDialog::_clearMessage() {
    m_message->clear();
    m_message->hide();
}

QString RecurringEventDialog::message() const {
    // _clearMessage always hides and clears together, so a cleared message reads as an empty
    // string.
    return m_message->isVisible() || !m_message->text().isEmpty() ? m_message->text() : QString();
}

bool RecurringEventDialog::save() {
    const QString title = m_name->text().trimmed();
    // A yearly event needs no selection, because the pickers always hold a month and a day.
    if (title.isEmpty() || (m_cycle != QLatin1String("YEARLY") && m_selection.isEmpty())) {
        _showMessage(QStringLiteral("일정 이름과 날짜를 모두 입력해주세요."), false);
        return false;
    }
    RecurringService::EventInfo info;
    info.cycleType = m_cycle == QLatin1String("MONTHLY")  ? RecurringCycleType::monthly
                     : m_cycle == QLatin1String("YEARLY") ? RecurringCycleType::yearly
                                                          : RecurringCycleType::weekly;
    const DateTime now = m_clock.now();
    if (info.cycleType == RecurringCycleType::yearly) {
        // Checked on the solar calendar, for lunar events too.
        const QDate date(now.year(), m_month, m_day);
        // The date is built in the current year, so 29 February passes only in a leap year, and
        // day 31 in a 30-day month is refused.
        if (!date.isValid() || date.month() != m_month || date.day() != m_day) {
            _showMessage(QStringLiteral("❌ 잘못된 날짜입니다. 입력 값을 확인해주세요."), true);
            return false;
        }
        info.month = m_month;
        info.day = m_day;
        info.isLunar = m_lunar;
    }
    if (info.cycleType == RecurringCycleType::weekly) {
        // Weekday numbers run from 1 (Monday) to 7 (Sunday) in Monday-first order; unknown codes
        // are dropped.
        const QStringList sorted = sortedWeekdays(m_selection);
        std::vector<int> days;
        for (const QString& code : sorted)
            if (const qsizetype at = kCodes.indexOf(code); at >= 0)
                days.push_back(static_cast<int>(at) + 1);
        info.days = days;
        const QDate today(now.year(), now.month(), now.day());
        // The start is the next occurrence of the first weekday in Monday-first order, not the
        // nearest one. With today a Wednesday and Tuesday and Sunday selected, it is next Tuesday,
        // six days away. The time of day is copied from now.
        const QDate next = _getNextDateFromSelectedDays(sorted.value(0), today);
        info.startDate = DateTime::local(next.year(), next.month(), next.day(), now.hour(), now.minute(),
                                         now.second(), now.millisecond(), now.microsecond());
    }
    if (info.cycleType == RecurringCycleType::monthly) {
        std::vector<int> days;
        // Month days keep the order in which they were ticked; values that do not parse to a
        // positive number are skipped.
        for (const QString& text : m_selection) {
            const int number = text.toInt();
            if (number > 0)
                days.push_back(number);
        }
        info.monthDays = days;
    }
    // The colour is the theme's secondary colour at the moment of saving, stored as its ARGB
    // value.
    info.color = static_cast<std::int64_t>(activeTheme().scheme.secondary.rgba());
    // Reusing the edited event's id makes the save change that event rather than add a new one.
    if (m_editing)
        info.id = m_editing->id;
    info.title = title.toStdString();
    // The floating message goes to the parent when there is one, as this dialog is accepted and
    // closed right after.
    QWidget* anchor = parentWidget() ? parentWidget() : this;
    try {
        m_days.saveRecurringEvent(info);
        emit changed();
        FloatingMessage::of(anchor)->showMessage(
            QStringLiteral("‘%1’ 일정이 %2되었습니다.")
                .arg(title, m_editing ? QStringLiteral("수정") : QStringLiteral("추가")));
    } catch (const std::exception& e) {
        logLine(std::string("❌ 반복 일정 추가 오류: ") + e.what());
        FloatingMessage::of(anchor)->showMessage(QStringLiteral("❌ 오류: ") + QString::fromUtf8(e.what()),
                                                 FloatingMessage::kDurationMs, true);
    }
    // The dialog is accepted and true is returned even when saving threw; the failure then shows
    // only in the floating message and the log.
    accept();
    return true;
}

}  // namespace lumaplan
