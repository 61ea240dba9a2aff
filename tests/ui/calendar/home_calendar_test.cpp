// The calendar, quest panel and memo pad as the home page holds them: the month header and the
// calendar move together, and a day picked on the calendar reaches the to-do panel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include "planner/calendar_memo_store.h"
#include "planner/planner_fixture.h"
#include "planner/storage_service.h"
#include "planner/todo_service.h"
#include "state/calendar_memos_provider.h"
#include "state/month_view_model.h"
#include "state/todo_quest_provider.h"
#include "ui/app/home/home_body.h"
#include "ui/app/home/home_panels.h"
#include "ui/app/home/memo_panel_frame.h"
#include "ui/app/home/month_header.h"
#include "ui/app/home/todo_panel.h"
#include "ui/app/planner_home_page.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/calendar/month_grid.h"
#include "ui/memo/memo_pad.h"
#include "ui/memo/memo_pad_codec.h"
#include "ui/quest/quest_row.h"
#include "ui/quest/weekly_quest_panel.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/todo/todo_list.h"

namespace lumaplan {
namespace {

// Wednesday 2025-03-05 10:00.
class HomeCalendarTest : public testing::PlannerFixture {
protected:
    HomeCalendarTest() {
        page = std::make_unique<PlannerHomePage>(env());
        page->resize(1400, 900);
        panels = HomePanels::install(*page, env());
        page->show();
        QApplication::processEvents();
        page->_initializeData();
    }
    ~HomeCalendarTest() override { page.reset(); }

    CalendarWidget& calendar() { return *panels->calendar(); }
    MonthGrid& grid() { return *calendar().grid(); }
    // The month the grid shows: the month of its middle row.
    QDate gridMonth() {
        const QDate mid = grid().days()[17].date;
        return QDate(mid.year(), mid.month(), 1);
    }
    QString headerText() { return page->monthHeader()->title()->text(); }

    int cellOf(const QDate& day) {
        for (int i = 0; i < 42; ++i)
            if (grid().days()[i].date == day)
                return i;
        return -1;
    }
    void mouse(QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, grid().mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&grid(), &event);
    }
    void click(const QDate& day) {
        const int index = cellOf(day);
        ASSERT_GE(index, 0) << day.toString().toStdString();
        const QPointF at = grid().cellRect(index).center();
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // A drag across the grid: leftwards shows the next month.
    void swipe(int dx) {
        const QPointF from = grid().cellRect(17).center();
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, from + QPointF(dx, 4), Qt::NoButton);
    }

    std::unique_ptr<PlannerHomePage> page;
    HomePanels* panels = nullptr;
    TodoService store{env()};
};

// The home calendar reads the memos once its first frame is painted, so a large account does not
// hold that frame back; they show right after it.
TEST_F(HomeCalendarTest, MemosArriveRightAfterTheFirstFrame) {
    CalendarMemo memo;
    memo.id = "m";
    memo.text = "Dentist";
    memo.dateKey = "2025-03-12";
    CalendarMemoStore(env()).saveByDate({{"2025-03-12", {memo}}});
    PlannerHomePage fresh(env());
    fresh.resize(1400, 900);
    HomePanels* freshPanels = HomePanels::install(fresh, env());
    MonthViewModel& month = freshPanels->month();
    EXPECT_FALSE(month.memos().isLoaded());
    EXPECT_TRUE(month.memosOn(QDate(2025, 3, 12)).empty());
    fresh.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !month.memosOn(QDate(2025, 3, 12)).empty(); }));
    EXPECT_EQ(month.memosOn(QDate(2025, 3, 12)).front().text, "Dentist");
}

// At the program's start the quest panel and the memo pad follow the page's first frame. Before it
// the memo panel has nothing to type into; what the user does meanwhile (a day picked, the memo panel
// closed) holds once they are built, and the pad shows the stored text.
TEST_F(HomeCalendarTest, QuestPanelAndMemoPadArriveRightAfterTheFirstFrame) {
    QTextDocument stored;
    stored.setPlainText(QStringLiteral("장보기 목록"));
    StorageService(env()).saveMemo(MemoPadCodec::encodeDocument(stored).toStdString(),
                                   DateTime::local(2025, 3, 5, 9, 0));
    TodoQuestProvider quests(env());
    quests.setUser(std::nullopt);
    ASSERT_TRUE(quests.addWeeklyQuest(8, 3, "물 2L 마시기"));
    PlannerHomePage fresh(env());
    fresh.resize(1400, 900);
    HomePanels* later =
        HomePanels::install(fresh, env(), nullptr, &quests, HomePanels::Timing::AfterFirstFrame);
    EXPECT_EQ(later->memoPad(), nullptr);
    EXPECT_EQ(later->questPanel(), nullptr);
    EXPECT_EQ(fresh.memoPanelFrame()->findChild<QTextEdit*>(), nullptr);
    fresh.selectDay(QDate(2025, 3, 7), QDate(2025, 3, 1));
    fresh._toggleMemoCollapsed();

    fresh.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return later->memoPad() && later->questPanel(); }));
    EXPECT_EQ(fresh.memoPanelFrame()->memoPanel(), later->memoPad());
    EXPECT_FALSE(later->memoPad()->isVisible());
    fresh._toggleMemoCollapsed();
    EXPECT_TRUE(later->memoPad()->isVisible());
    EXPECT_EQ(later->memoPad()->editor()->toPlainText(), QStringLiteral("장보기 목록"));
    EXPECT_TRUE(fresh.todoPanel()->isAncestorOf(later->questPanel()));
    EXPECT_EQ(later->questPanel()->selectedDate(), QDate(2025, 3, 7));
    EXPECT_EQ(later->questPanel()->findChildren<QuestRow*>().size(), 1);
    // The day picked next reaches the panel built late as it reaches the others.
    fresh.selectDay(QDate(2025, 3, 5), QDate(2025, 3, 1));
    EXPECT_TRUE(later->questPanel()->isToday());
}

TEST_F(HomeCalendarTest, PanelsFillTheirRegions) {
    EXPECT_EQ(panels->calendar()->parentWidget(), page->body()->calendarFrame());
    EXPECT_TRUE(panels->calendar()->isVisible());
    EXPECT_EQ(page->memoPanelFrame()->memoPanel(), panels->memoPad());
    EXPECT_TRUE(panels->memoPad()->isVisible());
    EXPECT_TRUE(page->todoPanel()->isAncestorOf(panels->questPanel()));
    EXPECT_TRUE(panels->questPanel()->isVisible());
}

TEST_F(HomeCalendarTest, HeaderAndCalendarShowTheSameMonth) {
    ASSERT_EQ(headerText(), QStringLiteral("2025. 03."));
    ASSERT_EQ(gridMonth(), QDate(2025, 3, 1));

    struct Step {
        const char* what;
        std::function<void()> act;
        QDate month;
    };
    const Step steps[] = {
        {"next arrow", [&] { page->monthHeader()->nextButton()->click(); }, QDate(2025, 4, 1)},
        {"swipe left", [&] { swipe(-150); }, QDate(2025, 5, 1)},
        {"swipe right", [&] { swipe(150); }, QDate(2025, 4, 1)},
        {"previous arrow", [&] { page->monthHeader()->previousButton()->click(); }, QDate(2025, 3, 1)},
        {"previous arrow over the year",
         [&] {
             page->setFocusedDay(QDate(2025, 1, 20));
             page->monthHeader()->previousButton()->click();
         },
         QDate(2024, 12, 1)},
        {"a picked month", [&] { page->setFocusedDay(QDate(2031, 7, 1)); }, QDate(2031, 7, 1)},
        {"today", [&] { page->monthHeader()->todayButton()->click(); }, QDate(2025, 3, 1)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(gridMonth(), step.month);
        EXPECT_EQ(calendar().focusedDay().month(), step.month.month());
        EXPECT_EQ(page->focusedDay().addDays(1 - page->focusedDay().day()), step.month);
        EXPECT_EQ(headerText(), MonthHeader::titleFor(step.month));
    }
}

TEST_F(HomeCalendarTest, SwipesStopAtTheEndsOfTheRange) {
    page->setFocusedDay(QDate(2000, 1, 1));
    swipe(150);
    EXPECT_EQ(page->focusedDay(), QDate(2000, 1, 1));
    EXPECT_EQ(gridMonth(), QDate(2000, 1, 1));
    page->setFocusedDay(QDate(2100, 12, 1));
    swipe(-150);
    EXPECT_EQ(page->focusedDay(), QDate(2100, 12, 1));
    EXPECT_EQ(headerText(), QStringLiteral("2100. 12."));
}

TEST_F(HomeCalendarTest, ADayPickedOnTheCalendarReachesTheToDoPanel) {
    store.addTodo("Thursday swim", {4});
    page->_loadTodosByDate(page->selectedDay());
    ASSERT_TRUE(page->todos().empty());

    click(QDate(2025, 3, 13));  // a Thursday
    EXPECT_EQ(page->selectedDay(), QDate(2025, 3, 13));
    ASSERT_EQ(page->todos().size(), 1u);
    EXPECT_EQ(page->todoPanel()->todoList()->todos().front().title, "Thursday swim");
    EXPECT_EQ(page->todoPanel()->dateLabel()->text(), QStringLiteral("- 3/13"));
    EXPECT_EQ(panels->questPanel()->selectedDate(), QDate(2025, 3, 13));
    EXPECT_FALSE(panels->questPanel()->isToday());
    EXPECT_EQ(calendar().selectedDay(), QDate(2025, 3, 13));

    // A greyed day of the next month changes nothing.
    click(QDate(2025, 4, 3));
    EXPECT_EQ(page->selectedDay(), QDate(2025, 3, 13));

    // A day of another month, once it is shown, keeps the header on that month.
    page->monthHeader()->nextButton()->click();
    click(QDate(2025, 4, 10));  // a Thursday too
    EXPECT_EQ(page->selectedDay(), QDate(2025, 4, 10));
    EXPECT_EQ(headerText(), QStringLiteral("2025. 04."));
    ASSERT_EQ(page->todos().size(), 1u);

    // Today goes back on every view.
    page->monthHeader()->todayButton()->click();
    EXPECT_EQ(calendar().selectedDay(), QDate(2025, 3, 5));
    EXPECT_EQ(panels->questPanel()->selectedDate(), QDate(2025, 3, 5));
    EXPECT_TRUE(panels->questPanel()->isToday());
    EXPECT_TRUE(page->todos().empty());
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// Every button that shows only an icon says what it does: a tooltip for the pointer and an accessible
// name for screen readers. The month grid offers its days to assistive technology.
TEST_F(HomeCalendarTest, IconOnlyButtonsHaveANameAndATooltip) {
    ThemeApplier::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()), buildLightTheme());
    QApplication::processEvents();
    QStringList nameless;
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (!button->text().trimmed().isEmpty() || button->icon().isNull())
            continue;
        const QString what = button->objectName().isEmpty() ? button->toolTip() : button->objectName();
        if (button->accessibleName().isEmpty() || button->toolTip().isEmpty())
            nameless << QStringLiteral("%1 (%2)").arg(what, button->metaObject()->className());
    }
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(", ").toStdString();
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// Tab walks every control of the home page once, in the order the screen reads: the bar at the top,
// then the calendar, then the to-do panel with its quests, then the memo pad; whatever has the
// keyboard looks different from how it looks without it.
TEST_F(HomeCalendarTest, TabReachesEveryControlInScreenOrderWithAVisibleFocus) {
    ThemeApplier::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()), buildLightTheme());
    QApplication::setActiveWindow(page.get());
    QApplication::processEvents();
    QSet<QWidget*> reachable;
    for (QWidget* widget : page->findChildren<QWidget*>())
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy())
            reachable.insert(widget);
    ASSERT_FALSE(reachable.isEmpty());

    const auto region = [this](QWidget* widget) {
        const std::pair<QWidget*, int> regions[] = {
            {&calendar(), 1}, {page->todoPanel(), 2}, {page->memoPanelFrame(), 3}};
        for (const auto& [area, index] : regions)
            if (area->isAncestorOf(widget))
                return index;
        return 0;  // the bar at the top
    };
    QWidget* first = nullptr;
    for (QWidget* widget : reachable)
        if (!first || region(widget) < region(first) ||
            (region(widget) == region(first) &&
             std::pair(widget->mapTo(page.get(), QPoint()).y(), widget->mapTo(page.get(), QPoint()).x()) <
                 std::pair(first->mapTo(page.get(), QPoint()).y(), first->mapTo(page.get(), QPoint()).x())))
            first = widget;
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    std::vector<QWidget*> visited;
    QStringList unmarked;
    for (int step = 0; step < 200; ++step) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (!visited.empty() && focused == first)
            break;
        visited.push_back(focused);
        const QImage withFocus = focused->grab().toImage();
        QTest::keyClick(focused, Qt::Key_Tab);
        QApplication::processEvents();
        if (focused->grab().toImage() == withFocus)
            unmarked << focused->objectName() + "(" + focused->metaObject()->className() + ")";
    }
    QStringList order;
    for (QWidget* widget : visited)
        order << QStringLiteral("%1:%2(%3)")
                     .arg(region(widget))
                     .arg(widget->objectName(), widget->metaObject()->className());
    SCOPED_TRACE(order.join(' ').toStdString());
    EXPECT_EQ(QSet<QWidget*>(visited.begin(), visited.end()), reachable);
    EXPECT_EQ(QSet<QWidget*>(visited.begin(), visited.end()).size(), qsizetype(visited.size()));
    for (std::size_t i = 1; i < visited.size(); ++i)
        EXPECT_LE(region(visited[i - 1]), region(visited[i])) << i;
    EXPECT_TRUE(unmarked.isEmpty()) << unmarked.join(", ").toStdString();
}

}  // namespace
}  // namespace lumaplan
