#pragma once

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/records/todo.h"
#include "planner/planner_environment.h"
#include "state/pending_saves.h"

class QLabel;
class QSlider;
class QSplitter;
class QToolButton;
class QVariantAnimation;

namespace lumaplan {

class AuthProvider;
class DayTodosProvider;
class FloatingMessage;
class HomeBody;
class MemoPanelFrame;
class MonthHeader;
class SideRail;
class TodoPanel;

// What the page works with beyond the planner's stores. Every member may be left empty.
struct PlannerHomeHooks {
    // The signed-in user; the page reloads when it changes.
    AuthProvider* auth = nullptr;
    // A full synchronisation (the sync coordinator's syncAll), awaited before the data is loaded at
    // start and after a sign-in change.
    std::function<QCoro::Task<>()> syncAll;
    // Opens the settings window; given the present overlay mode.
    std::function<void(bool overlayMode)> openSettings;
    // Opens the share management page (the calendar's share button).
    std::function<void()> openSharePage;
};

// The planner's main screen: app bar, month header over the calendar area, the to-do panel of the
// selected day above the memo panel, the divider between them and the calendar, and the side rail
// when both panels are collapsed.
//
// The page owns the month on show and draws the selected day's to-dos from its DayTodosProvider, which
// loads and stores them and rolls the day over at midnight; the page hands the provider the user's
// gestures, starts it after the first frame and again when the signed-in user changes, and opens the
// weekly to-do dialog.
//
// The calendar, the memo pad and the quest panel are plugged in from outside (setCalendarArea,
// setMemoPanel, setQuestPanel); a calendar follows focusedDayChanged / selectedDayChanged and reports
// taps with selectDay(). UI thread only.
class PlannerHomePage : public QWidget {
    Q_OBJECT

public:
    using Hooks = PlannerHomeHooks;

    explicit PlannerHomePage(PlannerEnvironment environment = {}, Hooks hooks = {},
                             QWidget* parent = nullptr);
    ~PlannerHomePage() override;

    // Seams for the calendar, memo pad and quest panel (the page takes ownership).
    void setCalendarArea(QWidget* calendar);
    void setMemoPanel(QWidget* memoPad);
    void setQuestPanel(QWidget* questPanel);

    QDate selectedDay() const;
    QDate focusedDay() const { return m_focusedDay; }
    const std::vector<Todo>& todos() const;
    bool isLoading() const;
    DayTodosProvider& dayTodos() const { return *m_dayTodos; }
    double calendarPanelRatio() const { return m_ratio; }
    // The to-do card's share of the right panel's height (the splitter between it and the memo card);
    // the default halves it.
    double todoPanelShare() const { return m_todoShare; }
    static constexpr double kDefaultTodoShare = 0.5;
    bool isTodoCollapsed() const { return m_todoCollapsed; }
    bool isMemoCollapsed() const { return m_memoCollapsed; }
    bool clickThroughMode() const { return m_clickThrough; }
    bool overlayMode() const { return m_overlayMode; }
    // The overlay's background opacity (0.05 … 1.0) as the page paints it.
    double backgroundOpacity() const { return m_opacity; }
    bool hotKeyRegistered() const { return m_hotKeyRegistered; }
    const QImage& desktopSnapshot() const { return m_snapshot; }
    const QImage& overlayWallpaper() const { return m_wallpaper; }

    // The calendar's day-selected handler: the tapped day and the calendar's focused day.
    void selectDay(const QDate& day, const QDate& focused);
    // The focused day becomes the first of its month (previous / next month, a picked month).
    void setFocusedDay(const QDate& day);
    void showPreviousMonth();
    void showNextMonth();
    void goToToday();
    // Tab and Shift+Tab go through the page's controls in the order they appear on screen; done at
    // each show and by whoever adds panels to the page.
    void orderTabsAsShown();
    // The calendar's share handler.
    void openSharePage();

    // Steps of the page's life, public so that tests can drive them without waiting.
    void _initializeData();
    void _loadTodosByDate(const QDate& day);
    // The day-rollover watcher's tick (every 60 seconds).
    void _checkDayRollover();
    void _sortTodosByTime();
    void _onTodosChanged(std::vector<Todo> todos);
    void _toggleTodoCollapsed();
    void _toggleMemoCollapsed();
    void _setCalendarPanelRatio(double ratio, bool store);
    // Outside overlay mode only the flag and its preference change.
    void _setOverlayClickThrough(bool enabled);
    // Overlay mode (the app bar button, Control+Alt+O): the page drives the overlay mode controller,
    // paints the desktop snapshot or the wallpaper under a tint, and keeps the hit-test mask.
    void _setOverlayMode(bool enabled);
    void _loadOverlayWallpaper();
    void _scheduleDesktopSnapshotUpdate(int delayMs = 120);
    void _refreshDesktopSnapshot();
    void _scheduleHitTestMaskUpdate(int delayMs = 60);
    void _updateHitTestMaskNow();
    // What the controller calls on each press of Ctrl+Shift+C.
    void _onOverlayHotKey();
    // The opacity slider: a change paints at once and stores after 80 ms; the release stores at once.
    void _onOpacitySliderMoved(int position);
    void _onOpacitySliderReleased();
    // The hit-test mask as last computed (for tests): width, height, bytes.
    const std::vector<std::uint8_t>& lastHitTestMask() const { return m_lastMask; }
    QSize lastHitTestMaskSize() const { return m_lastMaskSize; }
    void _openWeeklyTodoDialog();
    void showFloatingMessage(const QString& text);

    QTimer& midnightTimer();
    TodoPanel* todoPanel() const { return m_todoPanel; }
    MemoPanelFrame* memoPanelFrame() const { return m_memoFrame; }
    QSplitter* rightSplitter() const { return m_split; }
    HomeBody* body() const { return m_body; }
    MonthHeader* monthHeader() const { return m_monthHeader; }
    SideRail* sideRail() const { return m_rail; }
    FloatingMessage* floatingMessage() const { return m_message; }
    QToolButton* profileButton() const { return m_profile; }
    QToolButton* overlayButton() const { return m_overlayButton; }
    QWidget* overlayActions() const { return m_overlayActions; }
    QLabel* clickThroughHint() const { return m_clickThroughHint; }
    QSlider* opacitySlider() const { return m_opacitySlider; }
    QLabel* opacityLabel() const { return m_opacityLabel; }
    QToolButton* clickThroughButton() const { return m_clickThroughButton; }
    QToolButton* exitOverlayButton() const { return m_exitOverlayButton; }
    QTimer& hitTestMaskTimer() { return m_maskTimer; }
    QTimer& desktopSnapshotTimer() { return m_snapshotTimer; }
    // The overlay look's animation (250 ms) runs to its end at once (tests, screenshots).
    void finishLookAnimation();

    // Today by the injected clock, as a calendar date.
    QDate today() const;

signals:
    void focusedDayChanged(const QDate& focusedDay);
    void selectedDayChanged(const QDate& selectedDay);
    // The day's to-dos were replaced (loaded, ticked, moved, sorted).
    void todosChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildAppBar();
    QCoro::Task<> _startAfterFirstFrame();
    QCoro::Task<> _onSignInChanged();
    QCoro::Task<> _syncThroughHook();
    void _loadLayoutPreferences();
    void _applyCollapseState();
    // Sizes the two cards of the right panel: the to-do card its share, but never less than it needs
    // for its least rows (TodoPanel::leastHeight) while the memo card keeps its header; a collapsed
    // card its header only.
    void _fitRightSplit();
    void _onRightSplitMoved();
    void _saveTodoPanelShare();
    void _showTodos();
    void retranslate();
    QWidget* buildOverlayActions(QWidget* bar);
    void _writeClickThroughPreference();
    void _updateOverlayChrome();
    void _startLookAnimation();
    void _applyLook(double progress);
    void _setOpacity(double opacity);
    void _dropSnapshot();

    PlannerEnvironment m_env;
    Hooks m_hooks;
    DayTodosProvider* m_dayTodos;

    QDate m_focusedDay;
    QDate m_shownDay;
    bool m_todoCollapsed = false;
    bool m_memoCollapsed = false;
    double m_ratio = 0.7;
    // A divider drag has moved the ratio and its end has not stored it yet.
    bool m_ratioUnsaved = false;
    PendingSaves::Registration m_pendingRatio;
    double m_todoShare = kDefaultTodoShare;
    // A splitter drag has moved the share and it is not stored yet (it is, a moment after the drag).
    bool m_shareUnsaved = false;
    PendingSaves::Registration m_pendingShare;
    QTimer m_shareTimer;
    bool m_overlayMode = false;
    bool m_clickThrough = false;
    double m_opacity = 1.0;
    std::optional<double> m_opacityBeforeClickThrough;
    bool m_hotKeyRegistered = false;
    QImage m_wallpaper;
    QString m_wallpaperPath;
    bool m_wallpaperLoading = false;
    QImage m_snapshot;
    bool m_snapshotRunning = false;
    bool m_maskQueued = false;
    bool m_maskRunning = false;
    // While the mask is rendered the page paints no backdrop: only what it shows counts.
    bool m_renderingMask = false;
    std::vector<std::uint8_t> m_lastMask;
    QSize m_lastMaskSize;
    QTimer m_maskTimer;
    QTimer m_opacityTimer;
    QTimer m_snapshotTimer;
    // The look the cards and the app bar animate from and to: overlay share 0 (normal) … 1 (overlay).
    struct Look {
        QColor card, border, appBar;
    };
    Look m_lookFrom;
    Look m_lookTo;
    Look m_lookNow;
    QVariantAnimation* m_lookAnimation = nullptr;
    bool m_started = false;
    std::optional<std::string> m_lastUserId;
    bool m_lastAnonymous = true;

    QToolButton* m_profile = nullptr;
    QToolButton* m_overlayButton = nullptr;
    QWidget* m_overlayActions = nullptr;
    QLabel* m_clickThroughHint = nullptr;
    QSlider* m_opacitySlider = nullptr;
    QLabel* m_opacityLabel = nullptr;
    QToolButton* m_clickThroughButton = nullptr;
    QToolButton* m_exitOverlayButton = nullptr;
    QWidget* m_appBar = nullptr;
    QLabel* m_appTitle = nullptr;
    MonthHeader* m_monthHeader;
    TodoPanel* m_todoPanel;
    MemoPanelFrame* m_memoFrame;
    QWidget* m_rightPanel;
    QSplitter* m_split;
    SideRail* m_rail;
    HomeBody* m_body;
    FloatingMessage* m_message;
};

}  // namespace lumaplan
