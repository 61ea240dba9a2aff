#include "ui/app/planner_home_page.h"

#include <qcoro/qcorotimer.h>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <exception>
#include <tuple>

#include "core/log.h"
#include "desktop/overlay_control_service.h"
#include "state/auth_provider.h"
#include "state/day_todos_provider.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "ui/app/home/home_body.h"
#include "ui/app/home/memo_panel_frame.h"
#include "ui/app/home/month_header.h"
#include "ui/app/home/side_rail.h"
#include "ui/app/home/todo_panel.h"
#include "ui/l10n/app_localizations.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/todo/weekly_todo_dialog.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

namespace {

// The exception text is appended directly, so callers end what with their own separator.
void logFailure(const std::string& what, const std::exception& e) {
    logLine("[PlannerHomePage] " + what + e.what());
}

// The splitter between the to-do and the memo card, which tells its page once it has taken a new size
// (and divided it the way it does), so that the page can size the cards by its own rules.
class RightPanelSplitter : public QSplitter {
public:
    // resized is called after each of the splitter's own resizes; the page passes _fitRightSplit.
    RightPanelSplitter(std::function<void()> resized, QWidget* parent)
        : QSplitter(Qt::Vertical, parent), m_resized(std::move(resized)) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QSplitter::resizeEvent(event);
        // Runs after QSplitter has divided the new height, so the page's sizing replaces the
        // splitter's own division.
        m_resized();
    }

private:
    std::function<void()> m_resized;
};

// A frame with the card role, which the theme style sheet draws as a card.
QFrame* card(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty(ThemeStyleSheet::kRoleProperty, "card");
    return frame;
}

}  // namespace

PlannerHomePage::PlannerHomePage(PlannerEnvironment environment, Hooks hooks, QWidget* parent)
    : QWidget(parent),
      m_env(environment),
      m_hooks(std::move(hooks)),
      m_dayTodos(new DayTodosProvider(environment, this)) {
    setObjectName(QStringLiteral("plannerHomePage"));
    // The page holds the keyboard for its shortcuts when nothing else does; Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);

    // The focused day is the month shown by the header and the calendar, kept apart from the
    // selected day that the provider holds.
    const QDate now = today();
    m_focusedDay = now;

    // Month header and calendar area.
    m_monthHeader = new MonthHeader(this);
    m_monthHeader->setMonth(m_focusedDay);
    connect(m_monthHeader, &MonthHeader::previousMonthRequested, this, &PlannerHomePage::showPreviousMonth);
    connect(m_monthHeader, &MonthHeader::nextMonthRequested, this, &PlannerHomePage::showNextMonth);
    connect(m_monthHeader, &MonthHeader::todayRequested, this, &PlannerHomePage::goToToday);
    connect(m_monthHeader, &MonthHeader::titleClicked, this, [this] {
        // pickMonth gives an empty optional when the user cancels, and the month then stays as it
        // is.
        if (const auto picked = pickMonth(this, m_focusedDay))
            setFocusedDay(*picked);
    });

    // Right panel: the to-do card above the memo card.
    m_todoPanel = new TodoPanel;
    // m_shownDay tracks the day the to-do panel shows, so _showTodos resets the panel's day only
    // when the provider's day has moved.
    m_shownDay = selectedDay();
    m_todoPanel->setDay(m_shownDay, now);
    connect(m_todoPanel, &TodoPanel::collapseToggled, this, &PlannerHomePage::_toggleTodoCollapsed);
    connect(m_todoPanel, &TodoPanel::sortRequested, this, &PlannerHomePage::_sortTodosByTime);
    connect(m_todoPanel, &TodoPanel::weeklyRequested, this, &PlannerHomePage::_openWeeklyTodoDialog);
    connect(m_todoPanel, &TodoPanel::todosChanged, this, &PlannerHomePage::_onTodosChanged);
    m_memoFrame = new MemoPanelFrame;
    connect(m_memoFrame, &MemoPanelFrame::collapseToggled, this, &PlannerHomePage::_toggleMemoCollapsed);

    m_rightPanel = new QWidget;
    m_rightPanel->setObjectName(QStringLiteral("rightPanelContent"));
    auto* todoCard = card(m_rightPanel, QStringLiteral("todoCard"));
    auto* todoCardLayout = new QVBoxLayout(todoCard);
    todoCardLayout->setContentsMargins(0, 0, 0, 0);
    todoCardLayout->addWidget(m_todoPanel);
    auto* memoCard = card(m_rightPanel, QStringLiteral("memoCard"));
    auto* memoCardLayout = new QVBoxLayout(memoCard);
    memoCardLayout->setContentsMargins(0, 0, 0, 0);
    memoCardLayout->addWidget(m_memoFrame);
    // The user moves the line between the two cards; where it was is kept (as the to-do card's share).
    m_split = new RightPanelSplitter([this] { _fitRightSplit(); }, m_rightPanel);
    m_split->setObjectName(QStringLiteral("rightPanelSplitter"));
    // Dragging cannot collapse a card to zero height; collapsing goes through the cards' own
    // toggles.
    m_split->setChildrenCollapsible(false);
    // A 13 px handle: a 1 px line with 6 px on each side to grab.
    m_split->setHandleWidth(1 + 2 * 6);
    m_split->addWidget(todoCard);
    m_split->addWidget(memoCard);
    // Handle 1 is the one between the to-do card and the memo card.
    m_split->handle(1)->setObjectName(QStringLiteral("panelLine"));
    m_split->handle(1)->setCursor(Qt::SplitVCursor);
    auto* rightLayout = new QVBoxLayout(m_rightPanel);
    rightLayout->setContentsMargins(0, 0, 12, 12);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(m_split, 1);
    // Ignored vertical size policies let the cards take whatever heights _fitRightSplit sets,
    // without their size hints pushing back.
    todoCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    memoCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    connect(m_split, &QSplitter::splitterMoved, this, [this] { _onRightSplitMoved(); });
    // Each drag restarts the 400 ms single-shot timer, so the share is written once the handle
    // rests rather than on every move.
    m_shareTimer.setSingleShot(true);
    m_shareTimer.setInterval(400);
    connect(&m_shareTimer, &QTimer::timeout, this, [this] { _saveTodoPanelShare(); });
    // Registered with PendingSaves so that a share still waiting on the timer is written anyway.
    m_pendingShare = PendingSaves::instance().add([this] {
        if (m_shareUnsaved)
            _saveTodoPanelShare();
    });

    m_rail = new SideRail;
    connect(m_rail, &SideRail::openTodoRequested, this, &PlannerHomePage::_toggleTodoCollapsed);
    connect(m_rail, &SideRail::openMemoRequested, this, &PlannerHomePage::_toggleMemoCollapsed);

    m_body = new HomeBody(m_rightPanel, m_rail, this);
    connect(m_body, &HomeBody::ratioDragged, this, [this](double ratio) {
        // During a drag only the in-memory ratio changes and is marked unsaved; it is stored when
        // the drag finishes.
        m_ratio = ratio;
        m_ratioUnsaved = true;
        _scheduleHitTestMaskUpdate();
    });
    // A drag cut short by the end of the program still keeps where the divider was.
    m_pendingRatio = PendingSaves::instance().add([this] {
        if (m_ratioUnsaved)
            _setCalendarPanelRatio(m_ratio, true);
    });
    connect(m_body, &HomeBody::ratioDragFinished, this, [this] { _setCalendarPanelRatio(m_ratio, true); });

    // A placeholder card, shown until setCalendarArea supplies a calendar.
    auto* calendarCard = card(m_body->calendarFrame(), QStringLiteral("calendarCard"));
    calendarCard->setMinimumSize(0, 0);
    m_body->calendarFrame()->layout()->addWidget(calendarCard);
    // The month header spans the calendar area below it, so that its title sits over the grid's middle.
    m_body->calendarFrame()->installEventFilter(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 0, 8, 8);
    root->setSpacing(0);
    root->addWidget(buildAppBar());
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(int(HomeLayout::kLeftSpace), 0, 0, 4);
    m_monthHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    headerRow->addWidget(m_monthHeader, 1);
    headerRow->addStretch(0);
    root->addLayout(headerRow);
    root->addWidget(m_body, 1);

    m_message = new FloatingMessage(this);

    // Overlay mode: timers, the look's animation, and the controller's hot key.
    m_maskTimer.setSingleShot(true);
    // Mask updates are coalesced: a timeout does nothing while an update is already queued or
    // while the page is hidden.
    connect(&m_maskTimer, &QTimer::timeout, this, [this] {
        if (m_maskQueued || !isVisible())
            return;
        // After the next frame, so that the mask shows what is on screen.
        m_maskQueued = true;
        QTimer::singleShot(0, this, [this] {
            // The flag is cleared before the update so that a later timeout can queue the next
            // one.
            m_maskQueued = false;
            _updateHitTestMaskNow();
        });
    });
    m_opacityTimer.setSingleShot(true);
    m_opacityTimer.setInterval(80);
    connect(&m_opacityTimer, &QTimer::timeout, this,
            [this] { OverlayControlService::setBackgroundOpacity(m_opacity); });
    m_snapshotTimer.setSingleShot(true);
    // The snapshot is refreshed only while the page is visible.
    connect(&m_snapshotTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            _refreshDesktopSnapshot();
    });
    // The look animation runs from 0 to 1 over 250 ms, and each value goes to _applyLook.
    m_lookAnimation = new QVariantAnimation(this);
    m_lookAnimation->setDuration(250);
    m_lookAnimation->setStartValue(0.0);
    m_lookAnimation->setEndValue(1.0);
    connect(m_lookAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _applyLook(value.toDouble()); });
    OverlayControlService::init();
    QPointer<PlannerHomePage> self(this);
    // The callback holds a QPointer, so a key press after the page is destroyed does nothing; the
    // destructor also clears the callback.
    OverlayControlService::setOnOverlayHotKey([self] {
        if (self)
            self->_onOverlayHotKey();
    });

    // Preferences load before the collapse state is applied, so the body starts with the stored
    // ratio and share.
    _loadLayoutPreferences();
    _applyCollapseState();

    // Sign-in changes and change notices.
    if (m_hooks.auth) {
        // The current user is recorded so that _onSignInChanged can ignore notices that leave the
        // user id and anonymity unchanged.
        if (const auto& user = m_hooks.auth->user()) {
            m_lastUserId = user->uid;
            m_lastAnonymous = user->isAnonymous;
        }
        connect(m_hooks.auth, &AuthProvider::changed, this, [this] { _onSignInChanged(); });
    }
    connect(m_dayTodos, &DayTodosProvider::changed, this, &PlannerHomePage::_showTodos);
    // Provider failures appear as floating messages.
    connect(m_dayTodos, &DayTodosProvider::failed, this, &PlannerHomePage::showFloatingMessage);
    // The provider moves to a new day by itself at start and at midnight.
    connect(m_dayTodos, &DayTodosProvider::selectedDayChanged, this, &PlannerHomePage::selectedDayChanged);

    // Desktop shortcuts: today, and a new (weekly) to-do. A new memo on the selected day comes with
    // the calendar (HomePanels).
    auto* today = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(today, &QShortcut::activated, this, &PlannerHomePage::goToToday);
    auto* newTodo = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this);
    connect(newTodo, &QShortcut::activated, this, &PlannerHomePage::_openWeeklyTodoDialog);

    retranslate();
    _updateOverlayChrome();
    // The current look starts equal to its target, so the page does not animate towards it on the
    // first show.
    m_lookNow = m_lookTo;
}

PlannerHomePage::~PlannerHomePage() {
    // Clears the hot key callback so the service keeps no callback into this page.
    OverlayControlService::setOnOverlayHotKey({});
}

QWidget* PlannerHomePage::buildAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    m_profile = new QToolButton(bar);
    m_profile->setObjectName(QStringLiteral("profileButton"));
    ThemedIcon::set(m_profile, IconKind::Account, IconRole::OnSurface, 22);
    m_profile->setIconSize(QSize(22, 22));
    m_profile->setToolTip(QStringLiteral("프로필 / 설정"));
    m_profile->setCursor(Qt::PointingHandCursor);
    connect(m_profile, &QToolButton::clicked, this, [this] {
        if (m_hooks.openSettings)
            m_hooks.openSettings(m_overlayMode);
    });
    m_appTitle = new QLabel(AppLocalizations::appTitle(), bar);
    m_appTitle->setObjectName(QStringLiteral("appBarTitle"));
    m_appTitle->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    m_appTitle->setAlignment(Qt::AlignCenter);
    m_overlayButton = new QToolButton(bar);
    m_overlayButton->setObjectName(QStringLiteral("overlayButton"));
    ThemedIcon::set(m_overlayButton, IconKind::Layers, IconRole::OnSurface, 22);
    m_overlayButton->setIconSize(QSize(22, 22));
    m_overlayButton->setCursor(Qt::PointingHandCursor);
    connect(m_overlayButton, &QToolButton::clicked, this, [this] { _setOverlayMode(true); });
    m_overlayActions = buildOverlayActions(bar);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->addWidget(m_profile);
    // The title stays centred between equal sides.
    auto* left = new QWidget(bar);
    auto* right = new QWidget(bar);
    auto* leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addStretch(1);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addStretch(1);
    rightLayout->addWidget(m_overlayActions);
    rightLayout->addWidget(m_overlayButton);
    layout->addWidget(left, 1);
    layout->addWidget(m_appTitle, 0);
    layout->addWidget(right, 1);
    m_appBar = bar;
    return bar;
}

QDate PlannerHomePage::today() const {
    return m_dayTodos->today();
}

QDate PlannerHomePage::selectedDay() const {
    return m_dayTodos->selectedDay();
}

const std::vector<Todo>& PlannerHomePage::todos() const {
    return m_dayTodos->todos();
}

bool PlannerHomePage::isLoading() const {
    return m_dayTodos->isLoading();
}

// Exposes the provider's rollover timer, which moves the selected day at midnight.
QTimer& PlannerHomePage::midnightTimer() {
    return m_dayTodos->rolloverTimer();
}

void PlannerHomePage::setCalendarArea(QWidget* calendar) {
    // The placeholder card is hidden while a calendar is set, and shown again when nullptr is
    // passed.
    if (auto* placeholder = m_body->calendarFrame()->findChild<QFrame*>(QStringLiteral("calendarCard")))
        placeholder->setVisible(calendar == nullptr);
    m_body->setCalendarArea(calendar);
}

void PlannerHomePage::setMemoPanel(QWidget* memoPad) {
    m_memoFrame->setMemoPanel(memoPad);
}

void PlannerHomePage::setQuestPanel(QWidget* questPanel) {
    m_todoPanel->setQuestPanel(questPanel);
    // The to-do card's least height now counts a quest too.
    _fitRightSplit();
}

// day is required. An invalid focused day keeps the current month, and focusedDayChanged fires
// only when the year or month differs, so focusing another day of the same month emits nothing.
void PlannerHomePage::selectDay(const QDate& day, const QDate& focused) {
    if (!day.isValid())
        return;
    const bool monthChanged = focused.isValid() && (focused.year() != m_focusedDay.year() ||
                                                    focused.month() != m_focusedDay.month());
    if (focused.isValid())
        m_focusedDay = focused;
    m_monthHeader->setMonth(m_focusedDay);
    m_dayTodos->selectDay(day);
    emit selectedDayChanged(day);
    if (monthChanged)
        emit focusedDayChanged(m_focusedDay);
}

void PlannerHomePage::setFocusedDay(const QDate& day) {
    if (!day.isValid())
        return;
    // Normalised to the 1st of the month, so that the month steps below land exactly one month
    // away.
    m_focusedDay = QDate(day.year(), day.month(), 1);
    m_monthHeader->setMonth(m_focusedDay);
    emit focusedDayChanged(m_focusedDay);
}

void PlannerHomePage::showPreviousMonth() {
    // Starting from the 1st keeps addMonths exact; a 31st could otherwise be clamped to a shorter
    // month's last day.
    setFocusedDay(QDate(m_focusedDay.year(), m_focusedDay.month(), 1).addMonths(-1));
}

void PlannerHomePage::showNextMonth() {
    setFocusedDay(QDate(m_focusedDay.year(), m_focusedDay.month(), 1).addMonths(1));
}

void PlannerHomePage::goToToday() {
    const QDate now = today();
    // Unlike setFocusedDay, this keeps today's date here rather than the 1st.
    m_focusedDay = now;
    m_monthHeader->setMonth(now);
    m_dayTodos->selectDay(now);
    // Both signals fire every time, even when the page is already on today.
    emit focusedDayChanged(m_focusedDay);
    emit selectedDayChanged(now);
}

void PlannerHomePage::openSharePage() {
    if (m_hooks.openSharePage)
        m_hooks.openSharePage();
}

// Rebuilds the Tab chain from the on-screen positions of every child that takes Tab focus,
// skipping children that hand their focus to a proxy and children that are windows.
void PlannerHomePage::orderTabsAsShown() {
    const std::pair<QWidget*, int> regions[] = {
        {m_body->calendarFrame(), 1}, {m_todoPanel, 2}, {m_memoFrame, 3}, {m_rail, 4}};
    // The first listed region that contains the widget wins; anything outside all four regions is
    // region 0 and comes first.
    const auto regionOf = [&regions](const QWidget* widget) {
        for (const auto& [area, index] : regions)
            if (area && area->isAncestorOf(widget))
                return index;
        return 0;  // the bar at the top
    };
    struct Stop {
        QWidget* widget;
        int region;
        QPoint at;
    };
    std::vector<Stop> stops;
    for (QWidget* widget : findChildren<QWidget*>())
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && !widget->isWindow())
            stops.push_back({widget, regionOf(widget), widget->mapTo(this, QPoint(0, 0))});
    // Region by region (the top bar, the calendar, the to-do panel, the memo pad, the side rail), and
    // in each as the eye reads it: row by row, then left to right; creation order where they tie.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        // Dividing y by 8 groups tops that fall in the same 8 px band into one row: tops at 100
        // and 105 both give 12 and are ordered by x, while 100 and 110 give 12 and 13.
        return std::tuple(a.region, a.at.y() / 8, a.at.x()) < std::tuple(b.region, b.at.y() / 8, b.at.x());
    });
    // Links each stop to the next one; with fewer than two stops nothing changes.
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1].widget, stops[i].widget);
}

void PlannerHomePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Moves and resizes of the window redo the hit-test mask and, in overlay mode, the snapshot.
    if (QWidget* top = window(); top != this)
        top->installEventFilter(this);
    // Once laid out, Tab follows the screen.
    QTimer::singleShot(0, this, [this] { orderTabsAsShown(); });
    // Takes focus so the page's Ctrl+Alt keys and shortcuts work as soon as it is shown.
    setFocus(Qt::OtherFocusReason);
    // Start-up runs only on the first show; later shows only redo the tab order and focus.
    if (m_started)
        return;
    m_started = true;
    // After the first frame: 300 ms, then sync, then the data.
    QTimer::singleShot(300, this, [this] { _startAfterFirstFrame(); });
}

// A failed sync is logged; the page goes on with the local data.
QCoro::Task<> PlannerHomePage::_syncThroughHook() {
    if (!m_hooks.syncAll)
        co_return;
    // The hook is copied before the await, so the coroutine keeps its own callable for the length
    // of the sync.
    const auto syncAll = m_hooks.syncAll;
    try {
        co_await syncAll();
    } catch (const std::exception& e) {
        logLine(std::string("[PlannerHomePage] sync failed: ") + e.what());
    }
}

QCoro::Task<> PlannerHomePage::_startAfterFirstFrame() {
    QPointer<PlannerHomePage> self(this);
    co_await _syncThroughHook();
    // Each await may outlive the page; the QPointer stops the remaining steps once the page is
    // destroyed.
    if (!self)
        co_return;
    _initializeData();
    // A further 200 ms after initialisation before today's to-dos are selected.
    co_await QCoro::sleepFor(std::chrono::milliseconds(200));
    if (!self)
        co_return;
    _loadTodosByDate(today());
}

QCoro::Task<> PlannerHomePage::_onSignInChanged() {
    QPointer<PlannerHomePage> self(this);
    std::optional<std::string> id;
    bool anonymous = true;
    if (m_hooks.auth && m_hooks.auth->user()) {
        id = m_hooks.auth->user()->uid;
        anonymous = m_hooks.auth->user()->isAnonymous;
    }
    // Only a real change of user id or anonymity triggers a resync; no user counts as anonymous
    // with no id.
    if (id == m_lastUserId && anonymous == m_lastAnonymous)
        co_return;
    m_lastUserId = id;
    m_lastAnonymous = anonymous;
    co_await _syncThroughHook();
    if (!self)
        co_return;
    _initializeData();
}

void PlannerHomePage::_initializeData() {
    m_dayTodos->initialize();
}

void PlannerHomePage::_loadTodosByDate(const QDate& day) {
    m_dayTodos->selectDay(day);
}

void PlannerHomePage::_showTodos() {
    const QDate day = selectedDay();
    // The panel's day is reset only when the day moved, so a change to the data alone leaves it as
    // it is.
    if (day != m_shownDay) {
        m_shownDay = day;
        m_todoPanel->setDay(day, today());
    }
    m_todoPanel->setTodos(m_dayTodos->todos());
    m_todoPanel->setLoading(m_dayTodos->isLoading());
    emit todosChanged();
}

void PlannerHomePage::_checkDayRollover() {
    m_dayTodos->checkDayRollover();
}

void PlannerHomePage::_onTodosChanged(std::vector<Todo> todos) {
    // Edits made in the panel go to the provider, whose changed signal comes back here through
    // _showTodos.
    m_dayTodos->replaceTodos(std::move(todos));
}

void PlannerHomePage::_sortTodosByTime() {
    // A message appears only when sortByTime returns true.
    if (m_dayTodos->sortByTime())
        showFloatingMessage(QStringLiteral("투두 정렬 완료!"));
}

void PlannerHomePage::_toggleTodoCollapsed() {
    m_todoCollapsed = !m_todoCollapsed;
    _applyCollapseState();
    // Collapsing changes what is on screen, so the hit-test mask is redone.
    _scheduleHitTestMaskUpdate();
}

void PlannerHomePage::_toggleMemoCollapsed() {
    m_memoCollapsed = !m_memoCollapsed;
    _applyCollapseState();
    _scheduleHitTestMaskUpdate();
}

void PlannerHomePage::_applyCollapseState() {
    m_todoPanel->setCollapsed(m_todoCollapsed);
    m_memoFrame->setCollapsed(m_memoCollapsed);
    m_body->setState(m_ratio, m_todoCollapsed, m_memoCollapsed);
    _fitRightSplit();
}

void PlannerHomePage::_fitRightSplit() {
    QWidget* todoCard = m_todoPanel->parentWidget();
    QWidget* memoCard = m_memoFrame->parentWidget();
    // The space for the two cards is the splitter's height minus its handle; chrome below is a
    // card's height minus its contents rect.
    const int total = m_split->height() - m_split->handleWidth();
    // A card's frame around its panel.
    const auto chrome = [](QWidget* card) { return card->height() - card->contentsRect().height(); };
    const int memoHeader = m_memoFrame->headerHeight() + chrome(memoCard);
    // The open panel takes the height; a collapsed one keeps only its header.
    if (m_todoCollapsed || m_memoCollapsed) {
        // Example: with a total of 600, the memo collapsed and a memo header of 40, the memo card
        // is fixed at 40 and the sizes become 560 and 40.
        QWidget* folded = m_todoCollapsed ? todoCard : memoCard;
        QWidget* open = m_todoCollapsed ? memoCard : todoCard;
        const int header = m_todoCollapsed ? m_todoPanel->leastHeight() + chrome(todoCard) : memoHeader;
        m_memoFrame->setSqueezed(false);
        folded->setFixedHeight(header);
        open->setMinimumHeight(0);
        open->setMaximumHeight(QWIDGETSIZE_MAX);
        if (total > 0)
            m_split->setSizes(m_todoCollapsed ? QList<int>{header, std::max(0, total - header)}
                                              : QList<int>{std::max(0, total - header), header});
        return;
    }
    // The to-do card gets at least what its least rows need while the memo card keeps its header.
    const int todoLeast =
        std::max(0, std::min(m_todoPanel->leastHeight() + chrome(todoCard), total - memoHeader));
    todoCard->setMinimumHeight(todoLeast);
    todoCard->setMaximumHeight(QWIDGETSIZE_MAX);
    // The memo card's minimum is its header, reduced when the to-do minimum leaves less than that.
    memoCard->setMinimumHeight(std::max(0, std::min(memoHeader, total - todoLeast)));
    memoCard->setMaximumHeight(QWIDGETSIZE_MAX);
    if (total <= 0)
        return;
    int todo =
        std::clamp(int(std::lround(total * m_todoShare)), todoLeast, std::max(todoLeast, total - memoHeader));
    // Too little room for the pad's lines: its header only, and the to-do card takes the rest.
    const bool squeezed = total - todo < m_memoFrame->leastOpenHeight() + chrome(memoCard);
    // Continuing the example: if the memo's least open height plus chrome is 320, 600 - 300 = 300
    // is too little, so the memo keeps only its 40 px header and the to-do card takes 560.
    if (squeezed)
        todo = std::max(todoLeast, total - memoHeader);
    m_memoFrame->setSqueezed(squeezed);
    m_split->setSizes({todo, std::max(0, total - todo)});
}

void PlannerHomePage::_onRightSplitMoved() {
    const QList<int> sizes = m_split->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // With either card collapsed, a move is not taken as a new share, so the stored share survives
    // the collapse.
    if (total <= 0 || m_todoCollapsed || m_memoCollapsed)
        return;
    // The share is the to-do card's fraction of the total: 300 of 600 gives 0.5.
    m_todoShare = std::clamp(double(sizes.value(0)) / total, 0.0, 1.0);
    QWidget* memoCard = m_memoFrame->parentWidget();
    // The same squeeze test as in _fitRightSplit, applied to the moved sizes.
    m_memoFrame->setSqueezed(sizes.value(1) < m_memoFrame->leastOpenHeight() + memoCard->height() -
                                                  memoCard->contentsRect().height());
    m_shareUnsaved = true;
    m_shareTimer.start();
}

void PlannerHomePage::_saveTodoPanelShare() {
    // Stopping the timer here means a PendingSaves flush and a timed save do not both write.
    m_shareTimer.stop();
    m_shareUnsaved = false;
    try {
        m_env.prefs().setDouble(LocalScope::boxName(LocalScope::kTodoPanelShare), m_todoShare);
    } catch (const std::exception&) {
        // Preference writes of the page fail silently.
    }
}

void PlannerHomePage::_setCalendarPanelRatio(double ratio, bool store) {
    // Every ratio, live or stored, passes through HomeLayout::clampRatio.
    m_ratio = HomeLayout::clampRatio(ratio);
    m_body->setState(m_ratio, m_todoCollapsed, m_memoCollapsed);
    // With store false only the layout changes, and an unsaved drag stays marked as unsaved.
    if (!store)
        return;
    m_ratioUnsaved = false;
    try {
        m_env.prefs().setDouble(LocalScope::boxName(LocalScope::kCalendarPanelRatio), m_ratio);
    } catch (const std::exception&) {
        // Preference writes of the page fail silently.
    }
}

void PlannerHomePage::_loadLayoutPreferences() {
    try {
        if (const auto ratio = m_env.prefs().getDouble(LocalScope::boxName(LocalScope::kCalendarPanelRatio)))
            m_ratio = HomeLayout::clampRatio(*ratio);
    } catch (const std::exception&) {
        // An unreadable value leaves the default.
    }
    try {
        if (const auto share = m_env.prefs().getDouble(LocalScope::boxName(LocalScope::kTodoPanelShare)))
            m_todoShare = std::isfinite(*share) ? std::clamp(*share, 0.0, 1.0) : kDefaultTodoShare;
    } catch (const std::exception&) {
        // An unreadable value leaves the default.
    }
    try {
        // A missing value means click-through is off.
        m_clickThrough =
            m_env.prefs().getBool(LocalScope::boxName(LocalScope::kOverlayClickThrough)).value_or(false);
    } catch (const std::exception&) {
        m_clickThrough = false;
    }
}

void PlannerHomePage::_openWeeklyTodoDialog() {
    QPointer<PlannerHomePage> self(this);
    // The dialog's callback reloads the provider only while the page exists.
    WeeklyTodoDialog dialog(
        m_env,
        [self] {
            if (self)
                self->m_dayTodos->reload();
        },
        this);
    try {
        // exec blocks in a nested event loop until the dialog closes.
        dialog.exec();
    } catch (const std::exception& e) {
        logFailure("weekly to-do dialog failed: ", e);
        showFloatingMessage(QStringLiteral("주간 투두 저장 실패: ") + QString::fromUtf8(e.what()));
    }
    // Only the result text "added" brings the confirmation message.
    const bool added = dialog.resultText() == QStringLiteral("added");
    // The reload runs 150 ms after the dialog closes, whatever the result; the timer is bound to
    // this page, so it is dropped if the page is destroyed first.
    QTimer::singleShot(150, this, [this, added] {
        m_dayTodos->reload();
        if (added)
            showFloatingMessage(tr("Weekly to-do added."));
    });
}

void PlannerHomePage::showFloatingMessage(const QString& text) {
    m_message->showMessage(text);
}

bool PlannerHomePage::eventFilter(QObject* watched, QEvent* event) {
    // A move or resize of the top-level window redoes the hit-test mask after 60 ms and, in
    // overlay mode, the desktop snapshot after 120 ms.
    if (watched == window() && watched != this &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        _scheduleHitTestMaskUpdate(60);
        if (m_overlayMode)
            _scheduleDesktopSnapshotUpdate(120);
    }
    if (watched == m_body->calendarFrame() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // Only a maximum: the header never holds the window wider than it is.
        QWidget* frame = m_body->calendarFrame();
        // A visible calendar frame caps the header at its width, at least 1 px; a hidden frame
        // lifts the cap.
        m_monthHeader->setMaximumWidth(frame->isVisible() ? std::max(frame->width(), 1) : QWIDGETSIZE_MAX);
    }
    // Events are always passed on; this filter only observes them.
    return QWidget::eventFilter(watched, event);
}

void PlannerHomePage::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl+Alt+T toggles click-through and Ctrl+Alt+O toggles overlay mode; other keys go on to
    // QWidget.
    if ((mods & Qt::ControlModifier) && (mods & Qt::AltModifier)) {
        if (event->key() == Qt::Key_T) {
            _setOverlayClickThrough(!m_clickThrough);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_O) {
            _setOverlayMode(!m_overlayMode);
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void PlannerHomePage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange && m_overlayMode)
        _updateOverlayChrome();  // the overlay look takes the new theme's colours
    QWidget::changeEvent(event);
}

void PlannerHomePage::retranslate() {
    // Only the app bar's title is set again here.
    m_appTitle->setText(AppLocalizations::appTitle());
}

}  // namespace lumaplan
