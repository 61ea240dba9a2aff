/*
 * Builds the table of planner record kinds that whole-scope operations walk. Each row pairs an
 * export key and an optional cloud collection with a load function over the local stores, a merge
 * rule and an apply function that writes the outcome back. Rows are captureless lambdas or free
 * functions, so they fit RecordKind's plain function pointers. The helpers here bridge stores
 * whose shape differs from the synced record: single-record stores become lists of zero or one,
 * date-filed memos are flattened, and daily to-do lists become dated day records.
 */
#include "planner/local_records.h"

#include <algorithm>

#include "core/clock.h"
#include "core/merge/merge_policy.h"

namespace lumaplan {

namespace {

// None gives an empty list and a value gives a one-element list, so single-record stores merge
// like the rest.
template <typename T>
std::vector<T> asList(const std::optional<T>& record) {
    return record ? std::vector<T>{*record} : std::vector<T>{};
}

// A day of the daily box as a synchronised record: live, dated by its latest item.
DailyTodoState dayState(const std::string& key, std::vector<Todo> items) {
    DailyTodoState state;
    state.dateKey = key;
    state.updatedAt = DateTime::fromMicrosecondsSinceEpoch(0, true);
    // The any flag lets the first item replace the start value even when it is earlier than the
    // epoch. For example, items updated at 10:00 and 12:00 date the day 12:00.
    bool any = false;
    for (const Todo& item : items) {
        if (!any || item.updatedAt.isAfter(state.updatedAt))
            state.updatedAt = item.updatedAt;
        any = true;
    }
    // Items are moved only after the loop has read their times.
    state.items = std::move(items);
    state.deleted = false;
    return state;
}

std::vector<CalendarMemo> loadMemos(LocalRecords& records) {
    std::vector<CalendarMemo> flat;
    // Memos are appended list by list in the order loadByDate yields them; a memo that has its own
    // date key keeps it.
    for (auto& [key, list] : records.memos().loadByDate()) {
        for (CalendarMemo memo : list) {
            if (!memo.dateKey)
                memo.dateKey = key;
            flat.push_back(std::move(memo));
        }
    }
    return flat;
}

std::vector<DailyTodoState> loadDays(LocalRecords& records) {
    std::vector<DailyTodoState> states;
    for (auto& [key, items] : records.todos().loadAllDailyStates())
        states.push_back(dayState(key, std::move(items)));
    return states;
}

// The main list has no deletion marks and never syncs: by id, the later update time wins; the local
// order first, new records after it.
MergeResult<Todo> mergeMainTodos(const std::vector<Todo>& local, const std::vector<Todo>& other,
                                 const Clock&) {
    // Each record of other is looked up by id in the growing merged list, so an id repeated in
    // other meets the copy already taken. Equal times keep the local record because isAfter is
    // strict. Example: local {a@10}, other {a@11, b@9} gives merged {a@11, b@9} and toApplyLocal
    // {a@11, b@9}.
    MergeResult<Todo> result;
    result.merged = local;
    for (const Todo& todo : other) {
        auto it = std::find_if(result.merged.begin(), result.merged.end(),
                               [&](const Todo& t) { return t.id == todo.id; });
        if (it == result.merged.end()) {
            result.merged.push_back(todo);
            result.toApplyLocal.push_back(todo);
        } else if (todo.updatedAt.isAfter(it->updatedAt)) {
            *it = todo;
            result.toApplyLocal.push_back(todo);
        }
    }
    return result;
}

// Drops the clock so a two-argument MergePolicy rule fits RecordKind's three-argument pointer;
// since the rule is a template argument, each instantiation is an ordinary function whose address
// can be stored.
template <typename R, MergeResult<R> (*Merge)(const std::vector<R>&, const std::vector<R>&)>
MergeResult<R> withoutClock(const std::vector<R>& local, const std::vector<R>& other, const Clock&) {
    return Merge(local, other);
}

}  // namespace

// Every store gets the same environment, so they share the box store, preferences, notifier and
// clock it names.
LocalRecords::LocalRecords(PlannerEnvironment environment)
    : m_env(environment),
      m_todos(environment),
      m_categories(environment),
      m_memos(environment),
      m_storage(environment),
      m_holidays(environment),
      m_recurring(environment),
      m_xp(environment),
      m_quests(environment) {}

const LocalRecords::Kinds& LocalRecords::kinds() {
    // Built once, on first call, as a function-local static. The row order is the order
    // forEachKind visits. Each row lists its export key, cloud collection, single flag, load,
    // merge and apply.
    static const Kinds table{
        RecordKind<WeeklyTodo>{"weeklyTodos", "weeklyTodos", false,
                               [](LocalRecords& r) { return r.todos().loadTodos(true); },
                               withoutClock<WeeklyTodo, MergePolicy::mergeWeeklyTodos>,
                               // Update times come from the merge, never from this write.
                               [](LocalRecords& r, const MergeResult<WeeklyTodo>& m) {
                                   // The whole merged list is written back, not only toApplyLocal.
                                   std::vector<WeeklyTodo> merged = m.merged;
                                   r.todos().saveTodos(merged, false);
                               }},
        RecordKind<TodoCategory>{"todoCategories", "todoCategories", false,
                                 [](LocalRecords& r) { return r.categories().loadCategories(true); },
                                 withoutClock<TodoCategory, MergePolicy::mergeTodoCategories>,
                                 [](LocalRecords& r, const MergeResult<TodoCategory>& m) {
                                     r.categories().saveCategories(m.merged);
                                 }},
        RecordKind<TodoQuestProgress>{"todoQuestProgress", "todoQuestProgress", true,
                                      [](LocalRecords& r) { return asList(r.xp().loadProgress()); },
                                      withoutClock<TodoQuestProgress, MergePolicy::mergeTodoQuestProgress>,
                                      [](LocalRecords& r, const MergeResult<TodoQuestProgress>& m) {
                                          // An empty merge writes nothing, so the stored progress
                                          // stays as it was.
                                          if (!m.merged.empty())
                                              r.xp().saveProgress(m.merged.front());
                                      }},
        RecordKind<WeeklyQuest>{
            "weeklyQuests", "weeklyQuests", false, [](LocalRecords& r) { return r.quests().loadQuests(); },
            withoutClock<WeeklyQuest, MergePolicy::mergeWeeklyQuests>,
            [](LocalRecords& r, const MergeResult<WeeklyQuest>& m) { r.quests().saveQuests(m.merged); }},
        RecordKind<WeeklyQuestProgress>{
            "weeklyQuestProgress", "weeklyQuestProgress", false,
            [](LocalRecords& r) { return r.quests().loadAllProgress(); },
            [](const std::vector<WeeklyQuestProgress>& local, const std::vector<WeeklyQuestProgress>& other,
               const Clock& clock) { return MergePolicy::mergeWeeklyQuestProgress(local, other, clock); },
            [](LocalRecords& r, const MergeResult<WeeklyQuestProgress>& m) {
                // The merge of this row is the only one here that needs the clock, so it is
                // wrapped in a lambda instead of withoutClock; apply writes all the merged
                // progress.
                r.quests().saveAllProgress(m.merged);
            }},
        RecordKind<CalendarMemo>{
            "calendarMemos", "memos", false, loadMemos, withoutClock<CalendarMemo, MergePolicy::mergeMemos>,
            [](LocalRecords& r, const MergeResult<CalendarMemo>& m) { r.memos().saveFlat(m.merged); }},
        RecordKind<CustomHoliday>{"customHolidays", "holidays", false,
                                  [](LocalRecords& r) { return r.holidays().loadCustomHolidays(true); },
                                  withoutClock<CustomHoliday, MergePolicy::mergeHolidays>,
                                  [](LocalRecords& r, const MergeResult<CustomHoliday>& m) {
                                      // The box is replaced by the merged set, tombstones
                                      // included, because load asked for deleted holidays too.
                                      r.holidays().replaceAllHolidays(m.merged);
                                  }},
        RecordKind<RecurringEvent>{"recurringEvents", "recurring", false,
                                   [](LocalRecords& r) { return r.recurring().getAllEvents(true); },
                                   withoutClock<RecurringEvent, MergePolicy::mergeRecurring>,
                                   [](LocalRecords& r, const MergeResult<RecurringEvent>& m) {
                                       // Same as holidays: the merged set, with deleted events,
                                       // replaces the box.
                                       r.recurring().replaceAllEvents(m.merged);
                                   }},
        RecordKind<DailyTodoState>{"dailyTodoStates", "dailyTodoStates", false, loadDays,
                                   withoutClock<DailyTodoState, MergePolicy::mergeDailyTodoStates>,
                                   // Only the days that changed are written.
                                   [](LocalRecords& r, const MergeResult<DailyTodoState>& m) {
                                       // A day the merge marks deleted has its key removed; any
                                       // other changed day has its items overwrite that key.
                                       for (const DailyTodoState& state : m.toApplyLocal) {
                                           if (state.deleted)
                                               r.todos().deleteDailyStateByKey(state.dateKey);
                                           else
                                               r.todos().saveDailyStateByKey(state.dateKey, state.items);
                                       }
                                   }},
        RecordKind<MemoPadDoc>{
            "memoPad", "memoPad", true, [](LocalRecords& r) { return asList(r.loadMemoPad()); },
            withoutClock<MemoPadDoc, MergePolicy::mergeMemoPad>,
            [](LocalRecords& r, const MergeResult<MemoPadDoc>& m) {
                // An empty merge passes none, which replaceMemoPad ignores.
                r.replaceMemoPad(m.merged.empty() ? std::nullopt
                                                  : std::optional<MemoPadDoc>(m.merged.front()));
            }},
        RecordKind<Todo>{
            "mainTodos", nullptr, false, [](LocalRecords& r) { return r.todos().loadMainTodos(); },
            mergeMainTodos,
            [](LocalRecords& r, const MergeResult<Todo>& m) { r.todos().saveMainTodos(m.merged); }},
    };
    return table;
}

// The main to-do kind has a null collection and is skipped, so the result has the two old names
// followed by the other ten kinds' collections in table order.
std::vector<std::string> LocalRecords::cloudCollections() {
    // "todos" and "todoQuestConfig" held the data of older versions.
    std::vector<std::string> collections{"todos", "todoQuestConfig"};
    forEachKind([&](const auto& kind) {
        if (kind.collection)
            collections.emplace_back(kind.collection);
    });
    return collections;
}

// Only these two services keep a box that must be opened before use; both switch the box store to
// the Documents folder as they do.
void LocalRecords::init() {
    m_holidays.init();
    m_recurring.init();
}

std::optional<MemoPadDoc> LocalRecords::loadMemoPad() {
    const auto text = m_storage.loadMemo();
    // With no stored text there is no pad, even if an update time is stored.
    if (!text)
        return std::nullopt;
    MemoPadDoc pad;
    pad.id = "main";
    pad.text = *text;
    // With no stored time the pad is dated now, so two loads of the same text can carry different
    // times.
    pad.updatedAt = m_storage.loadMemoUpdatedAt().value_or(m_env.time().now().toUtc());
    pad.deleted = false;
    return pad;
}

void LocalRecords::replaceMemoPad(const std::optional<MemoPadDoc>& record) {
    if (!record)
        return;
    // A deletion is stored as empty text dated by the record, not as a missing memo.
    if (record->deleted) {
        m_storage.saveMemo("", record->updatedAt);
        return;
    }
    const auto storedText = m_storage.loadMemo();
    const auto storedAt = m_storage.loadMemoUpdatedAt();
    // Skips the write only when the text and the microseconds since the epoch both match; a time 1
    // µs apart still writes.
    if (storedText && *storedText == record->text && storedAt &&
        storedAt->microsecondsSinceEpoch() == record->updatedAt.microsecondsSinceEpoch())
        return;
    m_storage.saveMemo(record->text, record->updatedAt);
}

}  // namespace lumaplan
