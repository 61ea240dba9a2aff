#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/records/weekly_todo.h"
#include "planner/planner_environment.h"
#include "planner/todo_category_service.h"
#include "planner/todo_service.h"
#include "ui/todo/weekly_todo_rules.h"
#include "ui/widgets/titled_list_model.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumaplan {

class DayChips;
class QuickToggleButton;
class ReorderableListView;
class TimeChoiceRow;

// What the edit dialog hands back.
struct WeeklyTodoEdit {
    QString title;
    std::vector<std::int64_t> days;
    TimeChoice time;
};

// "투두 수정": title, day chips and the time row, filled from one weekly to-do.
class WeeklyTodoEditDialog : public QDialog {
    Q_OBJECT

public:
    explicit WeeklyTodoEditDialog(const WeeklyTodo& todo, QWidget* parent = nullptr);

    // Time mode when the to-do has a start time (time on at its hour and minute), else text mode when
    // it has a time word (that word selected), else time mode with the clock off.
    static TimeChoice initialChoice(const WeeklyTodo& todo);
    WeeklyTodoEdit result() const;

    QLineEdit* titleField() const { return m_title; }
    DayChips* dayChips() const { return m_days; }
    TimeChoiceRow* timeRow() const { return m_time; }

private:
    QLineEdit* m_title;
    DayChips* m_days;
    TimeChoiceRow* m_time;
};

// "위클리 투두 관리": adds weekly to-dos (to-dos repeating on chosen weekdays) and lists the stored ones,
// which can be reordered, edited, deleted and given a category colour. After every change it stores,
// the change handler runs; after an add the dialog closes with the result text "added". Texts are
// Korean in every language.
class WeeklyTodoDialog : public QDialog {
    Q_OBJECT

public:
    WeeklyTodoDialog(PlannerEnvironment environment, std::function<void()> onChanged,
                     QWidget* parent = nullptr);
    ~WeeklyTodoDialog() override;

    // "added" after an add, else empty.
    QString resultText() const { return m_result; }
    const std::vector<WeeklyTodo>& weeklyTodos() const { return m_todos; }

    void reload();
    // "추가": nothing for an empty title or no day.
    void _addTodo();
    void _editTodo(int row);
    void _applyEdit(const std::string& id, const WeeklyTodoEdit& edit);
    void _deleteTodo(int row);
    void _reorderTodos(int from, int to);
    void _pickCategory(int row);
    void _setColour(int row, const std::string& colour);

    // Replaceable flows (tests): the edit dialog and the category picker.
    std::function<std::optional<WeeklyTodoEdit>(const WeeklyTodo&)> editor;
    std::function<std::optional<std::string>(const std::string& currentColour)> categoryPicker;

    QLineEdit* titleField() const { return m_title; }
    DayChips* dayChips() const { return m_days; }
    TimeChoiceRow* timeRow() const { return m_time; }
    QuickToggleButton* weekdaysButton() const { return m_weekdays; }
    QuickToggleButton* weekendButton() const { return m_weekend; }
    QuickToggleButton* everydayButton() const { return m_everyday; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* closeButton() const { return m_close; }
    ReorderableListView* listView() const { return m_list; }
    QLabel* errorLabel() const { return m_error; }

private:
    void refreshQuickButtons();
    // The shown list in its order, then the stored records marked deleted.
    void storeWithDeleted(std::vector<WeeklyTodo> shown);
    void changed();
    // Runs a store operation; a failure is shown under the list ("저장 실패: " and its text) and the
    // dialog stays open.
    bool guarded(const std::function<void()>& operation);

    PlannerEnvironment m_env;
    TodoService m_service;
    std::function<void()> m_onChanged;
    std::vector<WeeklyTodo> m_todos;
    QString m_result;

    TimeChoiceRow* m_time;
    QLineEdit* m_title;
    DayChips* m_days;
    QuickToggleButton* m_weekdays;
    QuickToggleButton* m_weekend;
    QuickToggleButton* m_everyday;
    ReorderableListView* m_list;
    TitledListModel<WeeklyTodo>* m_model;
    QLabel* m_error;
    QPushButton* m_add;
    QPushButton* m_close;
};

}  // namespace lumaplan
