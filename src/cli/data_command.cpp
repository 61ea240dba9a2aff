// reset, export and import: the scope's local data as a whole.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_output.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "core/clock.h"
#include "core/merge/merge_policy.h"
#include "core/records/daily_todo_state.h"
#include "core/records/memo_pad_doc.h"
#include "core/time_text.h"
#include "planner/calendar_memo_store.h"
#include "planner/holiday_service.h"
#include "planner/local_data_reset_service.h"
#include "planner/recurring_service.h"
#include "planner/storage_service.h"
#include "planner/todo_category_service.h"
#include "planner/todo_quest_local_store.h"
#include "planner/todo_service.h"
#include "planner/weekly_quest_local_store.h"
#include "storage/local_scope.h"

namespace lumaplan::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormatKey = "lumaplanExport";
constexpr int kFormatVersion = 1;

// Every record of the scope, tombstones included, in the stores' order.
struct ScopeData {
    std::vector<WeeklyTodo> weeklyTodos;
    std::vector<Todo> mainTodos;
    std::vector<DailyTodoState> dailyTodoStates;
    std::vector<TodoCategory> todoCategories;
    std::vector<CalendarMemo> calendarMemos;
    std::vector<MemoPadDoc> memoPad;  // none or one
    std::vector<CustomHoliday> customHolidays;
    std::vector<RecurringEvent> recurringEvents;
    std::vector<WeeklyQuest> weeklyQuests;
    std::vector<WeeklyQuestProgress> weeklyQuestProgress;
    std::vector<TodoQuestProgress> todoQuestProgress;  // none or one
};

DailyTodoState dayState(const std::string& key, std::vector<Todo> items) {
    DailyTodoState state;
    state.dateKey = key;
    state.updatedAt = DateTime::utc(1970);
    for (const Todo& item : items) {
        if (item.updatedAt.isAfter(state.updatedAt))
            state.updatedAt = item.updatedAt;
    }
    state.items = std::move(items);
    return state;
}

ScopeData readLocal() {
    ScopeData data;
    data.weeklyTodos = TodoService::instance().loadTodos(true);
    data.mainTodos = TodoService::instance().loadMainTodos();
    for (auto& [key, items] : TodoService::instance().loadAllDailyStates()) {
        data.dailyTodoStates.push_back(dayState(key, std::move(items)));
    }
    data.todoCategories = TodoCategoryService::instance().loadCategories(true);
    for (auto& [key, memos] : CalendarMemoStore::instance().loadByDate()) {
        for (CalendarMemo& memo : memos)
            data.calendarMemos.push_back(std::move(memo));
    }
    if (const auto text = StorageService::instance().loadMemo()) {
        MemoPadDoc doc;
        doc.text = *text;
        doc.updatedAt = StorageService::instance().loadMemoUpdatedAt().value_or(DateTime::utc(1970)).toUtc();
        data.memoPad.push_back(doc);
    }
    data.customHolidays = HolidayService::instance().loadCustomHolidays(true);
    data.recurringEvents = RecurringService::instance().getAllEvents(true);
    data.weeklyQuests = WeeklyQuestLocalStore::instance().loadQuests();
    data.weeklyQuestProgress = WeeklyQuestLocalStore::instance().loadAllProgress();
    if (const auto xp = TodoQuestLocalStore::instance().loadProgress())
        data.todoQuestProgress.push_back(*xp);
    return data;
}

template <typename Record>
Json listJson(const std::vector<Record>& records) {
    Json out = Json::array();
    for (const Record& record : records)
        out.push_back(record.toJson());
    return out;
}

Json toJson(const ScopeData& data) {
    Json json = Json::object();
    json[kFormatKey] = kFormatVersion;
    json["scope"] = LocalScope::_uidOrGuest();
    json["weeklyTodos"] = listJson(data.weeklyTodos);
    json["mainTodos"] = listJson(data.mainTodos);
    json["dailyTodoStates"] = listJson(data.dailyTodoStates);
    json["todoCategories"] = listJson(data.todoCategories);
    json["calendarMemos"] = listJson(data.calendarMemos);
    json["memoPad"] = data.memoPad.empty() ? Json(nullptr) : data.memoPad[0].toJson();
    json["customHolidays"] = listJson(data.customHolidays);
    json["recurringEvents"] = listJson(data.recurringEvents);
    json["weeklyQuests"] = listJson(data.weeklyQuests);
    json["weeklyQuestProgress"] = listJson(data.weeklyQuestProgress);
    json["todoQuestProgress"] =
        data.todoQuestProgress.empty() ? Json(nullptr) : data.todoQuestProgress[0].toJson();
    return json;
}

// Reads one section; a failure names the section and the element.
template <typename Record>
std::vector<Record> readList(const Json& json, const char* key) {
    std::vector<Record> records;
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return records;
    if (!it->is_array())
        throw std::runtime_error(std::string(key) + ": must be a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
        try {
            records.push_back(Record::fromJson((*it)[i]));
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(key) + "[" + std::to_string(i) + "]: " + e.what());
        }
    }
    return records;
}

template <typename Record>
std::vector<Record> readOne(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return {};
    try {
        return {Record::fromJson(*it)};
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(key) + ": " + e.what());
    }
}

ScopeData fromJson(const Json& json) {
    if (!json.is_object() || !json.contains(kFormatKey))
        throw std::runtime_error("not a lumaplan export");
    if (json[kFormatKey] != kFormatVersion)
        throw std::runtime_error("unsupported export version " + json[kFormatKey].dump());
    ScopeData data;
    data.weeklyTodos = readList<WeeklyTodo>(json, "weeklyTodos");
    data.mainTodos = readList<Todo>(json, "mainTodos");
    data.dailyTodoStates = readList<DailyTodoState>(json, "dailyTodoStates");
    data.todoCategories = readList<TodoCategory>(json, "todoCategories");
    data.calendarMemos = readList<CalendarMemo>(json, "calendarMemos");
    data.memoPad = readOne<MemoPadDoc>(json, "memoPad");
    data.customHolidays = readList<CustomHoliday>(json, "customHolidays");
    data.recurringEvents = readList<RecurringEvent>(json, "recurringEvents");
    data.weeklyQuests = readList<WeeklyQuest>(json, "weeklyQuests");
    data.weeklyQuestProgress = readList<WeeklyQuestProgress>(json, "weeklyQuestProgress");
    data.todoQuestProgress = readOne<TodoQuestProgress>(json, "todoQuestProgress");
    for (std::size_t i = 0; i < data.calendarMemos.size(); ++i) {
        if (!data.calendarMemos[i].dateKey) {
            throw std::runtime_error("calendarMemos[" + std::to_string(i) + "]: a memo needs its dateKey");
        }
    }
    return data;
}

// The imported main list: by id, the later update time wins; local order first.
bool mergeMainTodos(std::vector<Todo>& local, const std::vector<Todo>& imported) {
    bool changed = false;
    for (const Todo& todo : imported) {
        auto it = std::find_if(local.begin(), local.end(), [&](const Todo& t) { return t.id == todo.id; });
        if (it == local.end()) {
            local.push_back(todo);
            changed = true;
        } else if (todo.updatedAt.isAfter(it->updatedAt)) {
            *it = todo;
            changed = true;
        }
    }
    return changed;
}

Json applyImport(const ScopeData& local, const ScopeData& imported) {
    Json applied = Json::object();
    {
        auto r = MergePolicy::mergeWeeklyTodos(local.weeklyTodos, imported.weeklyTodos);
        if (!r.toApplyLocal.empty())
            TodoService::instance().saveTodos(r.merged, false);
        applied["weeklyTodos"] = r.toApplyLocal.size();
    }
    {
        std::vector<Todo> main = local.mainTodos;
        const bool changed = mergeMainTodos(main, imported.mainTodos);
        if (changed)
            TodoService::instance().saveMainTodos(main);
        applied["mainTodos"] = changed ? main.size() - local.mainTodos.size() : 0;
    }
    {
        auto r = MergePolicy::mergeDailyTodoStates(local.dailyTodoStates, imported.dailyTodoStates);
        for (const DailyTodoState& day : r.toApplyLocal) {
            if (day.deleted) {
                TodoService::instance().deleteDailyStateByKey(day.dateKey);
            } else {
                TodoService::instance().saveDailyStateByKey(day.dateKey, day.items);
            }
        }
        applied["dailyTodoStates"] = r.toApplyLocal.size();
    }
    {
        auto r = MergePolicy::mergeTodoCategories(local.todoCategories, imported.todoCategories);
        if (!r.toApplyLocal.empty())
            TodoCategoryService::instance().saveCategories(r.merged);
        applied["todoCategories"] = r.toApplyLocal.size();
    }
    {
        auto r = MergePolicy::mergeMemos(local.calendarMemos, imported.calendarMemos);
        if (!r.toApplyLocal.empty())
            CalendarMemoStore::instance().saveFlat(r.merged);
        applied["calendarMemos"] = r.toApplyLocal.size();
    }
    {
        auto r = MergePolicy::mergeMemoPad(local.memoPad, imported.memoPad);
        for (const MemoPadDoc& doc : r.toApplyLocal)
            StorageService::instance().saveMemo(doc.text, doc.updatedAt);
        applied["memoPad"] = r.toApplyLocal.size();
    }
    {
        auto r = MergePolicy::mergeHolidays(local.customHolidays, imported.customHolidays);
        if (!r.toApplyLocal.empty())
            HolidayService::instance().replaceAllHolidays(r.merged);
        applied["customHolidays"] = r.toApplyLocal.size();
    }
    {
        auto r = MergePolicy::mergeRecurring(local.recurringEvents, imported.recurringEvents);
        if (!r.toApplyLocal.empty())
            RecurringService::instance().replaceAllEvents(r.merged);
        applied["recurringEvents"] = r.toApplyLocal.size();
    }
    {
        auto r = MergePolicy::mergeWeeklyQuests(local.weeklyQuests, imported.weeklyQuests);
        if (!r.toApplyLocal.empty())
            WeeklyQuestLocalStore::instance().saveQuests(r.merged);
        applied["weeklyQuests"] = r.toApplyLocal.size();
    }
    {
        auto r =
            MergePolicy::mergeWeeklyQuestProgress(local.weeklyQuestProgress, imported.weeklyQuestProgress);
        if (!r.toApplyLocal.empty())
            WeeklyQuestLocalStore::instance().saveAllProgress(r.merged);
        applied["weeklyQuestProgress"] = r.toApplyLocal.size();
    }
    {
        auto r = MergePolicy::mergeTodoQuestProgress(local.todoQuestProgress, imported.todoQuestProgress);
        if (!r.toApplyLocal.empty())
            TodoQuestLocalStore::instance().saveProgress(r.merged.front());
        applied["todoQuestProgress"] = r.toApplyLocal.size();
    }
    return applied;
}

void writeFileAtomically(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot write " + temp.string());
        out << text;
        out.flush();
        if (!out)
            throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, file);
}

}  // namespace

int runResetCommand(const QStringList& arguments) {
    return guarded([&] {
        expectPositional(arguments, 0, "reset");
        PlannerSession::open();
        LocalDataResetService::instance().resetCurrentAccountData();
        printJson(Json{{"reset", LocalScope::_uidOrGuest()}});
        return kExitOk;
    });
}

int runExportCommand(const QStringList& arguments) {
    return guarded([&] {
        expectPositional(arguments, 1, "export FILE");
        PlannerSession::open();
        const Json json = toJson(readLocal());
        writeFileAtomically(arguments[0].toStdString(), json.dump(2) + "\n");
        Json counts = Json::object();
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it->is_array())
                counts[it.key()] = it->size();
            if (it->is_object())
                counts[it.key()] = 1;
        }
        printJson(Json{{"exported", arguments[0].toStdString()}, {"records", counts}});
        return kExitOk;
    });
}

int runImportCommand(const QStringList& arguments) {
    return guarded([&] {
        expectPositional(arguments, 1, "import FILE");
        const std::string file = arguments[0].toStdString();
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return fail("cannot read " + file);
        std::stringstream buffer;
        buffer << in.rdbuf();
        ScopeData imported;
        try {
            imported = fromJson(Json::parse(buffer.str()));
        } catch (const std::exception& e) {
            return fail(file + ": " + e.what() + " (nothing was imported)");
        }
        PlannerSession::open();
        const Json applied = applyImport(readLocal(), imported);
        printJson(Json{{"imported", file}, {"applied", applied}});
        return kExitOk;
    });
}

}  // namespace lumaplan::cli
