#include "ui/todo/todo_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVariantAnimation>

#include "ui/l10n/time_of_day.h"
#include "ui/widgets/reorderable_list_view.h"

namespace lumaplan {
namespace {

Todo todo(const std::string& id, const std::string& title = "t") {
    Todo t;
    t.id = id;
    t.title = title;
    return t;
}

std::vector<std::string> idsOf(const std::vector<Todo>& todos) {
    std::vector<std::string> ids;
    for (const Todo& t : todos)
        ids.push_back(t.id);
    return ids;
}

// A list of three rows whose change handler records every list it receives.
class TodoListTest : public ::testing::Test {
protected:
    // The list is shown and pending events processed before any test runs, so visualRect gives
    // real row geometry.
    void SetUp() override {
        list = std::make_unique<TodoList>(
            std::vector<Todo>{todo("a"), todo("b"), todo("c")},
            [this](std::vector<Todo> todos) { received.push_back(std::move(todos)); });
        list->resize(400, 300);
        list->show();
        QApplication::processEvents();
    }

    // Returns a point at the vertical centre of the row's visual rectangle, in viewport
    // coordinates, at the given x.
    QPoint rowPoint(int row, int x) const {
        const QRect rect = list->view()->visualRect(list->view()->model()->index(row, 0));
        return {x, rect.center().y()};
    }
    // Fifteen pixels in from the viewport's right edge. A press here starts a drag, while a press
    // further left, as at x 150, only presses the row.
    QPoint handleOf(int row) const { return rowPoint(row, list->view()->viewport()->width() - 15); }

    // The event goes synchronously to the viewport. The changing button is always LeftButton, and
    // buttons is the state after the event, which is why releases pass NoButton.
    void mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons) {
        QWidget* viewport = list->view()->viewport();
        QMouseEvent event(type, pos, viewport->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    std::unique_ptr<TodoList> list;
    std::vector<std::vector<Todo>> received;
};

struct MoveCase {
    int from;
    int to;
    std::vector<std::string> expected;
};

TEST_F(TodoListTest, ReorderHandsOnTheWholeListInItsNewOrder) {
    // to is an insertion index into the old order. Moving 0 to 3 puts a after c, giving b c a.
    // Moving 0 to 2 puts it before c, giving b a c. Moving 1 to 1 keeps the order but still sends
    // exactly one change.
    for (const MoveCase& c : {MoveCase{0, 3, {"b", "c", "a"}}, MoveCase{2, 0, {"c", "a", "b"}},
                              MoveCase{0, 2, {"b", "a", "c"}}, MoveCase{1, 1, {"a", "b", "c"}}}) {
        received.clear();
        list->_reorderTodos(c.from, c.to);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(idsOf(received[0]), c.expected) << c.from << "→" << c.to;
    }
    // The list itself waits for its owner to hand the new order back.
    EXPECT_EQ(idsOf(list->todos()), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TodoListTest, DraggingTheHandleMovesTheRowAtOnce) {
    mouse(QEvent::MouseButtonPress, handleOf(0), Qt::LeftButton);
    EXPECT_EQ(list->view()->draggedRow(), 0);
    // Twenty pixels below row 2's centre is past the middle of the last row, so the drop lands at
    // index 3 and a moves to the end.
    const QPoint below = rowPoint(2, 100) + QPoint(0, 20);
    mouse(QEvent::MouseMove, below, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, below, Qt::NoButton);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(idsOf(received[0]), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(TodoListTest, PressingTheTitleDoesNotDragAndAClickTicks) {
    // A press on the title sets pressedRow and leaves draggedRow at -1. The release on the same
    // row ticks that row and clears pressedRow.
    mouse(QEvent::MouseButtonPress, rowPoint(1, 150), Qt::LeftButton);
    EXPECT_EQ(list->view()->draggedRow(), -1);
    EXPECT_EQ(list->view()->pressedRow(), 1);
    mouse(QEvent::MouseButtonRelease, rowPoint(1, 150), Qt::NoButton);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0][1].isDone);
    EXPECT_FALSE(received[0][0].isDone);
    EXPECT_EQ(list->view()->pressedRow(), -1);

    // A press that ends on another row is no click.
    received.clear();
    mouse(QEvent::MouseButtonPress, rowPoint(0, 150), Qt::LeftButton);
    // The press began on row 0 and ends on row 2, so neither row is ticked and no change is sent.
    mouse(QEvent::MouseButtonRelease, rowPoint(2, 150), Qt::NoButton);
    EXPECT_TRUE(received.empty());
}

TEST_F(TodoListTest, ToggleFindsTheFirstRecordWithTheIdAndIgnoresUnknownIds) {
    // Ids repeat here. Only the first match, index 0, is ticked; an unknown id sends no change at
    // all.
    list->setTodos({todo("x"), todo("y"), todo("x")});
    list->_toggleTodoDoneById("x", true);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0][0].isDone);
    EXPECT_FALSE(received[0][2].isDone);
    list->_toggleTodoDoneById("gone", true);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(TodoListTest, EmptyListSaysSo) {
    list->setTodos({});
    EXPECT_TRUE(list->emptyLabel()->isVisible());
    EXPECT_EQ(list->emptyLabel()->text(), "No to-dos for today.");
}

// Rows not on show before come in with one shared 300 ms animation; rows already there stay put; a list
// for another day brings every row in again. The checks jump the animations to their ends.
TEST_F(TodoListTest, NewRowsComeInAndShownRowsStayPut) {
    ReorderableListView* view = list->view();
    // Rows that have no pending animation are skipped. The others jump to their end time, after
    // which the view drops them.
    const auto finishAppearing = [view] {
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (QVariantAnimation* animation = view->appearAnimation(row))
                animation->setCurrentTime(animation->duration());
    };
    QVariantAnimation* first = view->appearAnimation(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->duration(), 300);
    // Rows 0 and 2 get the very same animation object, not separate ones.
    EXPECT_EQ(view->appearAnimation(2), first);
    EXPECT_LT(view->appearProgress(1), 1.0);
    finishAppearing();
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(view->appearAnimation(row), nullptr) << row;
        EXPECT_EQ(view->appearProgress(row), 1.0) << row;
    }

    // A tick hands back the same rows (a new done mark keeps the key): nothing comes in again. A new
    // to-do does, and so does a row whose colour changed (its key changed).
    Todo recoloured = todo("b");
    recoloured.color = "#FF0000";
    list->setTodos({todo("a"), recoloured, todo("c"), todo("d")});
    EXPECT_EQ(view->appearAnimation(0), nullptr);
    EXPECT_NE(view->appearAnimation(1), nullptr);
    EXPECT_EQ(view->appearAnimation(2), nullptr);
    EXPECT_NE(view->appearAnimation(3), nullptr);
    finishAppearing();

    list->setListKey("todos-2025-3-6");
    list->setTodos({todo("a"), recoloured, todo("c"), todo("d")});
    for (int row = 0; row < 4; ++row)
        EXPECT_NE(view->appearAnimation(row), nullptr) << row;
}

// The press tint comes in over 120 ms easing out, and goes out again from wherever it got to when the
// pointer is lifted.
TEST_F(TodoListTest, PressTintComesAndGoes) {
    ReorderableListView* view = list->view();
    QVariantAnimation* tint = view->pressAnimation();
    EXPECT_EQ(tint->duration(), 120);
    EXPECT_EQ(tint->easingCurve().type(), QEasingCurve::OutCubic);
    EXPECT_EQ(view->pressLevel(1), 0.0);

    mouse(QEvent::MouseButtonPress, rowPoint(1, 120), Qt::LeftButton);
    EXPECT_EQ(tint->endValue().toReal(), 1.0);
    // At 60 of 120 ms the tint is partway. Only the pressed row 1 shows a level; row 0 stays at
    // zero.
    tint->setCurrentTime(60);
    const qreal partway = view->pressLevel(1);
    EXPECT_GT(partway, 0.0);
    EXPECT_EQ(view->pressLevel(0), 0.0);

    mouse(QEvent::MouseButtonRelease, rowPoint(1, 120), Qt::NoButton);
    // The release reuses the same animation, restarting it from the level reached rather than from
    // 1, and heading to 0.
    EXPECT_EQ(tint->startValue().toReal(), partway);
    EXPECT_EQ(tint->endValue().toReal(), 0.0);
    tint->setCurrentTime(120);
    EXPECT_EQ(view->pressLevel(1), 0.0);
    ASSERT_EQ(received.size(), 1u);  // the click still ticked the row
}

TEST(TodoListColour, AnUnreadableColourGivesTheFallback) {
    const QColor fallback(1, 2, 3);
    // Spaces are skipped and the six hex digits read as RGB, so " 21 96 F3 " gives 0x21, 0x96,
    // 0xF3. A colour name such as blue, or no colour, gives the fallback.
    EXPECT_EQ(TodoList::dotColor(std::string(" 21 96 F3 "), fallback), QColor::fromRgb(0x21, 0x96, 0xF3));
    EXPECT_EQ(TodoList::dotColor(std::string("blue"), fallback), fallback);
    EXPECT_EQ(TodoList::dotColor(std::nullopt, fallback), fallback);
}

TEST(TodoListTime, DueTimeWinsOverTextAndAnytimeIsTheLastResort) {
    // The clock format is forced for each check and the override is cleared at the end, so later
    // tests see no override.
    TimeOfDay::setUse24HourFormatForTesting(false);
    Todo t = todo("1");
    t.dueTime = DateTime::local(2025, 3, 5, 9, 5);
    t.textTime = "저녁";
    EXPECT_EQ(TodoList::timeLabel(t), "9:05 AM");
    TimeOfDay::setUse24HourFormatForTesting(true);
    EXPECT_EQ(TodoList::timeLabel(t), "09:05");
    t.dueTime.reset();
    t.textTime = "  저녁 ";
    // A text time is trimmed; a blank one falls through to "Anytime".
    EXPECT_EQ(TodoList::timeLabel(t), QString::fromUtf8("저녁"));
    t.textTime = "  ";
    EXPECT_EQ(TodoList::timeLabel(t), "Anytime");
    TimeOfDay::setUse24HourFormatForTesting(std::nullopt);
}

TEST(TodoListRowKey, KeyCarriesIdAndColour) {
    Todo t = todo("17");
    // A row without a colour puts "none" in the colour slot of its key.
    EXPECT_EQ(TodoList::rowKey(t), "todo-17-none");
    t.color = "#FFA000";
    EXPECT_EQ(TodoList::rowKey(t), "todo-17-#FFA000");
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// The row being dragged is drawn opaque: what lies beneath it never shows through.
TEST(TodoListDrag, TheLiftedRowHidesTheRowsBeneath) {
    // The two runs differ only in row 1's title: a wide text or a single space. The dragged row is
    // grabbed where it covers row 1, so equal pictures mean nothing of row 1 shows through it.
    std::vector<QImage> lifted;
    for (const std::string& beneath : {std::string("MMMMMMMMMMMMMMMMMMMM"), std::string(" ")}) {
        TodoList list({todo("a", "dragged"), todo("b", beneath), todo("c")}, [](std::vector<Todo>) {});
        list.resize(400, 300);
        list.show();
        QApplication::processEvents();
        QWidget* viewport = list.view()->viewport();
        const auto rect = [&](int row) {
            return list.view()->visualRect(list.view()->model()->index(row, 0));
        };
        const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        const QPoint handle(viewport->width() - 15, rect(0).center().y());
        send(QEvent::MouseButtonPress, handle, Qt::LeftButton);
        // Moving the pointer down by exactly one row pitch places the lifted row over row 1.
        send(QEvent::MouseMove, handle + QPoint(0, rect(1).top() - rect(0).top()), Qt::LeftButton);
        ASSERT_EQ(list.view()->draggedRow(), 0);
        // The grab is inset from every edge, and by 60 px on the right, so only the interior of
        // the covered slot is compared.
        QRect over = rect(1).adjusted(4, 3, -60, -3);
        lifted.push_back(viewport->grab(over).toImage());
        send(QEvent::MouseButtonRelease, handle, Qt::NoButton);
    }
    EXPECT_EQ(lifted[0], lifted[1]);
}

}  // namespace
}  // namespace lumaplan
