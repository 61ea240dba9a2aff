/*
 * Carries out the merge rules for each record kind: most kinds hand a key function and a tombstone
 * rule to _mergeGeneric, while to-do quest progress and weekly quest progress walk their keys
 * through KeyedWalk themselves. Weekly quest progress that is live on both sides is not picked but
 * rebuilt by combined. sameProgress then decides which side must receive the rebuilt record,
 * comparing only the fields the combination decides, so the fresh update time alone never counts
 * as a difference.
 */
#include "core/merge/merge_policy.h"

#include <algorithm>
#include <set>

#include "core/recurring/recurring_identity.h"
#include "core/text/code_unit_order.h"
#include "core/time_text.h"

namespace lumaplan {

namespace {

// Generic key function shared by every kind keyed by its id field.
const auto byId = [](const auto& record) { return record.id; };

// Two absent times match, one absent and one present never do, and two present times compare as
// instants, so one moment written in different zones matches.
bool sameInstant(const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || a->isAtSameMomentAs(*b);
}

// Equal in what the combination decides: target, count, days (in order), completion and reward.
bool sameProgress(const WeeklyQuestProgress& a, const WeeklyQuestProgress& b) {
    // Update time, week key, quest id and the deleted flag are left out: combined always stamps a
    // new update time, and counting it would send the combined record back on every sync.
    return a.target == b.target && a.achievedCount == b.achievedCount && a.doneDateKeys == b.doneDateKeys &&
           sameInstant(a.completedAt, b.completedAt) && sameInstant(a.rewardedAt, b.rewardedAt);
}

// Both present: the earlier, and on a tie the first argument; one present: that one; neither:
// nothing.
std::optional<DateTime> earlierOf(const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
    if (a && b)
        return a->isAfter(*b) ? b : a;
    return a ? a : b;
}

WeeklyQuestProgress combined(const WeeklyQuestProgress& l, const WeeklyQuestProgress& r, const Clock& clock) {
    WeeklyQuestProgress c;
    // The code-unit-ordered set both removes days held on both sides and sorts the union, e.g.
    // local {a, b} and remote {b, c} give a, b, c.
    std::set<std::string, bool (*)(std::string_view, std::string_view)> days(codeUnitLess);
    days.insert(l.doneDateKeys.begin(), l.doneDateKeys.end());
    days.insert(r.doneDateKeys.begin(), r.doneDateKeys.end());
    c.doneDateKeys.assign(days.begin(), days.end());
    // Records written here have targets of at least 1; a lower one from elsewhere counts as 1, so
    // that the count stays within 0..target.
    c.target = std::max<std::int64_t>({l.target, r.target, 1});
    // Example: local target 3 and remote target 2, each with two days and one shared: the union
    // has three days, target 3, count 3, so the week is complete.
    c.achievedCount = std::min<std::int64_t>(static_cast<std::int64_t>(c.doneDateKeys.size()), c.target);
    // Two devices that each completed (or rewarded) the week keep the first time: preferring one side's
    // own time would make each device write its own back at every sync, without end.
    if (c.achievedCount >= c.target) {
        c.completedAt = earlierOf(l.completedAt, r.completedAt);
        // The union reaches the target but neither side recorded a completion: the later of the
        // two update times becomes the completion time.
        if (!c.completedAt)
            c.completedAt = l.updatedAt.isAfter(r.updatedAt) ? l.updatedAt : r.updatedAt;
    }
    // Taken whether or not the week is complete, so a reward time from either side is never
    // dropped.
    c.rewardedAt = earlierOf(l.rewardedAt, r.rewardedAt);
    c.weekKey = !l.weekKey.empty() ? l.weekKey : r.weekKey;
    c.questId = !l.questId.empty() ? l.questId : r.questId;
    c.updatedAt = clock.now().toUtc();
    c.deleted = false;
    return c;
}

}  // namespace

MergeResult<WeeklyTodo> MergePolicy::mergeWeeklyTodos(const std::vector<WeeklyTodo>& local,
                                                      const std::vector<WeeklyTodo>& remote) {
    return _mergeGeneric(local, remote, byId);
}

MergeResult<TodoCategory> MergePolicy::mergeTodoCategories(const std::vector<TodoCategory>& local,
                                                           const std::vector<TodoCategory>& remote) {
    return _mergeGeneric(local, remote, byId);
}

MergeResult<WeeklyQuest> MergePolicy::mergeWeeklyQuests(const std::vector<WeeklyQuest>& local,
                                                        const std::vector<WeeklyQuest>& remote) {
    return _mergeGeneric(local, remote, byId);
}

MergeResult<CalendarMemo> MergePolicy::mergeMemos(const std::vector<CalendarMemo>& local,
                                                  const std::vector<CalendarMemo>& remote) {
    return _mergeGeneric(local, remote, byId);
}

MergeResult<CustomHoliday> MergePolicy::mergeHolidays(const std::vector<CustomHoliday>& local,
                                                      const std::vector<CustomHoliday>& remote) {
    // Two holidays on the same date are one record, and a day added again after an older tombstone
    // comes back.
    return _mergeGeneric(local, remote, [](const CustomHoliday& h) { return toTimeText(h.date); },
                         Tombstones::LoseToALaterLiveCopy);
}

MergeResult<RecurringEvent> MergePolicy::mergeRecurring(const std::vector<RecurringEvent>& local,
                                                        const std::vector<RecurringEvent>& remote) {
    return _mergeGeneric(local, remote, _recurringKey);
}

MergeResult<DailyTodoState> MergePolicy::mergeDailyTodoStates(const std::vector<DailyTodoState>& local,
                                                              const std::vector<DailyTodoState>& remote) {
    return _mergeGeneric(local, remote, [](const DailyTodoState& s) { return s.dateKey; },
                         Tombstones::LoseToALaterLiveCopy);
}

MergeResult<MemoPadDoc> MergePolicy::mergeMemoPad(const std::vector<MemoPadDoc>& local,
                                                  const std::vector<MemoPadDoc>& remote) {
    return _mergeGeneric(local, remote, byId);
}

std::string MergePolicy::_recurringKey(const RecurringEvent& event) {
    return RecurringIdentity::_recurringId(event);
}

MergeResult<TodoQuestProgress> MergePolicy::mergeTodoQuestProgress(
    const std::vector<TodoQuestProgress>& local, const std::vector<TodoQuestProgress>& remote) {
    MergeResult<TodoQuestProgress> result;
    const auto takeLocal = [&](const TodoQuestProgress& l) {
        result.merged.push_back(l);
        result.toUpload.push_back(l);
    };
    const auto takeRemote = [&](const TodoQuestProgress& r) {
        result.merged.push_back(r);
        result.toApplyLocal.push_back(r);
    };
    KeyedWalk<TodoQuestProgress>(local, remote, byId).forEach([&](const auto& step) {
        const TodoQuestProgress* l = step.local;
        const TodoQuestProgress* r = step.remote;
        if (!r)
            return takeLocal(*l);
        if (!l)
            return takeRemote(*r);
        // A remote tombstone wins whatever xp or times say; when both sides are deleted nothing
        // needs to move.
        if (r->deleted) {
            result.merged.push_back(*r);
            if (!l->deleted)
                result.toApplyLocal.push_back(*r);
            return;
        }
        if (l->deleted)
            return takeLocal(*l);
        // Larger xp decides before any time is looked at, e.g. local xp 120 with an older time
        // beats remote xp 90.
        if (l->xp != r->xp)
            return l->xp > r->xp ? takeLocal(*l) : takeRemote(*r);
        if (l->updatedAt.isAfter(r->updatedAt))
            return takeLocal(*l);
        if (r->updatedAt.isAfter(l->updatedAt))
            return takeRemote(*r);
        // Same xp and same instant count as agreement, so the remote copy is only recorded in
        // merged.
        result.merged.push_back(*r);
    });
    return result;
}

MergeResult<WeeklyQuestProgress> MergePolicy::mergeWeeklyQuestProgress(
    const std::vector<WeeklyQuestProgress>& local, const std::vector<WeeklyQuestProgress>& remote,
    const Clock& clock) {
    MergeResult<WeeklyQuestProgress> result;
    // Keyed by the id() method, which the byId lambda's field access does not fit.
    const auto byRecordId = [](const WeeklyQuestProgress& p) { return p.id(); };
    KeyedWalk<WeeklyQuestProgress>(local, remote, byRecordId).forEach([&](const auto& step) {
        const WeeklyQuestProgress* l = step.local;
        const WeeklyQuestProgress* r = step.remote;
        // Only one side holds the key: that copy is merged and sent to the side that lacks it.
        if (!r || !l) {
            result.merged.push_back(r ? *r : *l);
            (r ? result.toApplyLocal : result.toUpload).push_back(r ? *r : *l);
            return;
        }
        if (l->deleted || r->deleted) {
            // Ties: with both deleted the remote wins; with exactly one deleted the live copy
            // wins, since only a strictly later tombstone beats it.
            bool localWins;
            if (l->deleted && r->deleted) {
                localWins = l->updatedAt.isAfter(r->updatedAt);
            } else if (l->deleted) {
                localWins = l->updatedAt.isAfter(r->updatedAt);
            } else {
                localWins = !r->updatedAt.isAfter(l->updatedAt);
            }
            result.merged.push_back(localWins ? *l : *r);
            (localWins ? result.toUpload : result.toApplyLocal).push_back(localWins ? *l : *r);
            return;
        }
        // Both live: the rebuilt record goes to local storage and to the cloud each only when that
        // side's copy differs in the decided fields, so it may go to both or to neither.
        const WeeklyQuestProgress c = combined(*l, *r, clock);
        result.merged.push_back(c);
        if (!sameProgress(*l, c))
            result.toApplyLocal.push_back(c);
        if (!sameProgress(*r, c))
            result.toUpload.push_back(c);
    });
    return result;
}

}  // namespace lumaplan
