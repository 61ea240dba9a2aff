#include "ui/calendar/calendar_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "core/clock.h"
#include "core/log.h"
#include "core/time_text.h"
#include "state/calendar_memos_provider.h"
#include "state/month_days_provider.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "ui/calendar/calendar_colors.h"
#include "ui/calendar/custom_holiday_dialog.h"
#include "ui/calendar/month_grid.h"
#include "ui/calendar/quick_memo_popup.h"
#include "ui/calendar/recurring_event_dialog.h"
#include "ui/memo/memo_side_sheet.h"
#include "ui/theme/theme_fonts.h"
#include "ui/widgets/after_first_paint.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

namespace {

constexpr const char* kMemoWrapPref = "pc_calendar_memo_wrap";

QDate dateOf(const DateTime& value) {
    return QDate(value.year(), value.month(), value.day());
}

std::string keyOf(const QDate& day) {
    return dateKey(day.year(), day.month(), day.day());
}

QToolButton* headerButton(IconKind icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    ThemedIcon::set(button, icon, IconRole::OnSurfaceVariant, 22);
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setFixedSize(34, 34);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// Covers the calendar while the side sheet is open: a blurred, slightly dimmed picture of what lies
// behind, and a press on it closes the sheet.
class SideSheetLayer : public QWidget {
public:
    explicit SideSheetLayer(CalendarWidget* owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("sideSheetLayer"));
    }

    void capture() {
        hide();
        const QPixmap shot = m_owner->grab();
        const QSize small = (shot.size() / 6).expandedTo(QSize(1, 1));
        m_backdrop = shot.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        show();
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!m_backdrop.isNull())
            painter.drawPixmap(rect(), m_backdrop);
        painter.fillRect(rect(), QColor(0, 0, 0, 40));
    }
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        m_owner->closeSideSheet();
    }

private:
    CalendarWidget* m_owner;
    QPixmap m_backdrop;
};

CalendarWidget::CalendarWidget(PlannerEnvironment environment, QWidget* parent, bool memosAfterFirstFrame)
    : QWidget(parent),
      m_env(environment),
      m_memos(new CalendarMemosProvider(environment, this,
                                        memosAfterFirstFrame ? CalendarMemosProvider::FirstLoad::Later
                                                             : CalendarMemosProvider::FirstLoad::Now)),
      m_days(new MonthDaysProvider(environment, this)),
      m_confirm(
          [](QWidget* parent, const ConfirmRequest& request) { return askToConfirm(parent, request); }) {
    setObjectName(QStringLiteral("calendarWidget"));
    const QDate today = dateOf(m_env.time().now());
    m_focused = today;
    m_selected = today;
    m_pageSelected = today;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("calendarTitle"));
    ThemeFonts::setTextSize(m_title, 18, QFont::Bold);
    header->addWidget(m_title, 1);
    m_wrapButton = headerButton(IconKind::WrapText, this);
    m_wrapButton->setObjectName(QStringLiteral("memoWrapButton"));
    m_shareButton = headerButton(IconKind::Group, this);
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    m_holidayButton = headerButton(IconKind::Add, this);
    m_holidayButton->setObjectName(QStringLiteral("holidayButton"));
    m_recurringButton = headerButton(IconKind::Renew, this);
    m_recurringButton->setObjectName(QStringLiteral("recurringButton"));
    for (QToolButton* button : {m_wrapButton, m_shareButton, m_holidayButton, m_recurringButton})
        header->addWidget(button);
    layout->addLayout(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);  // the grid takes the keyboard itself
    m_grid = new MonthGrid(m_scroll);
    m_scroll->setWidget(m_grid);
    layout->addWidget(m_scroll, 1);

    connect(m_wrapButton, &QToolButton::clicked, this, &CalendarWidget::_saveMemoWrapPref);
    connect(m_shareButton, &QToolButton::clicked, this, &CalendarWidget::shareRequested);
    connect(m_holidayButton, &QToolButton::clicked, this, &CalendarWidget::_showAddCustomHolidayDialog);
    connect(m_recurringButton, &QToolButton::clicked, this, [this] { _showRecurringDialog(); });
    connect(m_grid, &MonthGrid::dayClicked, this, &CalendarWidget::_onDayClicked);
    connect(m_grid, &MonthGrid::dayRightClicked, this, &CalendarWidget::_onDayRightClicked);
    connect(m_grid, &MonthGrid::editClicked, this, &CalendarWidget::openSideSheet);
    connect(m_grid, &MonthGrid::swiped, this, &CalendarWidget::_onSwipe);
    connect(m_grid, &MonthGrid::moveRequested, this, [this](int days) {
        _selectByKeyboard((m_selected.isValid() ? m_selected : m_focused).addDays(days));
    });
    connect(m_grid, &MonthGrid::monthStepRequested, this, [this](int months) {
        _selectByKeyboard((m_selected.isValid() ? m_selected : m_focused).addMonths(months));
    });
    connect(m_grid, &MonthGrid::todayRequested, this,
            [this] { _selectByKeyboard(dateOf(m_env.time().now())); });
    connect(m_grid, &MonthGrid::openRequested, this, [this] {
        if (m_selected.isValid() && m_selected.year() == m_focused.year() &&
            m_selected.month() == m_focused.month())
            openSideSheet(m_selected);
    });
    connect(m_grid, &MonthGrid::pointerDown, this,
            [this](const QPoint& at) { m_lastPointerDown = m_grid->mapTo(window(), at); });

    m_sheetLayer = new SideSheetLayer(this);
    m_sheetLayer->hide();
    m_sheet = new MemoSideSheet(this);
    m_sheet->hide();
    m_sheetSlide = new QPropertyAnimation(m_sheet, "pos", this);
    m_sheetSlide->setDuration(kSheetSlideMs);
    m_sheetSlide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_sheet, &MemoSideSheet::addRequested, this, [this](const QString& text, const QString& colour) {
        if (m_sheetDay)
            _addMemoForDay(*m_sheetDay, text, colour);
    });
    connect(m_sheet, &MemoSideSheet::addRangeRequested, this, &CalendarWidget::_addMemoForRange);
    connect(m_sheet, &MemoSideSheet::updateRequested, this, &CalendarWidget::_updateMemoById);
    connect(m_sheet, &MemoSideSheet::deleteRequested, this, &CalendarWidget::_deleteMemoById);
    connect(m_sheet, &MemoSideSheet::closeRequested, this, &CalendarWidget::closeSideSheet);

    _retranslate();
    _bootstrap(memosAfterFirstFrame);
}

CalendarWidget::~CalendarWidget() {
    _dismissQuickMemoPopup();
}

const MemosByDate& CalendarWidget::memosByStartKey() const {
    return m_memos->memosByStartKey();
}

const HolidayMap& CalendarWidget::holidayMap() const {
    return m_days->holidayMap();
}

const std::vector<CustomHoliday>& CalendarWidget::customHolidays() const {
    return m_days->customHolidays();
}

const std::vector<RecurringEvent>& CalendarWidget::recurringEvents() const {
    return m_days->recurringEvents();
}

void CalendarWidget::_bootstrap(bool memosAfterFirstFrame) {
    try {
        m_memoWrap = m_env.prefs().getBool(LocalScope::boxName(kMemoWrapPref)).value_or(false);
    } catch (const std::exception&) {
        m_memoWrap = false;
    }
    m_grid->setMemoWrap(m_memoWrap);
    connect(m_memos, &CalendarMemosProvider::changed, this, &CalendarWidget::_rebuildMemosByDay);
    connect(m_memos, &CalendarMemosProvider::failed, this, [this](const QString& message) {
        FloatingMessage::of(this)->showMessage(message, FloatingMessage::kDurationMs, true);
    });
    connect(m_days, &MonthDaysProvider::changed, this, &CalendarWidget::rebuildGrid);
    _rebuildMemosByDay();
    m_days->load();
    _retranslate();
    if (memosAfterFirstFrame) {
        afterFirstPaint(m_grid, [this] {
            if (!m_memos->isLoaded())
                m_memos->reload();
        });
    }
}

void CalendarWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
    QWidget::changeEvent(event);
}

void CalendarWidget::_retranslate() {
    m_title->setText(tr("Calendar"));
    m_wrapButton->setToolTip(m_memoWrap ? QStringLiteral("메모 줄바꿈: 켜짐")
                                        : QStringLiteral("메모 줄바꿈: 꺼짐"));
    ThemedIcon::set(m_wrapButton, IconKind::WrapText,
                    m_memoWrap ? IconRole::Primary : IconRole::OnSurfaceVariant, 22);
    for (auto [button, kind] :
         {std::pair{m_shareButton, IconKind::Group}, std::pair{m_holidayButton, IconKind::Add},
          std::pair{m_recurringButton, IconKind::Renew}})
        ThemedIcon::set(button, kind, IconRole::OnSurfaceVariant, 22);
    m_shareButton->setToolTip(QStringLiteral("공유 관리"));
    m_holidayButton->setToolTip(tr("Add holiday"));
    m_recurringButton->setToolTip(tr("Recurring schedules"));
}

void CalendarWidget::setFocusedDay(const QDate& day) {
    if (!day.isValid())
        return;
    const bool monthChanged = day.year() != m_focused.year() || day.month() != m_focused.month();
    m_focused = day;
    if (monthChanged)
        rebuildGrid();
}

void CalendarWidget::setSelectedDay(const QDate& day) {
    if (!day.isValid() || day == m_pageSelected)
        return;
    m_pageSelected = day;
    m_selected = day;
    rebuildGrid();
}

std::vector<RecurringEvent> CalendarWidget::_recurringEventsFor(const QDate& day) const {
    return m_days->eventsOn(day);
}

void CalendarWidget::rebuildGrid() {
    ++m_gridGeneration;
    const QDate first(m_focused.year(), m_focused.month(), 1);
    const QDate start = first.addDays(-(first.dayOfWeek() % 7));  // back to Sunday
    std::array<MonthGrid::Day, 42> days;
    for (int i = 0; i < 42; ++i) {
        MonthGrid::Day& cell = days[i];
        cell.date = start.addDays(i);
        cell.inMonth = cell.date.month() == m_focused.month() && cell.date.year() == m_focused.year();
        const std::string key = keyOf(cell.date);
        if (const auto holiday = m_days->holidayOn(cell.date))
            cell.holidayName = *holiday;
        cell.events = _recurringEventsFor(cell.date);
        if (auto it = m_memosByDay.find(key); it != m_memosByDay.end())
            cell.memos = it->second;
        cell.lunar = CalendarDayContent::lunarText(cell.date, m_days->lunar());
    }
    m_grid->setDays(std::move(days), m_selected, dateOf(m_env.time().now()));
    m_grid->playSelectionEffect();
}

void CalendarWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_sheetDay) {
        m_sheetLayer->setGeometry(rect());
        m_sheet->setGeometry(sheetGeometry());
    }
}

// ----- pointer actions -----

void CalendarWidget::_onDayClicked(const QDate& day) {
    if (day.year() != m_focused.year() || day.month() != m_focused.month())
        return;
    const std::int64_t now = m_env.time().nowMicroseconds();
    const bool isDouble =
        m_lastClickDay == day && m_lastClickMicros && (now - *m_lastClickMicros) <= kDoubleClickMs * 1000;
    m_lastClickDay = day;
    m_lastClickMicros = now;
    if (!isDouble)
        emit daySelected(day, m_focused);
    m_selected = day;
    if (isDouble)
        m_lastClickMicros.reset();
    rebuildGrid();
    if (isDouble)
        _showQuickMemoPopup(day);
}

void CalendarWidget::_onDayRightClicked(const QDate& day) {
    const std::optional<CustomHoliday> found = m_days->customHolidayOn(day);
    if (!found || found->title.empty())
        return;
    const QString stored = QString::fromStdString(found->title);
    const QString title = CalendarDayContent::holidayTitle(stored);
    ConfirmRequest request{tr("Delete holiday"), tr("Delete \"%1\"?").arg(title), tr("Cancel"), tr("Delete")};
    if (!m_confirm(this, request))
        return;
    try {
        m_days->removeHoliday(day);
    } catch (const std::exception& e) {
        logLine(std::string("[CalendarWidget] removeHoliday failed: ") + e.what());
        FloatingMessage::of(this)->showMessage(QStringLiteral("❌ ") + QString::fromUtf8(e.what()),
                                               FloatingMessage::kDurationMs, true);
        return;
    }
    FloatingMessage::of(this)->showMessage(tr("\"%1\" deleted.").arg(title), FloatingMessage::kDurationMs,
                                           true);
}

void CalendarWidget::_selectByKeyboard(const QDate& day) {
    const QDate target = std::clamp(day, QDate(2000, 1, 1), QDate(2100, 12, 31));
    if (target.year() != m_focused.year() || target.month() != m_focused.month()) {
        const QDate page(target.year(), target.month(), 1);
        setFocusedDay(page);
        emit pageChanged(page);
    }
    m_selected = target;
    emit daySelected(target, m_focused);
    rebuildGrid();
}

void CalendarWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && (isSideSheetOpen() || m_popup)) {
        if (isSideSheetOpen())
            closeSideSheet();
        else
            _dismissQuickMemoPopup();
        m_grid->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CalendarWidget::_onSwipe(int months) {
    const QDate first(m_focused.year(), m_focused.month(), 1);
    const QDate page = first.addMonths(months);
    if (page < QDate(2000, 1, 1) || page > QDate(2100, 12, 31))
        return;
    emit pageChanged(page);
    rebuildGrid();
}

void CalendarWidget::_showQuickMemoPopup(const QDate& day) {
    _dismissQuickMemoPopup();
    QWidget* host = window();
    auto* popup = new QuickMemoPopup(day, host);
    popup->move(QuickMemoPopup::placement(host->size(), m_lastPointerDown));
    connect(popup, &QuickMemoPopup::submitted, this, [this](const QDate& memoDay, const QString& text) {
        _addMemoForDay(memoDay, text, QString::fromLatin1(kQuickMemoColor));
        _dismissQuickMemoPopup();
    });
    connect(popup, &QuickMemoPopup::dismissed, this, &CalendarWidget::_dismissQuickMemoPopup);
    popup->show();
    popup->raise();
    m_popup = popup;
}

void CalendarWidget::_dismissQuickMemoPopup() {
    if (!m_popup)
        return;
    QuickMemoPopup* popup = m_popup;
    m_popup = nullptr;
    popup->hide();
    popup->deleteLater();
}

QRect CalendarWidget::sheetGeometry() const {
    const int width = std::clamp(static_cast<int>(this->width() * 0.4), 340, 380);
    return {this->width() - width, 0, width, height()};
}

void CalendarWidget::openSideSheet(const QDate& day) {
    m_selected = day;
    m_sheetDay = day;
    rebuildGrid();
    m_sheetLayer->setGeometry(rect());
    m_sheetLayer->capture();
    m_sheet->setDate(day);
    _refreshSheet();
    const QRect target = sheetGeometry();
    m_sheet->setGeometry(target.translated(420, 0));
    m_sheet->show();
    m_sheet->raise();
    m_sheetSlide->stop();
    m_sheetSlide->setStartValue(target.topLeft() + QPoint(420, 0));
    m_sheetSlide->setEndValue(target.topLeft());
    m_sheetSlide->start();
}

void CalendarWidget::closeSideSheet() {
    if (!m_sheetDay)
        return;
    m_sheetDay.reset();
    m_sheetSlide->stop();
    m_sheet->hide();
    m_sheetLayer->hide();
}

bool CalendarWidget::handleBackRequest() {
    if (!m_sheetDay)
        return false;
    closeSideSheet();
    return true;
}

void CalendarWidget::_refreshSheet() {
    if (!m_sheetDay)
        return;
    std::vector<CalendarMemo> memos;
    if (auto it = m_memosByDay.find(keyOf(*m_sheetDay)); it != m_memosByDay.end())
        memos = it->second;
    m_sheet->setMemos(memos);
}

// ----- memos -----

void CalendarWidget::_rebuildMemosByDay() {
    m_memosByDay = CalendarDayContent::_expandMemos(m_memos->memosByStartKey());
    _refreshSheet();
    rebuildGrid();
}

void CalendarWidget::_addMemoForDay(const QDate& day, const QString& text, const QString& colour) {
    m_memos->addForDay(day, text, colour);
}

void CalendarWidget::_addMemoForRange(const QDate& start, const QDate& end, const QString& text,
                                      const QString& colour) {
    m_memos->addForRange(start, end, text, colour);
}

void CalendarWidget::_updateMemoById(const CalendarMemo& memo) {
    m_memos->update(memo);
}

void CalendarWidget::_deleteMemoById(const QString& id) {
    m_memos->remove(id.toStdString());
}

void CalendarWidget::_saveMemoWrapPref() {
    m_memoWrap = !m_memoWrap;
    m_grid->setMemoWrap(m_memoWrap);
    _retranslate();
    try {
        m_env.prefs().setBool(LocalScope::boxName(kMemoWrapPref), m_memoWrap);
    } catch (const std::exception&) {
        // The flag stays as toggled for this run.
    }
}

// ----- loads -----

void CalendarWidget::_loadMemos() {
    m_memos->reload();
}

void CalendarWidget::_loadHolidays() {
    m_days->load();
}

void CalendarWidget::_loadCustomHolidays(bool) {
    m_days->reloadCustomHolidays();
}

void CalendarWidget::_loadRecurringEvents() {
    m_days->reloadRecurringEvents();
}

// ----- dialogs -----

void CalendarWidget::_showRecurringDialog(const std::optional<RecurringEvent>& event) {
    if (m_dialogOpen)
        return;
    m_dialogOpen = true;
    QPointer<CalendarWidget> self(this);
    std::optional<RecurringEvent> editAgain;
    {
        RecurringEventDialog dialog(m_days->recurring(), m_env.time(), event, this);
        connect(&dialog, &RecurringEventDialog::changed, this, [this] { _loadRecurringEvents(); });
        dialog.exec();
        editAgain = dialog.eventToEdit();
    }
    if (!self)
        return;
    m_dialogOpen = false;
    if (editAgain)
        _showRecurringDialog(editAgain);
}

void CalendarWidget::_showAddCustomHolidayDialog() {
    CustomHolidayDialog dialog(m_days->holidays(), this);
    dialog.setCustomHolidays(m_days->customHolidays());
    connect(&dialog, &CustomHolidayDialog::changed, this, [this, &dialog] {
        m_days->reloadCustomHolidays();
        dialog.setCustomHolidays(m_days->customHolidays());
    });
    dialog.exec();
}

}  // namespace lumaplan
