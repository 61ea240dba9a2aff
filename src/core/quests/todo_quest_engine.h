#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/quests/tier_meta.h"
#include "core/quests/todo_quest_progress.h"
#include "core/quests/weekly_quest.h"
#include "core/quests/weekly_quest_progress.h"

namespace lumaplan {

// The quest rules, as pure functions: keys of days and weeks, the XP rule and its consistency rule,
// and the tier table. The quest state holder and the sync both compute totals through these, so a
// device never disagrees with itself.
//
// Week keys: a week runs Sunday to Saturday and is keyed by its Sunday's date key; keys compare as
// text (for four-digit years that is calendar order). All days are local calendar days.
//
// XP: a weekly progress record is worth n XP while its n distinct done days are below its target and
// 7 XP once they reach it (a target-3 quest: 1, 2, then 7); a deleted record is worth 0. The target
// is clamped to 1..7 first, n is capped at the target.
class TodoQuestEngine {
public:
    static constexpr std::int64_t kMaxXp = 1073741824;  // 2^30

    // Date key of the value's local calendar date.
    static std::string dateKey(const DateTime& value);
    // Local midnight of the date the text names (a date or a date-time; only the date counts).
    static std::optional<DateTime> tryParseDateKey(std::string_view text);
    // The Sunday that starts the value's week (Sunday maps to itself, Saturday six days back).
    static std::string weekKey(const DateTime& value);
    // Seven days after weekKey.
    static std::string nextWeekKey(const DateTime& value);
    // "white_2" → "white"; a key without "_" or beginning with it is returned whole.
    static std::string tierImageKeyForTierKey(std::string_view tierKey);
    // The first tier whose nextXp is above xp; the last tier when none is.
    static TierMeta _tierMetaForXpOnly(std::int64_t xp);
    static std::span<const TierMeta> tierTable();

    // Whether a quest counts in week `weekKey`: not deleted, active from that week or earlier, and
    // not deleted from that week or earlier.
    static bool isActiveInWeek(const WeeklyQuest& quest, std::string_view weekKey);

    // Quests in display order: `order` ascending, then title in UTF-16 code-unit order (stable).
    static void sortQuests(std::vector<WeeklyQuest>& quests);

    // The weeks whose progress is kept: the week of `now` and the 103 before it (two years), newest first.
    static std::vector<std::string> keptWeekKeys(const DateTime& now);
    // The oldest week whose progress pruning keeps, given the week keys of the stored records. A week is
    // dropped only when it is old both by the clock and by the stored progress: the 104 kept weeks end at
    // the week of `now` or, when that is earlier, at the week after the newest stored week before it (the
    // week of `now` itself may hold only what a clock that jumped just wrote). So a clock years ahead
    // drops nothing, and neither does a first week back after a long pause. Keys that are not date keys
    // do not count.
    static std::string oldestKeptWeekKey(const DateTime& now, const std::vector<std::string>& storedWeekKeys);

    static std::int64_t clampTarget(std::int64_t target);
    static std::int64_t clampXp(std::int64_t xp);

    // The XP rule for one record, and the weekly part of XP over a list.
    static std::int64_t weeklyXpOf(const WeeklyQuestProgress& progress);
    static std::int64_t weeklyXpOf(const std::vector<WeeklyQuestProgress>& records);

    // The consistency rule. With W = weeklyXp and base = baseXp, or xp − W clamped to 0..2^30 when
    // baseXp is absent, the record is consistent when baseXp = base, weeklyQuestEarnedXp = W and
    // xp = base + W. Gives nothing for a consistent record; otherwise the rewritten record with those
    // three values and updatedAt = now in UTC.
    static std::optional<TodoQuestProgress> withConsistentXp(const TodoQuestProgress& record,
                                                             std::int64_t weeklyXp, const DateTime& now);

    // Pruning moves the XP of the dropped records (prunedXp, by the XP rule) into baseXp, so xp never
    // falls: base = baseXp, or xp − remainingWeeklyXp clamped to 0..2^30 when absent; the new base is
    // base + prunedXp, clamped the same way. Gives nothing when the new base equals baseXp; otherwise
    // the record with that base, weeklyQuestEarnedXp = remainingWeeklyXp, xp = their sum, updatedAt now.
    static std::optional<TodoQuestProgress> withPrunedXp(const TodoQuestProgress& record,
                                                         std::int64_t prunedXp,
                                                         std::int64_t remainingWeeklyXp, const DateTime& now);
};

}  // namespace lumaplan
