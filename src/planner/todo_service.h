#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/records/todo.h"
#include "core/records/weekly_todo.h"
#include "planner/planner_environment.h"

namespace lumaplan {

class Box;
class BoxValue;

// The to-do store: weekly to-dos (weekly dialog box), the main to-do list (weekly main box), the
// stored list of each day (daily box, one JSON text per date key) and the merge that builds a day's
// list from the weekly to-dos and the day's stored list.
//
// Every call reads the boxes afresh and forms the box names of the account scope that is current at
// that moment, opening (and migrating from the unscoped legacy box) on first use. Every write raises
// the change notice "todos" except where noted. Synchronous; call from one thread.
class TodoService {
public:
    explicit TodoService(PlannerEnvironment environment = {});

    // The process's store.
    static TodoService& instance();

    // Weekly to-dos of the dialog box. Throws LumaplanError ("Invalid WeeklyTodo: …") for an element
    // that is neither a weekly to-do record nor a map.
    std::vector<WeeklyTodo> loadTodos(bool includeDeleted = false);
    // Stores the whole list; when touching, every record's updatedAt becomes one common now in UTC
    // (the given records change).
    void saveTodos(std::vector<WeeklyTodo>& todos, bool touchUpdatedAt = true);
    void saveTodos(std::vector<WeeklyTodo>&& todos, bool touchUpdatedAt = true) {
        saveTodos(todos, touchUpdatedAt);
    }
    // Appends a new weekly to-do and returns it. Its id is the clock's milliseconds as text (one more
    // millisecond while that id is taken, so two quick adds never share an id).
    WeeklyTodo addTodo(const std::string& title, const std::vector<std::int64_t>& days,
                       std::optional<DateTime> startTime = std::nullopt,
                       std::optional<std::string> textTime = std::nullopt);
    // Edits the first weekly to-do with the id: title (trimmed) when given, days, start time (also when
    // none), end time cleared, text time when given. Returns false (and writes nothing) when no record
    // has the id.
    bool updateTodo(const std::string& id, const std::vector<std::int64_t>& days,
                    std::optional<DateTime> startTime, std::optional<std::string> textTime,
                    std::optional<std::string> title = std::nullopt);
    // main: removes every to-do with the id from the main list. Otherwise marks the first weekly
    // to-do with the id deleted, and stores the list (and notifies) even when none matched.
    void deleteTodo(const std::string& id, bool main);

    std::vector<Todo> loadMainTodos();
    void saveMainTodos(const std::vector<Todo>& todos);

    // The day's stored list merged with the weekly to-dos; writes nothing.
    std::vector<Todo> loadDailyTodosMerged(const DateTime& date);
    // Stores the day's list with every update time set to one now (copies; the caller's records keep
    // their times).
    void saveDailyState(const DateTime& date, const std::vector<Todo>& todos);
    // Stores a day's list unchanged.
    void saveDailyStateByKey(const std::string& dateKey, const std::vector<Todo>& todos);
    void deleteDailyStateByKey(const std::string& dateKey);
    // Every readable entry of the daily box; unreadable entries are left out.
    std::map<std::string, std::vector<Todo>> loadAllDailyStates();

    void syncDayFromDialog(const DateTime& date) { (void)loadDailyTodosMerged(date); }
    void syncTodayFromDialog();

    // Removes bracketed prefixes ("[Mon] Run" becomes "Run") from the stored weekly and main titles.
    // Raises no change notice.
    void cleanLegacyTitles();

    // Whether two due times agree to the minute (both none, or the same local day, hour and minute).
    static bool _sameDueTime(const std::optional<DateTime>& a, const std::optional<DateTime>& b);
    static std::string _cleanTitle(const std::string& title);

    static constexpr const char* kTodosKey = "todos";

private:
    std::shared_ptr<Box> _openBox(bool main);
    std::shared_ptr<Box> _openDailyBox();
    // The dialog box's list, every element a weekly to-do record (else a type error).
    std::vector<WeeklyTodo> _readWeeklyRecords(Box& box);
    void _storeWeekly(Box& box, const std::vector<WeeklyTodo>& todos);
    void _storeDay(const std::string& dateKey, const std::vector<Todo>& todos);
    static std::vector<Todo> _decodeDay(const BoxValue* value);
    static std::optional<DateTime> _weeklyTimeOn(const WeeklyTodo& weekly, const DateTime& date);
    void _notify();

    PlannerEnvironment m_env;
};

}  // namespace lumaplan
