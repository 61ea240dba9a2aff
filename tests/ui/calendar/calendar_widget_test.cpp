/*
 * Drives a CalendarWidget over a MonthViewModel on the fixture's environment by sending synthetic
 * mouse and key events straight to its MonthGrid. The fixture records every daySelected emission
 * and every confirmation request, answering each question with `answer`, so a test can check what
 * a gesture selected or asked. The clock moves only through advanceMs, which makes the
 * double-click timing exact. Holidays and memos written through services or stores on the same
 * env() reach the grid after drain(). Painting checks grab the widget and inspect pixels, and the
 * accessibility test walks the grid's QAccessible table.
 */
#include "ui/calendar/calendar_widget.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "core/time_text.h"
#include "planner/calendar_memo_store.h"
#include "planner/holiday_service.h"
#include "planner/recurring_service.h"
#include "state/month_days_provider.h"
#include "state/month_view_model.h"
#include "ui/calendar/calendar_colors.h"
#include "ui/calendar/month_grid.h"
#include "ui/calendar/quick_memo_popup.h"
#include "ui/calendar/ui_planner_fixture.h"
#include "ui/memo/memo_side_sheet.h"
#include "ui/memo/submit_text_edit.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {
namespace {

// 2025-03-05 10:00, a Wednesday. March 2025 starts on a Saturday, so the grid opens on 23 February.
class CalendarWidgetTest : public testing::UiPlannerFixture {
protected:
    // A fixed size, show() and processEvents give the grid a real layout, so cellRect centres land
    // on the cells that press() aims at.
    CalendarWidgetTest() {
        model = std::make_unique<MonthViewModel>(env());
        calendar = std::make_unique<CalendarWidget>(*model);
        calendar->resize(980, 760);
        calendar->show();
        QApplication::processEvents();
        QObject::connect(calendar.get(), &CalendarWidget::daySelected,
                         [this](const QDate& day, const QDate&) { selections.push_back(day); });
        // Every question is kept and answered with the current `answer`, which a test can flip
        // between presses.
        calendar->setConfirmer([this](QWidget*, const ConfirmRequest& request) {
            questions.push_back(request);
            return answer;
        });
    }
    // The widget, built over *model, is destroyed before the model so the model outlives it.
    ~CalendarWidgetTest() override {
        calendar.reset();
        model.reset();
    }

    // Looks the day up among the 42 cells on show and fails the test if it is not on the page. It
    // then sends a press and a release at the cell centre; the release carries no held buttons,
    // like a real click.
    void press(const QDate& day, Qt::MouseButton button = Qt::LeftButton) {
        MonthGrid* grid = calendar->grid();
        int index = -1;
        for (int i = 0; i < 42; ++i)
            if (grid->days()[i].date == day)
                index = i;
        ASSERT_GE(index, 0) << day.toString().toStdString();
        const QPointF at = grid->cellRect(index).center();
        QMouseEvent down(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(grid, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), button, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(grid, &up);
    }

    std::vector<std::string> memoIdsOn(const QDate& day) {
        std::vector<std::string> ids;
        for (const CalendarMemo& memo : model->memosOn(day))
            ids.push_back(memo.id);
        return ids;
    }

    std::unique_ptr<MonthViewModel> model;
    std::unique_ptr<CalendarWidget> calendar;
    std::vector<QDate> selections;
    std::vector<ConfirmRequest> questions;
    bool answer = true;
};

// The steps run 300 ms apart on a day make a double click, which opens the popup instead of
// selecting. The third click starts a new sequence. A different day never pairs. Since 351 ms is
// too late and 350 ms is in time, the window is 350 ms inclusive.
TEST_F(CalendarWidgetTest, ClickDoubleClickAndThirdClickFollowTheClock) {
    struct Step {
        int afterMs;
        QDate day;
        bool selects;  // the day-selected handler runs
        bool popup;    // the quick memo popup opens
    };
    const QDate a(2025, 3, 12);
    const QDate b(2025, 3, 13);
    const Step steps[] = {
        {0, a, true, false},    // a first click selects
        {300, a, false, true},  // a second one 300 ms later is a double click
        {200, a, true, false},  // a third one 200 ms later starts afresh
        {100, b, true, false},  // another day is never a double click
        {351, b, true, false},  // too late
        {350, b, false, true},  // just in time
    };
    int expectedSelections = 0;
    for (const Step& step : steps) {
        // Closing any popup first means quickMemoPopup() reflects only the current step.
        calendar->dismissQuickMemoPopup();
        advanceMs(step.afterMs);
        press(step.day);
        if (step.selects)
            ++expectedSelections;
        EXPECT_EQ(static_cast<int>(selections.size()), expectedSelections) << step.afterMs;
        EXPECT_EQ(calendar->quickMemoPopup() != nullptr, step.popup) << step.afterMs;
        // The selected day follows the press even when the press opens the popup instead of
        // selecting.
        EXPECT_EQ(calendar->selectedDay(), step.day);
    }
}

// The grid opens on 23 February, so the 24th is shown, but it belongs to the neighbouring month.
// Even with a custom holiday there, neither button selects it or asks anything, and today stays
// selected.
TEST_F(CalendarWidgetTest, NeighbourDaysIgnoreClicksAndRightClicks) {
    CustomHoliday holiday;
    holiday.date = DateTime::local(2025, 2, 24);
    holiday.title = "(사용자) 휴가";
    holiday.color = "#FF0000";
    HolidayService service(env());
    service.init();
    service.addHoliday(holiday);
    // Lets the newly stored holiday reach the model before the press.
    drain();
    press(QDate(2025, 2, 24));
    press(QDate(2025, 2, 24), Qt::RightButton);
    EXPECT_TRUE(selections.empty());
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(calendar->selectedDay(), QDate(2025, 3, 5));
}

TEST_F(CalendarWidgetTest, RightClickDeletesOnlyACustomHolidayAfterTheAnswer) {
    // 1 March is a public holiday only: nothing is asked.
    press(QDate(2025, 3, 1), Qt::RightButton);
    EXPECT_TRUE(questions.empty());

    HolidayService service(env());
    service.init();
    CustomHoliday holiday;
    holiday.date = DateTime::local(2025, 3, 20);
    holiday.title = "(사용자) 창립기념일";
    holiday.color = "#FF0000";
    service.addHoliday(holiday);
    drain();
    // The holiday map is keyed by zero-padded ISO date.
    ASSERT_EQ(model->days().holidayMap().at("2025-03-20"), "(사용자) 창립기념일");

    answer = false;
    press(QDate(2025, 3, 20), Qt::RightButton);
    ASSERT_EQ(questions.size(), 1u);
    // The question quotes the title without its parenthesised prefix and the space after it.
    EXPECT_EQ(questions[0].text, QStringLiteral("Delete \"창립기념일\"?"));
    EXPECT_EQ(service.loadCustomHolidays().size(), 1u);

    answer = true;
    press(QDate(2025, 3, 20), Qt::RightButton);
    EXPECT_TRUE(service.loadCustomHolidays().empty());
    // The map drops the day only after the deletion has reached the model.
    drain();
    EXPECT_EQ(model->days().holidayMap().count("2025-03-20"), 0u);
}

// A text of only spaces and newlines keeps the popup open and stores nothing. A real text is
// trimmed and stored under the day's ISO key in #FF9800, and the popup then closes.
TEST_F(CalendarWidgetTest, QuickMemoOfBlanksStaysOpenAndATextIsAddedInOrange) {
    calendar->showQuickMemoPopup(QDate(2025, 3, 12));
    QuickMemoPopup* popup = calendar->quickMemoPopup();
    ASSERT_NE(popup, nullptr);
    popup->field()->setPlainText(QStringLiteral("   \n "));
    popup->submit();
    EXPECT_EQ(calendar->quickMemoPopup(), popup);
    EXPECT_TRUE(model->memos().memosByStartKey().empty());

    popup->field()->setPlainText(QStringLiteral("  dentist "));
    popup->submit();
    EXPECT_EQ(calendar->quickMemoPopup(), nullptr);
    ASSERT_EQ(model->memosOn(QDate(2025, 3, 12)).size(), 1u);
    // Read from the store itself, not the model, to prove the memo was written.
    const CalendarMemo stored = CalendarMemoStore(env()).loadByDate().at(0).second.at(0);
    EXPECT_EQ(stored.text, "dentist");
    EXPECT_EQ(stored.color, "#FF9800");
    EXPECT_EQ(stored.dateKey, "2025-03-12");
}

// The popup goes 8 px right of and below the point, clamped so a 12 px margin stays around its 260
// by 160 size. At (790,590) it clamps to 528,428. With no point it is centred: (800-260)/2 = 270
// and (600-160)/2 = 220. When even the margin cannot fit, the top-left clamp wins.
TEST_F(CalendarWidgetTest, QuickMemoPopupStaysInsideTheWindow) {
    const QSize window(800, 600);
    EXPECT_EQ(QuickMemoPopup::placement(window, QPoint(100, 100)), QPoint(108, 108));
    EXPECT_EQ(QuickMemoPopup::placement(window, QPoint(790, 590)), QPoint(800 - 260 - 12, 600 - 160 - 12));
    EXPECT_EQ(QuickMemoPopup::placement(window, QPoint(-50, -50)), QPoint(12, 12));
    EXPECT_EQ(QuickMemoPopup::placement(window, std::nullopt), QPoint(270, 220));
    EXPECT_EQ(QuickMemoPopup::placement(QSize(200, 100), QPoint(150, 80)), QPoint(12, 12));
}

TEST_F(CalendarWidgetTest, SwipeReportsTheNextPageAndReturnsToTheFocusedMonth) {
    std::vector<QDate> pages;
    QObject::connect(calendar.get(), &CalendarWidget::pageChanged,
                     [&](const QDate& day) { pages.push_back(day); });
    MonthGrid* grid = calendar->grid();
    // Cell 17 lies in March's block. A 120 px leftward drag with little vertical drift counts as a
    // swipe to the next month.
    const QPointF from = grid->cellRect(17).center();
    const QPointF to = from - QPointF(120, 5);
    QMouseEvent down(QEvent::MouseButtonPress, from, grid->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, to, grid->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(grid, &up);
    ASSERT_EQ(pages, (std::vector<QDate>{QDate(2025, 4, 1)}));
    EXPECT_TRUE(selections.empty());  // a swipe is no click
    // Cell 10 is 5 March, since the grid starts on 23 February. Only reporting the page does not
    // move the grid.
    EXPECT_EQ(grid->days()[10].date.month(), 3);

    calendar->setFocusedDay(pages[0]);
    // After focusing April the grid starts on 30 March, so cell 10 is 9 April.
    EXPECT_EQ(grid->days()[10].date.month(), 4);
}

// The edit button appears on the selected day and opens the side sheet for it. There, one memo is
// added to that day and a range memo from the 12th to the 14th is added too. The range switch
// turns itself off after that submit.
TEST_F(CalendarWidgetTest, EditButtonOpensTheSideSheetWhoseActionsWriteTheMemos) {
    press(QDate(2025, 3, 12));
    QToolButton* edit = calendar->grid()->editButton();
    ASSERT_TRUE(edit->isVisible());
    edit->click();
    ASSERT_TRUE(calendar->isSideSheetOpen());
    MemoSideSheet* sheet = calendar->sideSheet();
    EXPECT_EQ(sheet->date(), QDate(2025, 3, 12));

    sheet->newMemoField()->setPlainText(QStringLiteral("call mom"));
    sheet->_submitNewMemo();
    ASSERT_EQ(memoIdsOn(QDate(2025, 3, 12)).size(), 1u);
    advanceMs(1);
    sheet->rangeSwitch()->setChecked(true);
    sheet->setRangeEnd(QDate(2025, 3, 14));
    sheet->newMemoField()->setPlainText(QStringLiteral("conference"));
    sheet->_submitNewMemo();
    EXPECT_EQ(memoIdsOn(QDate(2025, 3, 14)).size(), 1u);
    EXPECT_FALSE(sheet->rangeSwitch()->isChecked());
    // Cards of the earlier list are only scheduled for deletion, so they are flushed before
    // counting the two cards left.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // cards of the list before
    EXPECT_EQ(sheet->findChildren<QWidget*>(QStringLiteral("memoCard")).size(), 2);

    // The first back request closes the sheet and reports it was handled. With nothing left open
    // the second reports false.
    EXPECT_TRUE(calendar->handleBackRequest());
    EXPECT_FALSE(calendar->isSideSheetOpen());
    EXPECT_FALSE(calendar->handleBackRequest());

    // The edit button is only on the selected day of the focused month.
    calendar->setSelectedDay(QDate(2025, 4, 2));
    EXPECT_FALSE(edit->isVisible());
}

// Fifty memos on one day, one of them 10000 characters long and all with unusable colours, plus a
// memo stored under the non-existent date key 2025-02-30. The grid must still load the fifty and
// paint in both wrap modes.
TEST_F(CalendarWidgetTest, BadStoredMemosNeverBreakTheGrid) {
    std::vector<CalendarMemo> many;
    for (int i = 0; i < 50; ++i) {
        CalendarMemo memo;
        memo.id = std::to_string(i);
        memo.text = i == 0 ? std::string(10000, 'x') : "memo " + std::to_string(i);
        memo.color = i % 2 ? "not a colour" : "#12";
        memo.dateKey = "2025-03-18";
        many.push_back(memo);
    }
    CalendarMemo impossible;
    impossible.id = "feb30";
    impossible.dateKey = "2025-02-30";
    CalendarMemoStore(env()).saveByDate({{"2025-03-18", many}, {"2025-02-30", {impossible}}});
    drain();
    EXPECT_EQ(memoIdsOn(QDate(2025, 3, 18)).size(), 50u);
    const QImage image = calendar->grab().toImage();
    EXPECT_FALSE(image.isNull());
    model->toggleMemoWrap();
    EXPECT_TRUE(model->memoWrap());
    EXPECT_FALSE(calendar->grab().isNull());
    // Toggling wrap is also written to the preferences under the scoped key.
    EXPECT_EQ(m_prefs.getBool(LocalScope::boxName("pc_calendar_memo_wrap")), true);
    // An unparsable colour falls back to the theme's primary colour.
    EXPECT_EQ(memoColor(QStringLiteral("not a colour")), activeTheme().scheme.primary);
    EXPECT_EQ(memoColor(QStringLiteral("#FF9800")), QColor(0xFF, 0x98, 0x00));
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// The month grid from the keyboard: arrows move the selected day (across months too), Page Up / Page
// Down change the month, Home goes to today, Enter opens the day's memos and Escape closes them.
TEST_F(CalendarWidgetTest, TheKeyboardMovesTheSelectionAndOpensAndClosesTheMemos) {
    // The window has to be active for the grid to hold keyboard focus, which the key clicks need.
    MonthGrid* grid = calendar->grid();
    calendar->activateWindow();
    QApplication::setActiveWindow(calendar.get());
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->focusPolicy(), Qt::StrongFocus);
    calendar->setSelectedDay(QDate(2025, 3, 5));
    // Right and Left move one day, and Down and Up move a week, crossing into February when
    // needed. Page Down and Page Up keep the day of month, so 26 February becomes 26 March. Home
    // returns to today. Every move also emits daySelected.
    const struct {
        Qt::Key key;
        QDate selected;
    } steps[] = {
        {Qt::Key_Right, QDate(2025, 3, 6)},     {Qt::Key_Down, QDate(2025, 3, 13)},
        {Qt::Key_Left, QDate(2025, 3, 12)},     {Qt::Key_Up, QDate(2025, 3, 5)},
        {Qt::Key_Up, QDate(2025, 2, 26)},  // into February: the month on show follows
        {Qt::Key_PageDown, QDate(2025, 3, 26)}, {Qt::Key_PageUp, QDate(2025, 2, 26)},
        {Qt::Key_Home, QDate(2025, 3, 5)},
    };
    for (const auto& step : steps) {
        QTest::keyClick(grid, step.key);
        QApplication::processEvents();
        EXPECT_EQ(calendar->selectedDay(), step.selected) << step.key;
        EXPECT_EQ(calendar->focusedDay().month(), step.selected.month()) << step.key;
        EXPECT_EQ(selections.back(), step.selected) << step.key;
    }
    // Return opens the side sheet for the selected day. Escape in the sheet closes it and hands
    // focus back to the grid.
    QTest::keyClick(grid, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(calendar->isSideSheetOpen());
    QTest::keyClick(calendar->sideSheet(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(calendar->isSideSheetOpen());
    EXPECT_TRUE(grid->hasFocus());
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// Returns -1 when the day is not among the 42 cells on show.
int indexOf(MonthGrid* grid, const QDate& day) {
    for (int i = 0; i < 42; ++i)
        if (grid->days()[i].date == day)
            return i;
    return -1;
}

// A day with more than its cell holds shows whole lines only and says how many items it hides; a day
// whose items fit hides nothing and shows no count.
TEST_F(CalendarWidgetTest, CellsDrawWholeLinesAndCountWhatDoesNotFit) {
    // Seven long memos overflow the 12th, while the single memo on the 13th fits. Both are checked
    // in one-line and wrapped modes.
    for (int i = 0; i < 7; ++i)
        model->memos().addForDay(QDate(2025, 3, 12), QStringLiteral("메모 %1 with a rather long text").arg(i),
                                 "#64B5F6");
    model->memos().addForDay(QDate(2025, 3, 13), QStringLiteral("one"), "#64B5F6");
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrapped" : "one line");
        if (model->memoWrap() != wrap)
            model->toggleMemoWrap();
        MonthGrid* grid = calendar->grid();
        // Grabbing forces a paint, and the hidden counts and content bottom are read only after
        // it.
        grid->grab();  // paints
        const int busy = indexOf(grid, QDate(2025, 3, 12));
        ASSERT_GE(busy, 0);
        EXPECT_GT(grid->hiddenItems(busy), 0);
        // The last drawn line must end at least 3 px above the cell's bottom, so no line is cut
        // through.
        EXPECT_LE(grid->contentBottom(busy), grid->cellRect(busy).bottom() - 3);
        EXPECT_EQ(grid->hiddenItems(indexOf(grid, QDate(2025, 3, 13))), 0);
    }
}

// Today keeps a mark of the primary colour around its number while another day is selected.
TEST_F(CalendarWidgetTest, TodayKeepsARingWhileAnotherDayIsSelected) {
    calendar->setSelectedDay(QDate(2025, 3, 20));
    QApplication::processEvents();
    MonthGrid* grid = calendar->grid();
    const QImage image = grid->grab().toImage();
    const QColor ring = activeTheme().scheme.primary;
    const auto ringPixels = [&](const QDate& day) {
        // Clipping to non-negative coordinates keeps the sampled corner inside the image.
        const QRect cell = grid->cellRect(indexOf(grid, day)).intersected(QRect(0, 0, 1 << 20, 1 << 20));
        // A 34 by 28 box at the cell's top-left, scaled to device pixels, covers the day number.
        const QRect corner(cell.topLeft() * image.devicePixelRatio(),
                           QSize(34, 28) * image.devicePixelRatio());
        int count = 0;
        for (int y = corner.top(); y <= corner.bottom(); ++y)
            for (int x = corner.left(); x <= corner.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as ring colour when its hue is within 12 of the primary's and its
                // saturation is above 80.
                count += std::abs(c.hue() - ring.hue()) < 12 && c.saturation() > 80;
            }
        return count;
    };
    // Today, the 5th, keeps more than 20 such pixels while the 20th is selected, and a plain day
    // keeps fewer than 5.
    EXPECT_GT(ringPixels(QDate(2025, 3, 5)), 20);
    EXPECT_LT(ringPixels(QDate(2025, 3, 6)), 5);
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// Assistive technology reads the month grid as a table of its 42 days: each cell is named by its date
// and what it holds, carries the memos' texts, knows whether it is the selected (and, with the
// keyboard in the grid, focused) day, lies where the day is drawn, and picks its day when pressed.
// Days of the neighbouring months are unavailable, as they are to the pointer.
TEST_F(CalendarWidgetTest, TheGridOffersItsDaysToAssistiveTechnology) {
    model->memos().addForDay(QDate(2025, 3, 12), QStringLiteral("dentist at four"), "#64B5F6");
    // The 12th is selected and holds a memo. Because the grid holds keyboard focus, the selected
    // cell must also report itself as focused.
    calendar->setSelectedDay(QDate(2025, 3, 12));
    MonthGrid* grid = calendar->grid();
    QApplication::setActiveWindow(calendar.get());
    grid->setFocus();
    QApplication::processEvents();

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    ASSERT_GE(table->childCount(), 42);
    EXPECT_FALSE(table->text(QAccessible::Name).isEmpty());

    const struct {
        QDate day;
        bool inMonth;
        bool selected;
        bool today;
    } cases[] = {
        {QDate(2025, 3, 12), true, true, false},
        {QDate(2025, 3, 5), true, false, true},
        {QDate(2025, 3, 13), true, false, false},
        {QDate(2025, 2, 23), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const int index = indexOf(grid, c.day);
        ASSERT_GE(index, 0);
        QAccessibleInterface* cell = table->child(index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->parent(), table);
        EXPECT_EQ(table->indexOfChild(cell), index);
        // Each cell's name starts with the locale's long date and mentions "today" only on today's
        // date.
        EXPECT_TRUE(
            cell->text(QAccessible::Name).startsWith(grid->locale().toString(c.day, QLocale::LongFormat)));
        EXPECT_EQ(cell->text(QAccessible::Name).contains(QStringLiteral("today")), c.today);
        EXPECT_EQ(cell->state().disabled, !c.inMonth);
        EXPECT_EQ(cell->state().selected, c.selected);
        EXPECT_EQ(cell->state().focused, c.selected);
        // A cell's rectangle is the drawn cell in global coordinates. A hit near its bottom edge
        // must resolve to the same cell.
        const QRect drawn(grid->mapToGlobal(grid->cellRect(index).topLeft()), grid->cellRect(index).size());
        EXPECT_EQ(cell->rect(), drawn);
        EXPECT_EQ(table->childAt(drawn.center().x(), drawn.bottom() - 2), cell);
        // Only days of the shown month offer an action, matching how the pointer ignores neighbour
        // days.
        EXPECT_EQ(cell->actionInterface() != nullptr && !cell->actionInterface()->actionNames().isEmpty(),
                  c.inMonth);
    }
    QAccessibleInterface* busy = table->child(indexOf(grid, QDate(2025, 3, 12)));
    EXPECT_TRUE(busy->text(QAccessible::Description).contains(QStringLiteral("dentist at four")));
    EXPECT_EQ(table->focusChild(), busy);

    // Pressing a cell picks its day, as a click does.
    table->child(indexOf(grid, QDate(2025, 3, 13)))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(calendar->selectedDay(), QDate(2025, 3, 13));
    EXPECT_TRUE(table->child(indexOf(grid, QDate(2025, 3, 13)))->state().selected);
    EXPECT_FALSE(busy->state().selected);
}

}  // namespace
}  // namespace lumaplan
