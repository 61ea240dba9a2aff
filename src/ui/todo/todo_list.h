#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/records/todo.h"
#include "ui/widgets/titled_list_model.h"

class QLabel;
class QStackedWidget;

namespace lumaplan {

class ReorderableListView;

// The to-dos of one day as a list of rows: colour dot, time label, title and a drag handle. A click
// on a row inverts its done mark; dragging the handle moves the row. The list keeps no data of its
// own: every change hands the whole list, in its new order, to the change handler, and the owner
// gives the list back with setTodos(). An empty list shows "No to-dos for today.".
class TodoList : public QWidget {
    Q_OBJECT

public:
    using ChangeHandler = std::function<void(std::vector<Todo>)>;

    explicit TodoList(QWidget* parent = nullptr);
    TodoList(std::vector<Todo> todos, ChangeHandler onChanged, QWidget* parent = nullptr);
    ~TodoList() override;

    void setTodos(std::vector<Todo> todos);
    // The list's identity ("todos-2025-3-7" for a day): under a new key every row is new again and
    // comes in with the appearance animation; under the same key only rows not on show before do.
    void setListKey(const QString& key);
    const QString& listKey() const { return m_listKey; }
    const std::vector<Todo>& todos() const;
    void setChangeHandler(ChangeHandler onChanged) { m_onChanged = std::move(onChanged); }

    // Inverts nothing itself: sets the done mark of the first to-do with the id and hands the list on;
    // an id that is not in the list does nothing.
    void _toggleTodoDoneById(const std::string& id, bool done);
    // Moves the row at `from` to `to` (both counted before the move; `to` may be the row count) and
    // hands the list on.
    void _reorderTodos(int from, int to);

    // The dot colour of a colour text: "#RRGGBB", "#AARRGGBB", "RRGGBB", "0xAARRGGBB" (spaces and case
    // ignored); anything else, or nothing, gives the fallback.
    static QColor dotColor(const std::optional<std::string>& text, const QColor& fallback);
    // The time label of a row: the due time as the language writes it, else the trimmed time text,
    // else "Anytime".
    static QString timeLabel(const Todo& todo);
    // "todo-" + id + "-" + colour ("none" without one).
    static QString rowKey(const Todo& todo);

    // The height of one row at the text scale in force.
    static int rowHeight();

    ReorderableListView* view() const { return m_view; }
    QLabel* emptyLabel() const { return m_empty; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void showCurrentState();

    TitledListModel<Todo>* m_model;
    ReorderableListView* m_view;
    QLabel* m_empty;
    QStackedWidget* m_stack;
    ChangeHandler m_onChanged;
    QString m_listKey;
};

}  // namespace lumaplan
