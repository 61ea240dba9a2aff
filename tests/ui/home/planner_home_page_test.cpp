#include "ui/app/planner_home_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QSlider>
#include <QToolButton>

#include "desktop/desktop_platform.h"
#include "desktop/overlay_control_service.h"
#include "planner/planner_fixture.h"
#include "planner/todo_service.h"
#include "planner/weekly_quest_local_store.h"
#include "state/pending_saves.h"
#include "support/fake_desktop_backend.h"
#include "ui/app/app_look.h"
#include "ui/app/home/home_body.h"
#include "ui/app/home/home_panels.h"
#include "ui/app/home/memo_panel_frame.h"
#include "ui/app/home/month_header.h"
#include "ui/app/home/side_rail.h"
#include "ui/app/home/todo_panel.h"
#include "ui/icon_ink.h"
#include "ui/quest/weekly_quest_panel.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/todo/todo_list.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/reorderable_list_view.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {
namespace {

class PlannerHomePageTest : public testing::PlannerFixture {
protected:
    std::unique_ptr<PlannerHomePage> makePage(int width = 1200, int height = 800) {
        auto page = std::make_unique<PlannerHomePage>(env());
        page->resize(width, height);
        page->show();
        QApplication::processEvents();
        page->_initializeData();
        return page;
    }

    // Resizes so that the body is exactly `bodyWidth` wide.
    void setBodyWidth(PlannerHomePage& page, int bodyWidth) {
        const int extra = page.width() - page.body()->width();
        page.resize(bodyWidth + extra, page.height());
        QApplication::processEvents();
        ASSERT_EQ(page.body()->width(), bodyWidth);
    }

    TodoService store{env()};
};

struct PageWidthCase {
    int bodyWidth;
    int calendar;
    int right;
};

TEST_F(PlannerHomePageTest, BodyWidthsGiveTheCalendarAndRightPanelTheirShare) {
    auto page = makePage();
    // (A body of 220 lies below the window's least width; HomeLayout's own table covers it.)
    for (const PageWidthCase c :
         {PageWidthCase{900, 420, 460}, PageWidthCase{620, 380, 220}, PageWidthCase{1520, 1040, 460}}) {
        SCOPED_TRACE(c.bodyWidth);
        setBodyWidth(*page, c.bodyWidth);
        EXPECT_EQ(page->body()->calendarFrame()->width(), c.calendar);
        EXPECT_EQ(page->body()->findChild<QWidget*>("rightPanel")->width(), c.right);
        EXPECT_EQ(page->body()->calendarFrame()->x(), 20);
    }
}

TEST_F(PlannerHomePageTest, CollapsingBothPanelsShowsTheRailAndReopeningRestoresTheRatio) {
    auto page = makePage();
    setBodyWidth(*page, 1520);
    page->_setCalendarPanelRatio(0.5, true);
    EXPECT_EQ(page->body()->calendarFrame()->width(), 750);

    page->todoPanel()->collapseButton()->click();
    EXPECT_FALSE(page->sideRail()->isVisible());
    EXPECT_FALSE(page->todoPanel()->body()->isVisible());
    page->memoPanelFrame()->collapseButton()->click();
    EXPECT_TRUE(page->sideRail()->isVisible());
    EXPECT_EQ(page->body()->calendarFrame()->width(), 1520 - 20 - 60);

    page->sideRail()->memoButton()->click();
    EXPECT_FALSE(page->sideRail()->isVisible());
    EXPECT_FALSE(page->isMemoCollapsed());
    EXPECT_TRUE(page->isTodoCollapsed());
    EXPECT_EQ(page->body()->calendarFrame()->width(), 750);
    // The ratio was stored under the account-scoped key.
    EXPECT_EQ(m_prefs.getDouble("pc_calendar_panel_ratio__guest"), 0.5);
}

// The program ending in the middle of a divider drag keeps where the divider was.
TEST_F(PlannerHomePageTest, ARatioBeingDraggedIsStoredWhenTheProgramEnds) {
    auto page = makePage();
    emit page->body()->ratioDragged(0.6);
    EXPECT_FALSE(m_prefs.containsKey("pc_calendar_panel_ratio__guest"));
    PendingSaves::instance().flushAll();
    EXPECT_EQ(m_prefs.getDouble("pc_calendar_panel_ratio__guest"), 0.6);
}

TEST_F(PlannerHomePageTest, StoredRatioIsReadAtStartAndClamped) {
    m_prefs.setDouble("pc_calendar_panel_ratio__guest", 0.2);
    auto page = makePage();
    EXPECT_DOUBLE_EQ(page->calendarPanelRatio(), 0.45);
}

TEST_F(PlannerHomePageTest, HeaderSwitchesAtAPanelWidthOf520) {
    auto page = makePage();
    TodoPanel* panel = page->todoPanel();
    setBodyWidth(*page, 2000);
    page->_setCalendarPanelRatio(0.6, false);  // right panel 792 wide
    QApplication::processEvents();
    ASSERT_GE(panel->width(), 520);
    EXPECT_TRUE(panel->isWideHeader());
    EXPECT_TRUE(panel->sortTextButton()->isVisible());
    EXPECT_FALSE(panel->sortIconButton()->isVisible());
    EXPECT_TRUE(panel->dateLabel()->isVisible());
    EXPECT_EQ(panel->dateLabel()->text(), "- 3/5 (Today)");

    setBodyWidth(*page, 900);  // right panel 460 wide
    ASSERT_LT(panel->width(), 520);
    EXPECT_FALSE(panel->isWideHeader());
    EXPECT_FALSE(panel->sortTextButton()->isVisible());
    EXPECT_TRUE(panel->sortIconButton()->isVisible());
    EXPECT_FALSE(panel->dateLabel()->isVisible());
}

TEST_F(PlannerHomePageTest, DateTextMarksOnlyToday) {
    const QDate today(2025, 3, 5);
    EXPECT_EQ(TodoPanel::dateText(today, today), "- 3/5 (Today)");
    EXPECT_EQ(TodoPanel::dateText(QDate(2025, 12, 25), today), "- 12/25");
}

TEST_F(PlannerHomePageTest, LoadsTheDayAndStoresTicksAndMoves) {
    store.addTodo("Run", {3}, DateTime::local(2025, 1, 1, 7, 0));
    m_clock.advanceMilliseconds(1);
    store.addTodo("Read", {3});
    auto page = makePage();
    ASSERT_EQ(page->todos().size(), 2u);
    EXPECT_FALSE(page->isLoading());
    EXPECT_FALSE(page->todoPanel()->showsLoading());

    // Tick the second, then move it to the top: both are stored for the day.
    TodoList* list = page->todoPanel()->todoList();
    list->_toggleTodoDoneById(page->todos()[1].id, true);
    list->_reorderTodos(1, 0);
    const auto stored = store.loadDailyTodosMerged(DateTime::local(2025, 3, 5));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].title, "Read");
    EXPECT_TRUE(stored[0].isDone);
    EXPECT_EQ(stored[1].title, "Run");
    EXPECT_FALSE(stored[1].isDone);
}

TEST_F(PlannerHomePageTest, SortByTimeStoresTheOrderAndSaysSo) {
    store.addTodo("Anytime", {3}, std::nullopt, std::string("아무때나"));
    m_clock.advanceMilliseconds(1);
    store.addTodo("Early", {3}, DateTime::local(2025, 1, 1, 6, 0));
    auto page = makePage();
    ASSERT_EQ(page->todos()[0].title, "Anytime");
    page->_sortTodosByTime();
    EXPECT_EQ(page->todos()[0].title, "Early");
    EXPECT_EQ(store.loadDailyTodosMerged(DateTime::local(2025, 3, 5))[0].title, "Early");
    EXPECT_TRUE(page->floatingMessage()->isVisible());
    EXPECT_EQ(page->floatingMessage()->text(), QString::fromUtf8("투두 정렬 완료!"));
    EXPECT_EQ(page->floatingMessage()->timer().interval(), 4000);
}

TEST_F(PlannerHomePageTest, DayRollsOverAtMidnightByTheClock) {
    m_clock.set(DateTime::local(2025, 3, 5, 23, 59, 30));
    store.addTodo("Thursday only", {4});
    auto page = makePage();
    EXPECT_TRUE(page->todos().empty());
    EXPECT_TRUE(page->midnightTimer().isActive());
    EXPECT_EQ(page->midnightTimer().interval(), 60000);

    page->_checkDayRollover();  // still Wednesday
    EXPECT_EQ(page->selectedDay(), QDate(2025, 3, 5));
    EXPECT_FALSE(m_prefs.containsKey("last_date__guest"));

    m_clock.set(DateTime::local(2025, 3, 6, 0, 0, 30));
    page->_checkDayRollover();
    EXPECT_EQ(page->selectedDay(), QDate(2025, 3, 6));
    ASSERT_EQ(page->todos().size(), 1u);
    EXPECT_EQ(page->todos()[0].title, "Thursday only");
    EXPECT_EQ(m_prefs.getString("last_date__guest"), "2025-3-6");
}

TEST_F(PlannerHomePageTest, TodosNoticeReloadsTheSelectedDay) {
    auto page = makePage();
    EXPECT_TRUE(page->todos().empty());
    store.addTodo("Added elsewhere", {3});
    topics();  // delivers the "todos" notice
    ASSERT_EQ(page->todos().size(), 1u);
    EXPECT_EQ(page->todos()[0].title, "Added elsewhere");
}

TEST_F(PlannerHomePageTest, MonthButtonsMoveTheFocusedMonth) {
    auto page = makePage();
    page->selectDay(QDate(2025, 1, 31), QDate(2025, 1, 31));
    page->showNextMonth();
    EXPECT_EQ(page->focusedDay(), QDate(2025, 2, 1));
    page->showPreviousMonth();
    page->showPreviousMonth();
    EXPECT_EQ(page->focusedDay(), QDate(2024, 12, 1));
    page->goToToday();
    EXPECT_EQ(page->focusedDay(), QDate(2025, 3, 5));
    EXPECT_EQ(page->selectedDay(), QDate(2025, 3, 5));
}

TEST_F(PlannerHomePageTest, ControlAltTOutsideOverlayOnlyTogglesAndStoresTheFlag) {
    auto page = makePage();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(page.get(), &press);
    EXPECT_TRUE(page->clickThroughMode());
    EXPECT_FALSE(page->overlayMode());
    EXPECT_EQ(m_prefs.getBool("pc_overlay_click_through__guest"), true);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
    QApplication::sendEvent(page.get(), &plain);
    EXPECT_TRUE(page->clickThroughMode());
}

// The page in overlay mode over a window system in memory.
class HomeOverlayTest : public PlannerHomePageTest {
protected:
    HomeOverlayTest() {
        OverlayControlService::resetForTests();
        auto backend = std::make_unique<FakeDesktopBackend>();
        fake = backend.get();
        DesktopPlatform::setBackend(std::move(backend));
    }
    ~HomeOverlayTest() override { OverlayControlService::resetForTests(); }

    FakeDesktopBackend* fake = nullptr;
};

// Without Ctrl+Shift+C there would be no way back from click-through: when another program holds the
// key, entering says so, and click-through is refused with its own message and never reaches the
// window.
TEST_F(HomeOverlayTest, ClickThroughIsRefusedWhileTheHotKeyIsNotRegistered) {
    fake->hotKeyTaken = true;
    auto page = makePage();
    page->_setOverlayMode(true);
    ASSERT_TRUE(page->overlayMode());
    EXPECT_FALSE(page->hotKeyRegistered());
    EXPECT_EQ(page->floatingMessage()->text(),
              QString::fromUtf8("Ctrl+Shift+C 단축키 등록 실패 (다른 앱과 충돌일 수 있어요)"));

    page->_setOverlayClickThrough(true);
    EXPECT_FALSE(page->clickThroughMode());
    EXPECT_FALSE(fake->state.clickThrough);
    EXPECT_EQ(page->floatingMessage()->text(),
              QString::fromUtf8("단축키 등록이 안돼 아이콘 클릭 모드를 켤 수 없어요."));

    page->_setOverlayMode(false);
    EXPECT_TRUE(fake->state.framed);
    EXPECT_FALSE(fake->state.clickThrough);
}

// Click-through caps the background at 0.55 so the desktop shows through, and gives back the
// opacity the user had when it ends; a lower opacity is left as it is. Ctrl+Shift+C toggles it.
TEST_F(HomeOverlayTest, ClickThroughCapsTheOpacityAndGivesItBack) {
    struct Case {
        double before;
        double during;
    };
    for (const Case c : {Case{0.9, 0.55}, Case{0.3, 0.3}}) {
        SCOPED_TRACE(c.before);
        OverlayControlService::setBackgroundOpacity(c.before);
        auto page = makePage();
        page->_setOverlayMode(true);
        ASSERT_TRUE(page->hotKeyRegistered());
        EXPECT_DOUBLE_EQ(page->backgroundOpacity(), c.before);

        fake->pressHotKey();
        EXPECT_TRUE(page->clickThroughMode());
        EXPECT_TRUE(fake->state.clickThrough);
        EXPECT_DOUBLE_EQ(page->backgroundOpacity(), c.during);
        EXPECT_DOUBLE_EQ(OverlayControlService::backgroundOpacity(), c.during);

        fake->pressHotKey();
        EXPECT_FALSE(page->clickThroughMode());
        EXPECT_FALSE(fake->state.clickThrough);
        EXPECT_DOUBLE_EQ(page->backgroundOpacity(), c.before);
        EXPECT_DOUBLE_EQ(OverlayControlService::backgroundOpacity(), c.before);
        page->_setOverlayMode(false);
    }
}

// The to-do card of the home page with its quest panel and memo pad, at the window sizes people use:
// at least five to-do rows and one quest on show whatever the size (the memo pad gives way first), the
// line between the cards moved by the user and found where it was at the next start, and a collapsed
// memo pad giving the to-do card the whole height.
class TodoPanelRoomTest : public PlannerHomePageTest {
protected:
    void SetUp() override {
        std::vector<Todo> todos;
        for (int i = 0; i < 8; ++i) {
            Todo t;
            t.id = "t" + std::to_string(i);
            t.title = "To-do " + std::to_string(i);
            todos.push_back(t);
        }
        store.saveDailyState(DateTime::local(2025, 3, 5), todos);
        std::vector<WeeklyQuest> quests;
        for (const char* title : {"Read", "Run", "Stretch"}) {
            WeeklyQuest quest;
            quest.id = title;
            quest.title = title;
            quest.targetPerWeek = 3;
            quests.push_back(quest);
        }
        WeeklyQuestLocalStore(env()).saveQuests(quests);
    }

    std::unique_ptr<PlannerHomePage> makeHome(QSize size) {
        auto page = std::make_unique<PlannerHomePage>(env());
        panels = HomePanels::install(*page, env());
        page->resize(size);
        page->show();
        QApplication::processEvents();
        page->_initializeData();
        QApplication::processEvents();
        return page;
    }

    static int todoRowsShown(PlannerHomePage& page) {
        QWidget* viewport = page.todoPanel()->todoList()->view()->viewport();
        return viewport->isVisible() ? viewport->height() / TodoList::rowHeight() : 0;
    }

    static QWidget* todoCard(PlannerHomePage& page) { return page.todoPanel()->parentWidget(); }

    HomePanels* panels = nullptr;
};

TEST_F(TodoPanelRoomTest, FiveRowsAndAQuestShowAtEverySizeAndTheMovedLineIsKept) {
    struct Case {
        QSize size;
        bool padLines;  // room left for the memo pad's lines, not its header only
    };
    for (const Case& c : {Case{QSize(1400, 900), true}, Case{QSize(900, 600), false}}) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        m_prefs.remove("pc_todo_panel_share__guest");
        auto page = makeHome(c.size);
        ASSERT_EQ(page->todos().size(), 8u);
        EXPECT_GE(todoRowsShown(*page), TodoPanel::kLeastRows);
        WeeklyQuestPanel* quests = panels->questPanel();
        ASSERT_NE(quests, nullptr);
        EXPECT_FALSE(quests->isSqueezed());
        EXPECT_TRUE(quests->findChild<QScrollArea*>()->isVisible());
        EXPECT_GE(quests->findChild<QScrollArea*>()->height(), quests->rowHeight());
        // The memo pad gives way first, down to its header.
        MemoPanelFrame* pad = page->memoPanelFrame();
        QWidget* memoCard = pad->parentWidget();
        EXPECT_TRUE(pad->titleLabel()->isVisible());
        EXPECT_EQ(pad->body()->isVisible(), c.padLines);
        EXPECT_GE(memoCard->height(), pad->headerHeight());
        EXPECT_LE(memoCard->geometry().bottom(), page->rightSplitter()->height());
        if (!c.padLines)
            continue;

        // The user gives the to-do card half of what the pad has beyond its least; the next start finds
        // the line there.
        QSplitter* split = page->rightSplitter();
        const QList<int> before = split->sizes();
        const int moved = (before[1] - pad->leastOpenHeight()) / 2;
        ASSERT_GT(moved, 10);
        split->setSizes({before[0] + moved, before[1] - moved});
        emit split->splitterMoved(split->sizes()[0] + split->handleWidth(), 1);
        const int dragged = todoCard(*page)->height();
        EXPECT_EQ(dragged, before[0] + moved);
        PendingSaves::instance().flushAll();
        EXPECT_TRUE(m_prefs.containsKey("pc_todo_panel_share__guest"));
        page.reset();
        auto again = makeHome(c.size);
        EXPECT_NEAR(todoCard(*again)->height(), dragged, 1);
        EXPECT_NEAR(again->todoPanelShare(), double(dragged) / (before[0] + before[1]), 0.01);

        // A collapsed memo pad leaves the to-do card all but its own header, and gives the line back
        // when it opens again.
        const int rowsOpen = todoRowsShown(*again);
        again->memoPanelFrame()->collapseButton()->click();
        QApplication::processEvents();
        const int total = again->rightSplitter()->height() - again->rightSplitter()->handleWidth();
        EXPECT_EQ(todoCard(*again)->height(), total - again->memoPanelFrame()->parentWidget()->height());
        EXPECT_LE(again->memoPanelFrame()->parentWidget()->height(),
                  again->memoPanelFrame()->headerHeight() + 4);
        EXPECT_GT(todoRowsShown(*again), rowsOpen);
        again->memoPanelFrame()->collapseButton()->click();
        QApplication::processEvents();
        EXPECT_NEAR(todoCard(*again)->height(), dragged, 1);
    }
}

// Whether the last hit-test mask takes the mouse all over a control: its middle and its four corners
// (a pixel in from each edge).
::testing::AssertionResult maskCovers(const PlannerHomePage& page, const QWidget* control) {
    const std::vector<std::uint8_t>& mask = page.lastHitTestMask();
    const QSize size = page.lastHitTestMaskSize();
    const QWidget* window = page.window();
    const QRect r = control->rect().adjusted(1, 1, -1, -1);
    for (const QPoint p : {r.center(), r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const QPoint at = control->mapTo(window, p);
        const int x = at.x() * size.width() / window->width();
        const int y = at.y() * size.height() / window->height();
        if (x < 0 || y < 0 || x >= size.width() || y >= size.height() ||
            mask[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)] != 1)
            return ::testing::AssertionFailure() << control->objectName().toStdString()
                                                 << " lets the mouse through at " << p.x() << "," << p.y();
    }
    return ::testing::AssertionSuccess();
}

// In overlay mode every control of the app bar and the month header takes the mouse, in both
// brightnesses and at the faintest and the fullest background (the app bar's own paint is below the
// alpha threshold at a low opacity, and a line icon or a slider is too thin at the mask's scale);
// the bare page around the cards still lets clicks through to the desktop.
TEST_F(HomeOverlayTest, TheMaskCoversEveryControlOfTheAppBarAndTheMonthHeader) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    for (const bool dark : {false, true}) {
        for (const double opacity : {0.05, 1.0}) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") + std::to_string(opacity));
            ThemeApplier::apply(*app, dark ? buildDarkTheme() : buildLightTheme());
            OverlayControlService::setBackgroundOpacity(opacity);
            auto page = makePage();
            page->_setOverlayMode(true);
            ASSERT_TRUE(page->overlayMode());
            page->finishLookAnimation();
            QApplication::processEvents();
            page->_updateHitTestMaskNow();
            ASSERT_FALSE(page->lastHitTestMask().empty());
            MonthHeader* header = page->monthHeader();
            for (const QWidget* control :
                 {static_cast<QWidget*>(page->profileButton()),
                  static_cast<QWidget*>(page->clickThroughButton()),
                  static_cast<QWidget*>(page->opacitySlider()),
                  static_cast<QWidget*>(page->exitOverlayButton()),
                  static_cast<QWidget*>(header->previousButton()),
                  static_cast<QWidget*>(header->todayButton()), static_cast<QWidget*>(header->title()),
                  static_cast<QWidget*>(header->nextButton())}) {
                ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
                EXPECT_TRUE(maskCovers(*page, control));
            }
            // The page's bottom-left corner, outside every card.
            EXPECT_EQ(page->lastHitTestMask()[std::size_t(page->lastHitTestMaskSize().height() - 1) *
                                              std::size_t(page->lastHitTestMaskSize().width())],
                      0);
            page->_setOverlayMode(false);
        }
    }
    ThemeApplier::apply(*app, buildLightTheme());
}

// A live switch of the theme (as the settings window asks for it) draws every icon of the app bar,
// the overlay's actions and the month header again in the new theme's colour at once: light to dark
// and back, never the old colour on the new background.
TEST_F(PlannerHomePageTest, AppBarAndMonthHeaderIconsFollowALiveThemeSwitchBothWays) {
    auto page = makePage();
    AppLook look(*page, ThemeMode::Light, {});
    look.setPrefs(UiPrefs{});
    MonthHeader* header = page->monthHeader();
    const std::vector<std::pair<const char*, std::function<QColor()>>> icons = {
        {"profile", [&] { return testing::inkOf(page->profileButton()); }},
        {"overlay", [&] { return testing::inkOf(page->overlayButton()); }},
        {"exit overlay", [&] { return testing::inkOf(page->exitOverlayButton()); }},
        {"click-through", [&] { return testing::inkOf(page->clickThroughButton()); }},
        {"opacity", [&] { return testing::inkOf(page->findChild<QLabel*>("opacityIcon")); }},
        {"previous month", [&] { return testing::inkOf(header->previousButton()); }},
        {"next month", [&] { return testing::inkOf(header->nextButton()); }},
    };
    QColor lightInk;
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark, ThemeMode::Light}) {
        look.setThemeMode(mode);
        SCOPED_TRACE(themeModeName(mode));
        const QColor expected = activeTheme().scheme.onSurface;
        if (mode == ThemeMode::Light)
            lightInk = expected;
        else
            ASSERT_FALSE(testing::sameInk(expected, lightInk));  // the switch changes the colour
        for (const auto& [name, ink] : icons)
            EXPECT_TRUE(testing::sameInk(ink(), expected)) << name << ": " << ink().name().toStdString()
                                                           << " instead of " << expected.name().toStdString();
    }
}

TEST_F(PlannerHomePageTest, FiveHundredLongTitlesKeepTheLayout) {
    std::vector<Todo> many;
    for (int i = 0; i < 500; ++i) {
        Todo t;
        t.id = std::to_string(i);
        t.title = std::string(300, 'x');
        many.push_back(t);
    }
    store.saveDailyState(DateTime::local(2025, 3, 5), many);
    auto page = makePage(900, 600);
    EXPECT_EQ(page->todos().size(), 500u);
    // The panel keeps its width; the list scrolls.
    EXPECT_LE(page->todoPanel()->width(), page->body()->findChild<QWidget*>("rightPanel")->width());
    EXPECT_TRUE(page->todoPanel()->todoList()->isVisible());
}

}  // namespace
}  // namespace lumaplan
