#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/merge/merge_result.h"
#include "core/quests/todo_quest_progress.h"
#include "core/quests/weekly_quest.h"
#include "core/quests/weekly_quest_progress.h"
#include "core/records/calendar_memo.h"
#include "core/records/custom_holiday.h"
#include "core/records/daily_todo_state.h"
#include "core/records/memo_pad_doc.h"
#include "core/records/recurring_event.h"
#include "core/records/todo.h"
#include "core/records/todo_category.h"
#include "core/records/weekly_todo.h"
#include "planner/calendar_memo_store.h"
#include "planner/holiday_service.h"
#include "planner/planner_environment.h"
#include "planner/recurring_service.h"
#include "planner/storage_service.h"
#include "planner/todo_category_service.h"
#include "planner/todo_quest_local_store.h"
#include "planner/todo_service.h"
#include "planner/weekly_quest_local_store.h"

namespace lumaplan {

class Clock;
class LocalRecords;

// One kind of planner record as every whole-scope operation sees it (the sync, export and import, the
// account reset): where it is stored, how it is named outside this device and how two copies become one.
template <typename R>
struct RecordKind {
    using Record = R;

    // The key of the kind in an export file.
    const char* exportKey;
    // Its collection under users/UID in the cloud; null for a kind that stays on this device.
    const char* collection;
    // At most one record (the cloud's document "main").
    bool single;
    // Every local record of the scope, tombstones included.
    std::vector<R> (*load)(LocalRecords& records);
    // The local records against another copy (the cloud's, or an imported file's).
    MergeResult<R> (*merge)(const std::vector<R>& local, const std::vector<R>& other, const Clock& clock);
    // Makes the local stores hold a merge's outcome.
    void (*apply)(LocalRecords& records, const MergeResult<R>& result);
};

// The planner's record kinds and the stores that hold them for one environment. Adding a kind means
// its record, its merge rule and one row of kinds().
//
// Fallbacks where a stored form lacks what a record needs (the same for every operation):
// - a calendar memo without a date key takes the key it is filed under;
// - a day of to-dos is dated by its latest item (the epoch in UTC when it has none);
// - a memo pad without a stored update time is dated now by the environment's clock (UTC).
class LocalRecords {
public:
    using Kinds = std::tuple<RecordKind<WeeklyTodo>, RecordKind<TodoCategory>, RecordKind<TodoQuestProgress>,
                             RecordKind<WeeklyQuest>, RecordKind<WeeklyQuestProgress>,
                             RecordKind<CalendarMemo>, RecordKind<CustomHoliday>, RecordKind<RecurringEvent>,
                             RecordKind<DailyTodoState>, RecordKind<MemoPadDoc>, RecordKind<Todo>>;

    explicit LocalRecords(PlannerEnvironment environment = {});

    // Every kind, in the order the sync handles them.
    static const Kinds& kinds();
    // Calls f(kind) for every kind, in table order.
    template <typename F>
    static void forEachKind(F&& f) {
        std::apply([&](const auto&... kind) { (f(kind), ...); }, kinds());
    }
    // The cloud collections of the planner's data: those of older versions, then every kind's.
    static std::vector<std::string> cloudCollections();

    // The holiday and recurring-event services find their boxes (in the Documents folder).
    void init();

    const PlannerEnvironment& environment() const { return m_env; }
    TodoService& todos() { return m_todos; }
    TodoCategoryService& categories() { return m_categories; }
    CalendarMemoStore& memos() { return m_memos; }
    StorageService& storage() { return m_storage; }
    HolidayService& holidays() { return m_holidays; }
    RecurringService& recurring() { return m_recurring; }
    TodoQuestLocalStore& xp() { return m_xp; }
    WeeklyQuestLocalStore& quests() { return m_quests; }

    std::optional<MemoPadDoc> loadMemoPad();
    // None does nothing; a deleted record stores an empty text; a record equal to the stored one (text
    // and update time) writes nothing.
    void replaceMemoPad(const std::optional<MemoPadDoc>& record);

private:
    PlannerEnvironment m_env;
    TodoService m_todos;
    TodoCategoryService m_categories;
    CalendarMemoStore m_memos;
    StorageService m_storage;
    HolidayService m_holidays;
    RecurringService m_recurring;
    TodoQuestLocalStore m_xp;
    WeeklyQuestLocalStore m_quests;
};

}  // namespace lumaplan
