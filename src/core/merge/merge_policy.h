#pragma once

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/merge/keyed_walk.h"
#include "core/merge/merge_result.h"
#include "core/quests/todo_quest_progress.h"
#include "core/quests/weekly_quest.h"
#include "core/quests/weekly_quest_progress.h"
#include "core/records/calendar_memo.h"
#include "core/records/custom_holiday.h"
#include "core/records/daily_todo_state.h"
#include "core/records/memo_pad_doc.h"
#include "core/records/recurring_event.h"
#include "core/records/todo_category.h"
#include "core/records/weekly_todo.h"

namespace lumaplan {

// How the local and the cloud copies of the planner's records become one. Pure functions: each takes
// (local records, remote records) of one kind and gives a MergeResult; the sync applies it, and an
// import of exported data uses the same functions.
//
// Update times compare as instants, whatever their zone. A deletion mark (tombstone) on either side
// wins over a live record whatever the times, except where the key names a day (custom holidays,
// daily to-do states: a day filled again after it was cleared must not be cleared again) and for
// weekly quest progress; there the later of the two wins (a tie: the tombstone for days, the live
// record for quest progress).
//
// Keys: WeeklyTodo, TodoCategory, WeeklyQuest, CalendarMemo, MemoPadDoc, TodoQuestProgress and
// WeeklyQuestProgress by id; CustomHoliday by its date as time text; RecurringEvent by _recurringKey;
// DailyTodoState by dateKey.
class MergePolicy {
public:
    static MergeResult<WeeklyTodo> mergeWeeklyTodos(const std::vector<WeeklyTodo>& local,
                                                    const std::vector<WeeklyTodo>& remote);
    static MergeResult<TodoCategory> mergeTodoCategories(const std::vector<TodoCategory>& local,
                                                         const std::vector<TodoCategory>& remote);
    static MergeResult<WeeklyQuest> mergeWeeklyQuests(const std::vector<WeeklyQuest>& local,
                                                      const std::vector<WeeklyQuest>& remote);
    static MergeResult<CalendarMemo> mergeMemos(const std::vector<CalendarMemo>& local,
                                                const std::vector<CalendarMemo>& remote);
    static MergeResult<CustomHoliday> mergeHolidays(const std::vector<CustomHoliday>& local,
                                                    const std::vector<CustomHoliday>& remote);
    static MergeResult<RecurringEvent> mergeRecurring(const std::vector<RecurringEvent>& local,
                                                      const std::vector<RecurringEvent>& remote);
    static MergeResult<DailyTodoState> mergeDailyTodoStates(const std::vector<DailyTodoState>& local,
                                                            const std::vector<DailyTodoState>& remote);
    static MergeResult<MemoPadDoc> mergeMemoPad(const std::vector<MemoPadDoc>& local,
                                                const std::vector<MemoPadDoc>& remote);

    // Neither deleted: the larger xp wins, then the later update time; equal in both: remote, merged only.
    static MergeResult<TodoQuestProgress> mergeTodoQuestProgress(
        const std::vector<TodoQuestProgress>& local, const std::vector<TodoQuestProgress>& remote);

    // Neither deleted: a combined record (union of the done days, sorted; the larger target; the
    // count capped by it; updatedAt = the clock's now in UTC) that goes to each side whose copy
    // differs from it. A target below 1 on both sides is combined as 1. With a tombstone: the deleted
    // copy wins only with a strictly later update time; both deleted: local when strictly later.
    static MergeResult<WeeklyQuestProgress> mergeWeeklyQuestProgress(
        const std::vector<WeeklyQuestProgress>& local, const std::vector<WeeklyQuestProgress>& remote,
        const Clock& clock = defaultClock());

    // The recurring identifier: the id when present and not empty, else the composite of the fields.
    static std::string _recurringKey(const RecurringEvent& event);

    // What a tombstone is worth against a live copy of its key.
    enum class Tombstones {
        // Deletion wins whatever the times: the key (a generated id) never comes back.
        AlwaysWin,
        // The key names a day, which the user may fill again after clearing it: a live copy written
        // strictly after the deletion wins over it.
        LoseToALaterLiveCopy,
    };

    // The generic rule, for any record with `updatedAt` (DateTime) and `deleted` (bool), keyed by `keyOf`.
    //   only local → merged, toUpload          only remote → merged, toApplyLocal
    //   remote deleted → remote into merged, and into toApplyLocal when local is live
    //   local deleted, remote live → local into merged, toUpload
    //   (LoseToALaterLiveCopy: in those two, a live copy with a strictly later update time wins)
    //   both live → the later update time wins (local: toUpload, remote: toApplyLocal);
    //               equal times: remote into merged only
    template <typename Record, typename KeyOf>
    static MergeResult<Record> _mergeGeneric(const std::vector<Record>& local, const std::vector<Record>& remote,
                                             KeyOf keyOf, Tombstones tombstones = Tombstones::AlwaysWin) {
        MergeResult<Record> result;
        const bool laterLiveWins = tombstones == Tombstones::LoseToALaterLiveCopy;
        KeyedWalk<Record>(local, remote, keyOf).forEach([&](const typename KeyedWalk<Record>::Step& step) {
            const Record* l = step.local;
            const Record* r = step.remote;
            if (!r) {
                result.merged.push_back(*l);
                result.toUpload.push_back(*l);
            } else if (!l) {
                result.merged.push_back(*r);
                result.toApplyLocal.push_back(*r);
            } else if (laterLiveWins && r->deleted != l->deleted) {
                const Record& live = r->deleted ? *l : *r;
                const Record& gone = r->deleted ? *r : *l;
                const bool liveWins = live.updatedAt.isAfter(gone.updatedAt);
                const Record* winner = liveWins ? &live : &gone;
                result.merged.push_back(*winner);
                (winner == l ? result.toUpload : result.toApplyLocal).push_back(*winner);
            } else if (r->deleted) {
                result.merged.push_back(*r);
                if (!l->deleted)
                    result.toApplyLocal.push_back(*r);
            } else if (l->deleted) {
                result.merged.push_back(*l);
                result.toUpload.push_back(*l);
            } else if (l->updatedAt.isAfter(r->updatedAt)) {
                result.merged.push_back(*l);
                result.toUpload.push_back(*l);
            } else if (r->updatedAt.isAfter(l->updatedAt)) {
                result.merged.push_back(*r);
                result.toApplyLocal.push_back(*r);
            } else {
                result.merged.push_back(*r);
            }
        });
        return result;
    }
};

}  // namespace lumaplan
