#include "ui/calendar/calendar_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "core/clock.h"
#include "core/log.h"
#include "core/lunar/lunar_month_cache.h"
#include "core/time_text.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "ui/calendar/calendar_colors.h"
#include "ui/calendar/custom_holiday_dialog.h"
#include "ui/calendar/month_grid.h"
#include "ui/calendar/quick_memo_popup.h"
#include "ui/calendar/recurring_event_dialog.h"
#include "ui/memo/memo_side_sheet.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

constexpr const char* kMemoWrapPref = "pc_calendar_memo_wrap";

QDate dateOf(const DateTime& value) {
    return QDate(value.year(), value.month(), value.day());
}

DateTime localMidnight(const QDate& day) {
    return DateTime::local(day.year(), day.month(), day.day());
}

std::string keyOf(const QDate& day) {
    return dateKey(day.year(), day.month(), day.day());
}

QToolButton* headerButton(IconKind icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(PaintedIcon::icon(icon, activeTheme().scheme.onSurfaceVariant, 22));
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

CalendarWidget::CalendarWidget(PlannerEnvironment environment, QWidget* parent)
    : QWidget(parent),
      m_env(environment),
      m_memoStore(environment),
      m_holidays(environment),
      m_recurring(environment),
      m_lunar(&LunarMonthCache::shared()),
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
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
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
    _bootstrap();
}

CalendarWidget::~CalendarWidget() {
    m_subscription.cancel();
    _dismissQuickMemoPopup();
}

void CalendarWidget::_bootstrap() {
    try {
        m_memoWrap = m_env.prefs().getBool(LocalScope::boxName(kMemoWrapPref)).value_or(false);
    } catch (const std::exception&) {
        m_memoWrap = false;
    }
    m_grid->setMemoWrap(m_memoWrap);
    m_subscription = m_env.notices().stream([this](const std::string& topic) { _onNotice(topic); });
    try {
        m_holidays.init();
    } catch (const std::exception& e) {
        logLine(std::string("[CalendarWidget] HolidayService.init failed: ") + e.what());
    }
    try {
        m_recurring.init();
    } catch (const std::exception& e) {
        logLine(std::string("[CalendarWidget] RecurringService.init failed: ") + e.what());
    }
    _loadMemos();
    _loadHolidays();
    _loadRecurringEvents();
    _retranslate();
}

void CalendarWidget::_onNotice(const std::string& topic) {
    if (topic == "holidays") {
        _loadCustomHolidays(true);
    } else if (topic == "recurring") {
        try {
            m_recurring.init();
        } catch (const std::exception& e) {
            logLine(std::string("[CalendarWidget] RecurringService.init failed: ") + e.what());
        }
        _loadRecurringEvents();
    } else if (topic == "memos") {
        _loadMemos();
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
    const ColorScheme& scheme = activeTheme().scheme;
    m_wrapButton->setIcon(
        PaintedIcon::icon(IconKind::WrapText, m_memoWrap ? scheme.primary : scheme.onSurfaceVariant, 22));
    for (auto [button, kind] :
         {std::pair{m_shareButton, IconKind::Group}, std::pair{m_holidayButton, IconKind::Add},
          std::pair{m_recurringButton, IconKind::Renew}})
        button->setIcon(PaintedIcon::icon(kind, scheme.onSurfaceVariant, 22));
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
    if (!m_occurrence)
        return {};
    return m_occurrence->_recurringEventsFor(localMidnight(day));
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
        if (auto it = m_holidayMap.find(key); it != m_holidayMap.end())
            cell.holidayName = it->second;
        cell.events = _recurringEventsFor(cell.date);
        if (auto it = m_memosByDay.find(key); it != m_memosByDay.end())
            cell.memos = it->second;
        cell.lunar = CalendarDayContent::lunarText(cell.date, *m_lunar);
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
    const CustomHoliday* found = nullptr;
    for (const CustomHoliday& holiday : m_customHolidays) {
        const DateTime local = holiday.date.toLocal();
        if (local.year() == day.year() && local.month() == day.month() && local.day() == day.day()) {
            found = &holiday;
            break;
        }
    }
    if (found == nullptr || found->title.empty())
        return;
    const QString stored = QString::fromStdString(found->title);
    const QString title = CalendarDayContent::holidayTitle(stored);
    ConfirmRequest request{tr("Delete holiday"), tr("Delete \"%1\"?").arg(title), tr("Cancel"), tr("Delete")};
    if (!m_confirm(this, request))
        return;
    try {
        m_holidays.removeHoliday(localMidnight(day));
    } catch (const std::exception& e) {
        logLine(std::string("[CalendarWidget] removeHoliday failed: ") + e.what());
        FloatingMessage::of(this)->showMessage(QStringLiteral("❌ ") + QString::fromUtf8(e.what()),
                                               FloatingMessage::kDurationMs, true);
        return;
    }
    _loadCustomHolidays(true);
    FloatingMessage::of(this)->showMessage(tr("\"%1\" deleted.").arg(title), FloatingMessage::kDurationMs,
                                           true);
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
    m_memosByDay = CalendarDayContent::_expandMemos(m_memosByStartKey);
    _refreshSheet();
    rebuildGrid();
}

void CalendarWidget::_saveMemos() {
    try {
        m_memoStore.saveByDate(m_memosByStartKey);
    } catch (const std::exception& e) {
        logLine(std::string("[CalendarWidget] memo save failed: ") + e.what());
        FloatingMessage::of(this)->showMessage(QStringLiteral("❌ ") + QString::fromUtf8(e.what()),
                                               FloatingMessage::kDurationMs, true);
    }
}

CalendarMemo CalendarWidget::_newMemo(const QString& text, const QString& colour) const {
    CalendarMemo memo;
    const DateTime now = m_env.time().now();
    memo.id = std::to_string(now.microsecondsSinceEpoch());
    memo.text = text.toStdString();
    memo.createdAt = now;
    memo.updatedAt = now;
    memo.color = colour.toStdString();
    memo.deleted = false;
    return memo;
}

void CalendarWidget::_appendMemo(const CalendarMemo& memo) {
    // Under the date key of its first day, after the memos already there.
    const std::string key = memo.dateKey.value_or(std::string());
    auto it = std::find_if(m_memosByStartKey.begin(), m_memosByStartKey.end(),
                           [&](const auto& entry) { return entry.first == key; });
    if (it == m_memosByStartKey.end())
        m_memosByStartKey.emplace_back(key, std::vector<CalendarMemo>{memo});
    else
        it->second.push_back(memo);
    _rebuildMemosByDay();
    _saveMemos();
}

void CalendarWidget::_addMemoForDay(const QDate& day, const QString& text, const QString& colour) {
    CalendarMemo memo = _newMemo(text, colour);
    memo.dateKey = keyOf(day);
    _appendMemo(memo);
}

void CalendarWidget::_addMemoForRange(const QDate& start, const QDate& end, const QString& text,
                                      const QString& colour) {
    CalendarMemo memo = _newMemo(text, colour);
    memo.dateKey = keyOf(std::min(start, end));
    memo.endDateKey = keyOf(std::max(start, end));
    _appendMemo(memo);
}

CalendarMemo* CalendarWidget::_findMemo(const std::string& id) {
    for (auto& [key, memos] : m_memosByStartKey)
        for (CalendarMemo& stored : memos)
            if (stored.id == id)
                return &stored;
    return nullptr;
}

void CalendarWidget::_updateMemoById(const CalendarMemo& memo) {
    CalendarMemo* stored = _findMemo(memo.id);
    if (!stored)
        return;
    *stored = memo;
    stored->updatedAt = m_env.time().now();
    _rebuildMemosByDay();
    _saveMemos();
}

void CalendarWidget::_deleteMemoById(const QString& id) {
    CalendarMemo* stored = _findMemo(id.toStdString());
    if (!stored)
        return;
    // The memo stays, marked deleted, so that the deletion travels with the next sync.
    *stored = stored->copyWith({.deleted = true, .updatedAt = m_env.time().now()});
    _rebuildMemosByDay();
    _saveMemos();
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
    try {
        m_memosByStartKey = m_memoStore.loadByDate();
    } catch (const std::exception& e) {
        logLine(std::string("[CalendarWidget] memo load failed: ") + e.what());
        return;
    }
    _rebuildMemosByDay();
}

void CalendarWidget::_loadHolidays() {
    logLine("🔄 _loadHolidays() start");
    m_fileHolidays.clear();
    m_holidayMap.clear();
    HolidayMap fromFile = m_data.loadIcsHolidays();
    if (!fromFile.empty()) {
        m_fileHolidays = std::move(fromFile);
        logLine("✅ ICS 휴일 로드 완료: " + std::to_string(m_fileHolidays.size()) + "건");
    }
    _loadCustomHolidays(false);
    m_holidayMap = CalendarDataService::mergeHolidays(m_fileHolidays, m_customHolidays);
    rebuildGrid();
    logLine("✅ HolidayService 동기화 완료 (ICS + 사용자 통합 " + std::to_string(m_holidayMap.size()) + "건)");
}

void CalendarWidget::_loadCustomHolidays(bool rebuild) {
    logLine("🔄 _loadCustomHolidays() start");
    try {
        m_holidays.init();
        m_customHolidays = m_holidays.loadCustomHolidays();
    } catch (const std::exception& e) {
        logLine(std::string("[CalendarWidget] custom holiday load failed: ") + e.what());
        return;
    }
    if (rebuild) {
        m_holidayMap = CalendarDataService::mergeHolidays(m_fileHolidays, m_customHolidays);
        rebuildGrid();
    }
    logLine("✅ 사용자 휴일 로드 완료: " + std::to_string(m_customHolidays.size()) + "건");
    for (const CustomHoliday& holiday : m_customHolidays)
        logLine(holiday.title + " " + toTimeText(holiday.date));
}

void CalendarWidget::_loadRecurringEvents() {
    try {
        m_recurringEvents = m_recurring.getEvents();
    } catch (const std::exception& e) {
        logLine(std::string("[CalendarWidget] recurring load failed: ") + e.what());
        return;
    }
    m_occurrence = std::make_unique<RecurringOccurrence>(m_recurringEvents, *m_lunar);
    rebuildGrid();
}

// ----- dialogs -----

void CalendarWidget::_showRecurringDialog(const std::optional<RecurringEvent>& event) {
    if (m_dialogOpen)
        return;
    m_dialogOpen = true;
    QPointer<CalendarWidget> self(this);
    std::optional<RecurringEvent> editAgain;
    {
        RecurringEventDialog dialog(m_recurring, m_env.time(), event, this);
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
    CustomHolidayDialog dialog(m_holidays, this);
    dialog.setCustomHolidays(m_customHolidays);
    connect(&dialog, &CustomHolidayDialog::changed, this, [this, &dialog] {
        _loadCustomHolidays(true);
        dialog.setCustomHolidays(m_customHolidays);
    });
    dialog.exec();
}

}  // namespace lumaplan
