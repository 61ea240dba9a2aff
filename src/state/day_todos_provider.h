#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

#include "core/records/todo.h"
#include "planner/planner_environment.h"
#include "planner/todo_service.h"
#include "storage/local_change_notifier.h"

namespace lumaplan {

// The to-do list of one day, as the home page shows it: the weekly to-dos of that weekday merged with
// the day's stored order and done marks (TodoService).
//
// It holds the selected day and its list, stores what the user changes (ticks, moves, a sort) as the
// day's state, reloads when another writer announces "todos", and rolls over to the new day at
// midnight: a 60-second timer compares today (by the environment's clock) with the last day seen. Its
// own writes never reload it: the notices they raise are not heard.
//
// changed() follows every change of the list, the day or the loading flag; failed() carries a short
// message for the user (the store's error after a fixed prefix). UI thread only.
class DayTodosProvider : public QObject {
    Q_OBJECT

public:
    static constexpr int kRolloverCheckMs = 60 * 1000;

    explicit DayTodosProvider(PlannerEnvironment environment = {}, QObject* parent = nullptr);
    ~DayTodosProvider() override;

    QDate selectedDay() const { return m_selectedDay; }
    const std::vector<Todo>& todos() const { return m_todos; }
    bool isLoading() const { return m_loading; }
    // Today by the environment's clock.
    QDate today() const;
    QTimer& rolloverTimer() { return m_rolloverTimer; }

    // The start of a session (and of every sign-in change): tidies the stored titles, brings today's
    // list up to date with the weekly to-dos, selects today and starts the rollover watcher.
    void initialize();
    void selectDay(const QDate& day);
    // Reads the selected day again.
    void reload();
    // The user's new list for the selected day (ticked, moved): shown at once, then stored.
    void replaceTodos(std::vector<Todo> todos);
    // Orders the day by time of day and stores it; false when storing failed.
    bool sortByTime();
    // The rollover watcher's tick: a new day selects today.
    void checkDayRollover();

signals:
    void changed();
    // The selected day changed without the caller asking (start, rollover).
    void selectedDayChanged(const QDate& day);
    void failed(const QString& message);

private:
    void _load();
    void _save();
    void _subscribe();
    // Runs a write of this provider's without hearing the notices it raises.
    void _writeQuietly(const std::function<void()>& write);

    PlannerEnvironment m_env;
    TodoService m_todoService;
    QDate m_selectedDay;
    QDate m_lastSeenDay;
    std::vector<Todo> m_todos;
    bool m_loading = true;
    QTimer m_rolloverTimer;
    LocalChangeNotifier::Subscription m_notices;
};

}  // namespace lumaplan
