#include <algorithm>

#include "cli/cli_output.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "core/clock.h"
#include "core/records/record_rules.h"
#include "planner/todo_service.h"

namespace lumaplan::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kWeeklyAdd = "todo weekly add TITLE --days 1,3 [--time HH:MM] [--text-time TEXT]";
constexpr const char* kWeeklyUpdate = "todo weekly update ID [--title T] [--days 1,5] [--time HH:MM]";

// parseNumberList yields int, while addTodo and updateTodo take the weekdays as 64-bit values; the
// order and values stay the same.
std::vector<std::int64_t> days64(const std::vector<int>& days) {
    return {days.begin(), days.end()};
}

// Puts an HH:MM argument on today's date, taken from the session environment's clock. For example,
// "09:30" gives 09:30 local time on the current day, and that becomes the stored start.
DateTime todayAt(const QString& text) {
    const auto [h, m] = parseTimeArgument(text);
    const DateTime now = PlannerSession::environment().time().now();
    return DateTime::local(now.year(), now.month(), now.day(), h, m);
}

// Accepts any range of records that have a toJson member; an empty range prints as [].
Json listJson(const auto& records) {
    Json out = Json::array();
    for (const auto& record : records)
        out.push_back(record.toJson());
    return out;
}

int weekly(QStringList args) {
    if (args.isEmpty())
        throw UsageError{"usage: todo weekly add|list|update|delete …"};
    const QString verb = args.takeFirst();
    TodoService& todos = TodoService::instance();
    if (verb == "add") {
        // Options are taken out before expectPositional counts what remains. With `add Milk --days
        // 1,3`, only Milk is left as args[0].
        const auto daysText = takeOption(args, "--days");
        const auto time = takeOption(args, "--time");
        const auto textTime = takeOption(args, "--text-time");
        expectPositional(args, 1, kWeeklyAdd);
        if (!daysText)
            throw UsageError{std::string("--days is required; usage: ") + kWeeklyAdd};
        if (args[0].trimmed().isEmpty())
            throw UsageError{"the title is empty"};
        // Every weekday must lie between RecordRules::kMonday and RecordRules::kSunday.
        const auto days = parseNumberList(*daysText, RecordRules::kMonday, RecordRules::kSunday, "weekdays");
        std::optional<DateTime> start;
        if (time)
            start = todayAt(*time);
        std::optional<std::string> text;
        if (textTime)
            text = textTime->toStdString();
        // The session is opened only once every argument has been checked.
        PlannerSession::open();
        printJson(todos.addTodo(args[0].toStdString(), days64(days), start, text).toJson());
        return kExitOk;
    }
    if (verb == "list") {
        // loadTodos receives the flag as given, so without --all it gets false.
        const bool all = takeFlag(args, "--all");
        expectPositional(args, 0, "todo weekly list [--all]");
        PlannerSession::open();
        printJson(listJson(todos.loadTodos(all)));
        return kExitOk;
    }
    if (verb == "update") {
        const auto title = takeOption(args, "--title");
        const auto daysText = takeOption(args, "--days");
        const auto time = takeOption(args, "--time");
        expectPositional(args, 1, kWeeklyUpdate);
        // An update needs at least one of the three options; giving none is a usage error, not a
        // silent no-op.
        if (!title && !daysText && !time)
            throw UsageError{std::string("nothing to change: give --title, --days or --time; usage: ") +
                             kWeeklyUpdate};
        std::optional<std::vector<int>> days;
        if (daysText)
            days = parseNumberList(*daysText, RecordRules::kMonday, RecordRules::kSunday, "weekdays");
        // A title made only of spaces is refused, while an absent --title keeps the stored title.
        if (title && title->trimmed().isEmpty())
            throw UsageError{"the title is empty"};
        PlannerSession::open();
        const std::string id = args[0].toStdString();
        // Looks the id up in loadTodos(true) because the stored record supplies the days and start
        // time that the command leaves unchanged.
        const auto current = todos.loadTodos(true);
        const auto it =
            std::find_if(current.begin(), current.end(), [&](const WeeklyTodo& t) { return t.id == id; });
        if (it == current.end())
            return fail("no weekly to-do with id " + id);
        // Without --time the stored start is passed back as it is; a given time is placed on
        // today's date.
        std::optional<DateTime> start = it->startTime;
        if (time)
            start = todayAt(*time);
        std::optional<std::string> newTitle;
        if (title)
            newTitle = title->toStdString();
        // updateTodo always receives a day list, so the stored days are used when --days is
        // absent; the fourth argument is passed empty.
        todos.updateTodo(id, days ? days64(*days) : it->days, start, std::nullopt, newTitle);
        // Reloads after the update and prints the record with this id, so the output shows what
        // was saved.
        for (const WeeklyTodo& todo : todos.loadTodos(true)) {
            if (todo.id == id)
                printJson(todo.toJson());
        }
        return kExitOk;
    }
    if (verb == "delete") {
        expectPositional(args, 1, "todo weekly delete ID");
        PlannerSession::open();
        const std::string id = args[0].toStdString();
        // Delete checks the id against loadTodos() with its default argument, unlike update, which
        // uses loadTodos(true).
        const auto live = todos.loadTodos();
        if (std::none_of(live.begin(), live.end(), [&](const WeeklyTodo& t) { return t.id == id; })) {
            return fail("no weekly to-do with id " + id);
        }
        todos.deleteTodo(id, false);
        printJson(Json{{"deleted", id}});
        return kExitOk;
    }
    throw UsageError{"unknown command: todo weekly " + verb.toStdString()};
}

}  // namespace

int runTodoCommand(const QStringList& arguments) {
    return guarded([&] {
        QStringList args = arguments;
        if (args.isEmpty())
            throw UsageError{"usage: todo weekly …|day DATE|check DATE ID [--undo]"};
        const QString verb = args.takeFirst();
        if (verb == "weekly")
            return weekly(args);
        TodoService& todos = TodoService::instance();
        if (verb == "day") {
            expectPositional(args, 1, "todo day DATE");
            const DateTime date = parseDateArgument(args[0]);
            PlannerSession::open();
            printJson(listJson(todos.loadDailyTodosMerged(date)));
            return kExitOk;
        }
        if (verb == "check") {
            const bool undo = takeFlag(args, "--undo");
            expectPositional(args, 2, "todo check DATE ID [--undo]");
            const DateTime date = parseDateArgument(args[0]);
            const std::string id = args[1].toStdString();
            PlannerSession::open();
            // Check edits one entry of the merged day list and saves the whole list back through
            // saveDailyState. --undo sets isDone to false and otherwise it is set to true, so
            // repeating a check changes nothing.
            std::vector<Todo> day = todos.loadDailyTodosMerged(date);
            const auto it = std::find_if(day.begin(), day.end(), [&](const Todo& t) { return t.id == id; });
            if (it == day.end())
                return fail("no to-do with id " + id + " on " + args[0].toStdString());
            it->isDone = !undo;
            todos.saveDailyState(date, day);
            // Reloads from the service instead of printing the edited vector, so the output
            // reflects what was stored.
            printJson(listJson(todos.loadDailyTodosMerged(date)));
            return kExitOk;
        }
        throw UsageError{"unknown command: todo " + verb.toStdString()};
    });
}

}  // namespace lumaplan::cli
