#include "planner/todo_service.h"

#include <regex>
#include <set>
#include <string_view>
#include <unordered_map>

#include "core/clock.h"
#include "core/log.h"
#include "core/lumaplan_error.h"
#include "core/records/record_json.h"
#include "core/time_text.h"
#include "planner/box_json.h"
#include "planner/todo_boxes.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"

namespace lumaplan {

using Json = nlohmann::ordered_json;

namespace {

// Used by _readWeeklyRecords for any list element that is not a WeeklyTodo record; the error
// carries the kind "type" next to the message.
[[noreturn]] void notAWeeklyRecord(const BoxValue& element) {
    throw LumaplanError("type error: expected a WeeklyTodo record, found " + BoxJson::describe(element),
                        "type");
}

// Renders a box key as text, so an integer key from the daily box becomes its decimal string in
// loadAllDailyStates' map; for example, key 42 becomes "42".
std::string keyText(const BoxKey& key) {
    return key.isInt() ? std::to_string(key.asInt()) : key.asText();
}

// Decodes the text form of a day; a parse failure, a value that is not a list, or an element that
// is not an object throws, and _decodeDay and loadAllDailyStates catch that.
std::vector<Todo> todosFromJsonText(std::string_view text) {
    const Json json = Json::parse(text);
    if (!json.is_array())
        throw FormatError("a day's to-dos must be a JSON list");
    std::vector<Todo> todos;
    todos.reserve(json.size());
    for (const Json& item : json) {
        if (!item.is_object())
            throw FormatError("a day's to-do must be a JSON object");
        todos.push_back(Todo::fromJson(item));
    }
    return todos;
}

std::string todosToJsonText(const std::vector<Todo>& todos) {
    Json list = Json::array();
    for (const Todo& todo : todos)
        list.push_back(todo.toJson());
    return list.dump();
}

}  // namespace

TodoService::TodoService(PlannerEnvironment environment) : m_env(environment) {}

// A function-local static, built once with a default environment on the first call and shared by
// every caller after that.
TodoService& TodoService::instance() {
    static TodoService service;
    return service;
}

// Called after the box write by every write path except cleanLegacyTitles.
void TodoService::_notify() {
    m_env.notices().notify(ChangeTopic::kTodos);
}

// main picks the main-list box or the weekly dialog box. The name comes from LocalScope at call
// time, so a scope change between calls opens a different box. The legacy migration is called on
// each open, with the legacy name that matches the chosen box.
std::shared_ptr<Box> TodoService::_openBox(bool main) {
    const std::string name = main ? LocalScope::weeklyMainBox() : LocalScope::weeklyDialogBox();
    auto box = TodoBoxes::_openBoxByName(m_env.boxes(), name);
    TodoBoxes::_migrateLegacyBox(m_env.boxes(),
                                 main ? LocalScope::kWeeklyTodosMain : LocalScope::kWeeklyTodosDialog, *box);
    return box;
}

// Same pattern as _openBox for the daily box: the scoped name comes from LocalScope at call time,
// and the migration is called on each open.
std::shared_ptr<Box> TodoService::_openDailyBox() {
    auto box = TodoBoxes::_openBoxByName(m_env.boxes(), LocalScope::dailyTodosBox());
    TodoBoxes::_migrateLegacyBox(m_env.boxes(), LocalScope::kDailyTodosState, *box);
    return box;
}

// The strict reader behind every weekly write path. A missing or null value gives an empty list,
// and any element that is not a WeeklyTodo record throws before anything is written, so a write
// never silently drops map elements that loadTodos would accept.
std::vector<WeeklyTodo> TodoService::_readWeeklyRecords(Box& box) {
    std::vector<WeeklyTodo> todos;
    const BoxValue* value = box.find(kTodosKey);
    if (value == nullptr || value->isNull())
        return todos;
    for (const BoxValue& element : BoxJson::listElements(*value, "the weekly to-do list")) {
        const auto* record = element.recordAs<WeeklyTodo>();
        if (record == nullptr)
            notAWeeklyRecord(element);
        todos.push_back(*record);
    }
    return todos;
}

// Replaces the whole stored value with records in the given order; no element kind other than a
// record survives this write.
void TodoService::_storeWeekly(Box& box, const std::vector<WeeklyTodo>& todos) {
    BoxValue::List list;
    list.reserve(todos.size());
    for (const WeeklyTodo& todo : todos)
        list.push_back(BoxValue::record(todo));
    box.put(kTodosKey, BoxValue(std::move(list)));
}

// The lenient reader for display. It accepts WeeklyTodo records (copied) or maps (parsed by
// fromJson) and leaves out soft-deleted entries unless includeDeleted is set.
std::vector<WeeklyTodo> TodoService::loadTodos(bool includeDeleted) {
    auto box = _openBox(false);
    std::vector<WeeklyTodo> todos;
    const BoxValue* value = box->find(kTodosKey);
    if (value == nullptr || value->isNull())
        return todos;
    for (const BoxValue& element : BoxJson::listElements(*value, "the weekly to-do list")) {
        WeeklyTodo todo;
        if (const auto* record = element.recordAs<WeeklyTodo>()) {
            todo = record->copy();
        } else if (BoxJson::isMap(element)) {
            todo = WeeklyTodo::fromJson(BoxJson::toJson(element));
        } else {
            throw LumaplanError("Invalid WeeklyTodo: " + BoxJson::describe(element), "type");
        }
        if (includeDeleted || !todo.deleted)
            todos.push_back(std::move(todo));
    }
    return todos;
}

void TodoService::saveTodos(std::vector<WeeklyTodo>& todos, bool touchUpdatedAt) {
    if (touchUpdatedAt) {
        // Read once, so every record in the batch gets the same updatedAt.
        const DateTime now = m_env.time().now().toUtc();
        for (WeeklyTodo& todo : todos)
            todo.updatedAt = now;
    }
    auto box = _openBox(false);
    _storeWeekly(*box, todos);
    _notify();
}

WeeklyTodo TodoService::addTodo(const std::string& title, const std::vector<std::int64_t>& days,
                                std::optional<DateTime> startTime, std::optional<std::string> textTime) {
    auto box = _openBox(false);
    // Going through the strict reader means a list that holds a map element throws here instead of
    // being rewritten.
    std::vector<WeeklyTodo> todos = _readWeeklyRecords(*box);
    std::set<std::string> taken;
    for (const WeeklyTodo& todo : todos)
        taken.insert(todo.id);
    std::int64_t millis = m_env.time().nowMilliseconds();
    // Steps forward past taken ids. With "1000" and "1001" stored and a clock reading of 1000, the
    // loop tries 1000 and 1001 and settles on "1002".
    while (taken.count(std::to_string(millis)) != 0)
        ++millis;

    WeeklyTodo todo;
    todo.id = std::to_string(millis);
    todo.title = title;
    todo.days = days;
    todo.startTime = startTime;
    todo.textTime = std::move(textTime);
    // The other fields, such as completion and deletion, keep the record's default values.
    todo.color = WeeklyTodo::kDefaultColor;
    todo.updatedAt = m_env.time().now();
    todos.push_back(todo);
    _storeWeekly(*box, todos);
    _notify();
    return todo;
}

bool TodoService::updateTodo(const std::string& id, const std::vector<std::int64_t>& days,
                             std::optional<DateTime> startTime, std::optional<std::string> textTime,
                             std::optional<std::string> title) {
    auto box = _openBox(false);
    std::vector<WeeklyTodo> todos = _readWeeklyRecords(*box);
    // find_if stops at the first match, so later records with a duplicated id stay unchanged.
    auto it = std::find_if(todos.begin(), todos.end(), [&](const WeeklyTodo& t) { return t.id == id; });
    if (it == todos.end())
        return false;
    if (title)
        it->title = record_json::trimmed(*title);
    it->days = days;
    it->startTime = startTime;
    // Cleared on every edit, so no stored end time survives an update.
    it->endTime.reset();
    if (textTime)
        it->textTime = std::move(textTime);
    it->updatedAt = m_env.time().now().toUtc();
    _storeWeekly(*box, todos);
    _notify();
    return true;
}

// The main path is a hard delete that loads and saves the whole main list. The weekly path is a
// soft delete: the record stays in the list with deleted and a new updatedAt, and
// loadDailyTodosMerged then skips it.
void TodoService::deleteTodo(const std::string& id, bool main) {
    if (main) {
        std::vector<Todo> todos = loadMainTodos();
        std::erase_if(todos, [&](const Todo& t) { return t.id == id; });
        saveMainTodos(todos);
        return;
    }
    auto box = _openBox(false);
    std::vector<WeeklyTodo> todos = _readWeeklyRecords(*box);
    auto it = std::find_if(todos.begin(), todos.end(), [&](const WeeklyTodo& t) { return t.id == id; });
    if (it != todos.end()) {
        it->deleted = true;
        it->updatedAt = m_env.time().now().toUtc();
    }
    _storeWeekly(*box, todos);
    _notify();
}

std::vector<Todo> TodoService::loadMainTodos() {
    auto box = _openBox(true);
    const BoxValue* value = box->find(kTodosKey);
    std::vector<BoxValue> elements;
    if (value != nullptr && BoxJson::isList(*value))
        elements = BoxJson::listElements(*value, "the main list");
    if (elements.empty()) {
        // Diagnostics go to the debug log: standard output belongs to the command line's JSON.
        logLine("📭 메인 박스 비어 있음");
        return {};
    }
    std::vector<Todo> todos;
    for (const BoxValue& element : elements) {
        if (BoxJson::isMap(element)) {
            todos.push_back(Todo::fromJson(BoxJson::toJson(element)));
        } else if (const auto* todo = element.recordAs<Todo>()) {
            todos.push_back(*todo);
        } else if (const auto* weekly = element.recordAs<WeeklyTodo>()) {
            Todo todo;
            todo.id = weekly->id;
            todo.title = weekly->title;
            todo.textTime = weekly->textTime;
            todo.color = weekly->color;
            todo.isDone = weekly->isCompleted;
            todo.dueTime = weekly->startTime;
            todo.deleted = false;
            todo.updatedAt = m_env.time().now();
            todos.push_back(std::move(todo));
        }
    }
    logLine("📦 메인 박스 로드 완료 (" + std::to_string(todos.size()) + "개)");
    return todos;
}

// Each to-do is stored as a JSON map turned into a box value, never as a record, so a later
// loadMainTodos takes its map branch for every element.
void TodoService::saveMainTodos(const std::vector<Todo>& todos) {
    auto box = _openBox(true);
    BoxValue::List list;
    list.reserve(todos.size());
    for (const Todo& todo : todos)
        list.push_back(BoxJson::toBox(todo.toJson()));
    box->put(kTodosKey, BoxValue(std::move(list)));
    _notify();
}

// Projects the weekly start's local hour and minute onto the date's year, month and day. A start
// at 09:30 local and any date give that date at 09:30 local, with seconds dropped.
std::optional<DateTime> TodoService::_weeklyTimeOn(const WeeklyTodo& weekly, const DateTime& date) {
    if (!weekly.startTime)
        return std::nullopt;
    const DateTime start = weekly.startTime->toLocal();
    return DateTime::local(date.year(), date.month(), date.day(), start.hour(), start.minute());
}

// Two nones match, and a none against a value does not. Otherwise both values are compared in
// local time down to the minute, so 08:15:10 and 08:15:50 on the same day count as equal.
bool TodoService::_sameDueTime(const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
    if (!a || !b)
        return !a && !b;
    const auto fa = a->toLocal().fields();
    const auto fb = b->toLocal().fields();
    return fa.year == fb.year && fa.month == fb.month && fa.day == fb.day && fa.hour == fb.hour &&
           fa.minute == fb.minute;
}

std::vector<Todo> TodoService::_decodeDay(const BoxValue* value) {
    if (value == nullptr || value->isNull())
        return {};
    try {
        if (const auto* text = value->get<std::string>())
            return todosFromJsonText(*text);
        if (BoxJson::isList(*value)) {
            std::vector<Todo> todos;
            for (const BoxValue& element : BoxJson::listElements(*value, "a day's list")) {
                if (const auto* todo = element.recordAs<Todo>()) {
                    todos.push_back(*todo);
                } else if (BoxJson::isMap(element)) {
                    todos.push_back(Todo::fromJson(BoxJson::toJson(element)));
                } else {
                    return {};
                }
            }
            return todos;
        }
    } catch (const std::exception&) {
        // A damaged day reads as an empty day; other days are not affected.
    }
    return {};
}

std::vector<Todo> TodoService::loadDailyTodosMerged(const DateTime& date) {
    auto weeklyBox = _openBox(false);
    const std::vector<WeeklyTodo> weeklyList = _readWeeklyRecords(*weeklyBox);
    // index holds one pointer per distinct id in first-seen order, and position maps each id to
    // its slot. A repeated id overwrites the pointer, so the last record wins but keeps the first
    // one's place: ids a, b, a give [third a, b]. The pointers stay valid because weeklyList is
    // const and lives until the return.
    std::vector<const WeeklyTodo*> index;
    std::unordered_map<std::string, std::size_t> position;
    index.reserve(weeklyList.size());
    for (const WeeklyTodo& weekly : weeklyList) {
        const auto [it, inserted] = position.emplace(weekly.id, index.size());
        if (inserted) {
            index.push_back(&weekly);
        } else {
            index[it->second] = &weekly;
        }
    }

    auto dailyBox = _openDailyBox();
    // A missing or undecodable entry for the date's key gives an empty stored day.
    std::vector<Todo> day = _decodeDay(dailyBox->find(dateKey(date)));
    // Compared with each weekly record's days by plain equality, so both must use the same weekday
    // numbering.
    const int weekday = date.weekday();
    const auto hasWeekday = [weekday](const WeeklyTodo& weekly) {
        return std::find(weekly.days.begin(), weekly.days.end(), weekday) != weekly.days.end();
    };

    std::vector<Todo> result;
    result.reserve(day.size() + index.size());
    std::set<std::string> inResult;
    // The first pass keeps the stored day's order. Ids with no weekly record pass through
    // unchanged. To-dos tied to a weekly record are dropped when that record is deleted or does
    // not fall on this weekday; otherwise they take the record's title, text time and color.
    for (Todo& todo : day) {
        const auto found = position.find(todo.id);
        if (found == position.end()) {
            inResult.insert(todo.id);
            result.push_back(std::move(todo));
            continue;
        }
        const WeeklyTodo& weekly = *index[found->second];
        if (weekly.deleted || !hasWeekday(weekly))
            continue;
        todo.title = weekly.title;
        todo.textTime = weekly.textTime;
        todo.color = weekly.color;
        const auto due = _weeklyTimeOn(weekly, date);
        // The stored dueTime is replaced only when it differs to the minute from the weekly time
        // on this date; when they agree, the stored value keeps its seconds.
        if (!_sameDueTime(todo.dueTime, due))
            todo.dueTime = due;
        inResult.insert(todo.id);
        result.push_back(std::move(todo));
    }
    for (const WeeklyTodo* weekly : index) {
        if (weekly->deleted || !hasWeekday(*weekly) || inResult.count(weekly->id) != 0)
            continue;
        Todo todo;
        todo.id = weekly->id;
        todo.title = weekly->title;
        todo.textTime = weekly->textTime;
        todo.color = weekly->color;
        todo.isDone = false;
        todo.dueTime = _weeklyTimeOn(*weekly, date);
        todo.deleted = false;
        todo.updatedAt = m_env.time().now();
        inResult.insert(todo.id);
        result.push_back(std::move(todo));
    }
    return result;
}

// Always writes the text form, whatever the key held before, so later reads of this key take
// _decodeDay's text branch.
void TodoService::_storeDay(const std::string& key, const std::vector<Todo>& todos) {
    auto box = _openDailyBox();
    box->put(key, BoxValue(todosToJsonText(todos)));
    _notify();
}

// now is read once, so every copy in the batch gets the same updatedAt.
void TodoService::saveDailyState(const DateTime& date, const std::vector<Todo>& todos) {
    const DateTime now = m_env.time().now();
    std::vector<Todo> copies = todos;
    for (Todo& todo : copies)
        todo.updatedAt = now;
    _storeDay(dateKey(date), copies);
}

// Unlike saveDailyState, keeps each updatedAt as given and uses the key as passed, without
// dateKey.
void TodoService::saveDailyStateByKey(const std::string& key, const std::vector<Todo>& todos) {
    _storeDay(key, todos);
}

void TodoService::deleteDailyStateByKey(const std::string& key) {
    auto box = _openDailyBox();
    box->deleteKey(key);
    _notify();
}

// Only entries stored as text are returned. List-form days, which _decodeDay would read, are
// skipped here, and so are texts that fail to parse. The std::map orders days by key text.
std::map<std::string, std::vector<Todo>> TodoService::loadAllDailyStates() {
    auto box = _openDailyBox();
    std::map<std::string, std::vector<Todo>> days;
    for (const auto& [key, entry] : box->entries()) {
        const auto* text = entry.value.get<std::string>();
        if (text == nullptr)
            continue;
        try {
            days.emplace(keyText(key), todosFromJsonText(*text));
        } catch (const std::exception&) {
            // An unreadable day is left out.
        }
    }
    return days;
}

// syncDayFromDialog discards the merged list, so this call only opens the weekly and daily boxes,
// with their migration calls, and reads them.
void TodoService::syncTodayFromDialog() {
    syncDayFromDialog(m_env.time().now());
}

std::string TodoService::_cleanTitle(const std::string& title) {
    // The non-greedy pattern removes each bracketed run and the whitespace after it anywhere in
    // the title, then the result is trimmed: "[Mon] [AM] Run" becomes "Run". Being static, the
    // regex is built once.
    static const std::regex bracketed(R"(\[.*?\]\s*)");
    return record_json::trimmed(std::regex_replace(title, bracketed, ""));
}

// Runs two separate passes, weekly box and then main box. Each pass rebuilds its list and writes
// it back only when a title changed. The inner block ends the weekly pass's names before the main
// box is opened under the same names.
void TodoService::cleanLegacyTitles() {
    {
        auto box = _openBox(false);
        const BoxValue* value = box->find(kTodosKey);
        if (value != nullptr && BoxJson::isList(*value)) {
            bool changed = false;
            BoxValue::List list;
            for (const BoxValue& element : BoxJson::listElements(*value, "the weekly to-do list")) {
                std::optional<WeeklyTodo> todo;
                // Weekly records and maps are both rewritten as records; elements of other kinds
                // are kept as they are.
                if (const auto* record = element.recordAs<WeeklyTodo>()) {
                    todo = *record;
                } else if (BoxJson::isMap(element)) {
                    todo = WeeklyTodo::fromJson(BoxJson::toJson(element));
                }
                if (!todo) {
                    list.push_back(element);
                    continue;
                }
                const std::string cleaned = _cleanTitle(todo->title);
                // Every parsed element is pushed back even when its title is unchanged. The list
                // is stored only if some title changed, so maps become records only together with
                // a real cleanup.
                if (cleaned != todo->title)
                    changed = true;
                todo->title = cleaned;
                list.push_back(BoxValue::record(*todo));
            }
            if (changed)
                box->put(kTodosKey, BoxValue(std::move(list)));
        }
    }
    auto box = _openBox(true);
    const BoxValue* value = box->find(kTodosKey);
    if (value == nullptr || !BoxJson::isList(*value))
        return;
    bool changed = false;
    BoxValue::List list;
    for (const BoxValue& element : BoxJson::listElements(*value, "the main list")) {
        // A map is re-encoded only when its title changed; otherwise its stored value is kept
        // exactly.
        if (BoxJson::isMap(element)) {
            Json map = BoxJson::toJson(element);
            const std::string title = record_json::textOr(map, "title", "");
            const std::string cleaned = _cleanTitle(title);
            if (cleaned != title) {
                map["title"] = cleaned;
                changed = true;
                list.push_back(BoxJson::toBox(map));
            } else {
                list.push_back(element);
            }
        } else if (const auto* record = element.recordAs<Todo>()) {
            Todo todo = *record;
            const std::string cleaned = _cleanTitle(todo.title);
            if (cleaned != todo.title)
                changed = true;
            todo.title = cleaned;
            list.push_back(BoxJson::toBox(todo.toJson()));
        } else if (const auto* weekly = element.recordAs<WeeklyTodo>()) {
            const std::string cleaned = _cleanTitle(weekly->title);
            Json map = Json::object();
            map["id"] = weekly->id;
            map["title"] = cleaned.empty() ? weekly->title : cleaned;
            map["isDone"] = weekly->isCompleted;
            map["dueTime"] = record_json::timeJson(weekly->startTime);
            map["textTime"] = record_json::textJson(weekly->textTime);
            map["color"] = weekly->color;
            list.push_back(BoxJson::toBox(map));
            changed = true;
        } else {
            list.push_back(element);
        }
    }
    if (changed)
        box->put(kTodosKey, BoxValue(std::move(list)));
}

}  // namespace lumaplan
