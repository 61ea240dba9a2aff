/*
 * Holds the quest calculations: week keys from local dates, the tier table and its lookup by XP,
 * which quests are active in a week, how many weeks of history are kept, and XP bookkeeping.
 * weeklyXpOf sums the XP of progress records, and withConsistentXp or withPrunedXp split a total
 * xp into baseXp plus weeklyQuestEarnedXp, returning a rewritten record only when something
 * changes.
 */
#include "core/quests/todo_quest_engine.h"

#include <algorithm>
#include <array>
#include <set>

#include "core/text/code_unit_order.h"
#include "core/time_text.h"

namespace lumaplan {

namespace {

// Tiers are contiguous: each nextXp equals the following startXp, so every XP from 0 up to kMaxXp
// falls in exactly one tier.
constexpr std::array<TierMeta, 25> kTiers = {{
    {"white_1", "하얀1", 0, 15},
    {"white_2", "하얀2", 15, 30},
    {"white_3", "하얀3", 30, 50},
    {"sprout_1", "새싹1", 50, 80},
    {"sprout_2", "새싹2", 80, 120},
    {"sprout_3", "새싹3", 120, 160},
    {"honeytteok_1", "꿀떡1", 160, 210},
    {"honeytteok_2", "꿀떡2", 210, 260},
    {"honeytteok_3", "꿀떡3", 260, 320},
    {"octobun_1", "문어빵1", 320, 400},
    {"octobun_2", "문어빵2", 400, 500},
    {"octobun_3", "문어빵3", 500, 600},
    {"ice_1", "아이스1", 600, 725},
    {"ice_2", "아이스2", 725, 875},
    {"ice_3", "아이스3", 875, 1025},
    {"dubai_1", "두쫀치즈볼1", 1025, 1200},
    {"dubai_2", "두쫀치즈볼2", 1200, 1400},
    {"dubai_3", "두쫀치즈볼3", 1400, 1600},
    {"boss_1", "치즈볼형님1", 1600, 1800},
    {"boss_2", "치즈볼형님2", 1800, 2000},
    {"boss_3", "치즈볼형님3", 2000, 2200},
    {"gold", "황금", 2200, 2501},
    {"diamond", "다이아몬드", 2501, 2801},
    {"space", "우주", 2801, 3200},
    {"ultimate", "궁극의 치즈볼", 3200, TodoQuestEngine::kMaxXp},
}};

}  // namespace

std::string TodoQuestEngine::dateKey(const DateTime& value) {
    return lumaplan::dateKey(value.toLocal());
}

std::optional<DateTime> TodoQuestEngine::tryParseDateKey(std::string_view text) {
    return lumaplan::tryParseDateKey(text);
}

std::string TodoQuestEngine::weekKey(const DateTime& value) {
    // Steps back weekday() % 7 days from local midnight, so the key is the date of the week's
    // first day; a day whose weekday() is 7 is its own week start.
    const DateTime midnight = value.toLocal().startOfDay();
    return lumaplan::dateKey(midnight.addDays(-(midnight.weekday() % 7)));
}

std::string TodoQuestEngine::nextWeekKey(const DateTime& value) {
    if (const auto sunday = tryParseDateKey(weekKey(value)))
        return lumaplan::dateKey(sunday->addDays(7));
    // Reached only when the week key cannot be read back: a week on from today's midnight, not
    // aligned to a week start.
    return lumaplan::dateKey(value.toLocal().startOfDay().addDays(7));
}

std::string TodoQuestEngine::tierImageKeyForTierKey(std::string_view tierKey) {
    const std::size_t cut = tierKey.find('_');
    // No underscore, or one at the very start, keeps the whole key: "gold" stays "gold", while
    // "white_1" gives "white".
    if (cut == std::string_view::npos || cut == 0)
        return std::string(tierKey);
    return std::string(tierKey.substr(0, cut));
}

TierMeta TodoQuestEngine::_tierMetaForXpOnly(std::int64_t xp) {
    for (const TierMeta& tier : kTiers) {
        // First tier whose end lies above xp: 50 gives sprout_1 because white_3 ends at 50
        // exclusive, and negative xp gives white_1.
        if (tier.nextXp > xp)
            return tier;
    }
    return kTiers.back();
}

std::span<const TierMeta> TodoQuestEngine::tierTable() {
    return kTiers;
}

bool TodoQuestEngine::isActiveInWeek(const WeeklyQuest& quest, std::string_view weekKey) {
    if (quest.deleted)
        return false;
    // Week keys compare as text: active from activeFromWeekKey inclusive until
    // pendingDeletedAtWeekKey exclusive.
    if (quest.activeFromWeekKey > weekKey)
        return false;
    return !quest.pendingDeletedAtWeekKey || *quest.pendingDeletedAtWeekKey > weekKey;
}

void TodoQuestEngine::sortQuests(std::vector<WeeklyQuest>& quests) {
    std::stable_sort(quests.begin(), quests.end(), [](const WeeklyQuest& a, const WeeklyQuest& b) {
        if (a.order != b.order)
            return a.order < b.order;
        return codeUnitLess(a.title, b.title);
    });
}

std::vector<std::string> TodoQuestEngine::keptWeekKeys(const DateTime& now) {
    constexpr int kKeptWeeks = 104;
    std::vector<std::string> keys;
    keys.reserve(kKeptWeeks);
    const DateTime sunday = tryParseDateKey(weekKey(now)).value_or(now.toLocal().startOfDay());
    // Newest first: the current week, then 103 earlier ones, so back() is the oldest kept.
    for (int i = 0; i < kKeptWeeks; ++i)
        keys.push_back(lumaplan::dateKey(sunday.addDays(-7 * i)));
    return keys;
}

std::string TodoQuestEngine::oldestKeptWeekKey(const DateTime& now,
                                               const std::vector<std::string>& storedWeekKeys) {
    const std::string nowWeek = weekKey(now);
    std::optional<std::string> newestBefore;
    for (const std::string& key : storedWeekKeys) {
        // Newest stored week strictly before the current one, ignoring keys that do not parse as
        // dates.
        if (key < nowWeek && (!newestBefore || key > *newestBefore) && tryParseDateKey(key))
            newestBefore = key;
    }
    DateTime end = now;
    if (newestBefore) {
        const DateTime afterNewest = tryParseDateKey(*newestBefore)->addDays(7);
        // When the week after it is still before now, the window ends there, e.g. newest stored
        // ten weeks ago ends it nine weeks ago, so empty recent weeks do not use up the 104.
        if (weekKey(afterNewest) < nowWeek)
            end = afterNewest;
    }
    return keptWeekKeys(end).back();
}

std::int64_t TodoQuestEngine::clampTarget(std::int64_t target) {
    return std::clamp<std::int64_t>(target, 1, 7);
}

std::int64_t TodoQuestEngine::clampXp(std::int64_t xp) {
    return std::clamp<std::int64_t>(xp, 0, kMaxXp);
}

std::int64_t TodoQuestEngine::weeklyXpOf(const WeeklyQuestProgress& progress) {
    if (progress.deleted)
        return 0;
    const std::int64_t target = clampTarget(progress.target);
    // Days count once each, capped at the target, and reaching the target pays 7 instead, e.g.
    // target 3: two days give 2, three or more give 7.
    const std::set<std::string> distinct(progress.doneDateKeys.begin(), progress.doneDateKeys.end());
    const std::int64_t done = std::min<std::int64_t>(static_cast<std::int64_t>(distinct.size()), target);
    return done < target ? done : 7;
}

std::int64_t TodoQuestEngine::weeklyXpOf(const std::vector<WeeklyQuestProgress>& records) {
    std::int64_t total = 0;
    for (const WeeklyQuestProgress& record : records)
        total += weeklyXpOf(record);
    return total;
}

std::optional<TodoQuestProgress> TodoQuestEngine::withConsistentXp(const TodoQuestProgress& record,
                                                                   std::int64_t weeklyXp,
                                                                   const DateTime& now) {
    // Without baseXp, the base is recovered as total minus weekly XP, clamped, e.g. xp 40 with
    // weekly 7 gives base 33.
    const std::int64_t base = record.baseXp ? *record.baseXp : clampXp(record.xp - weeklyXp);
    if (record.baseXp == base && record.weeklyQuestEarnedXp == weeklyXp && record.xp == base + weeklyXp) {
        return std::nullopt;
    }
    TodoQuestProgress rewritten = record;
    rewritten.baseXp = base;
    rewritten.weeklyQuestEarnedXp = weeklyXp;
    rewritten.xp = base + weeklyXp;
    rewritten.updatedAt = now.toUtc();
    return rewritten;
}

std::optional<TodoQuestProgress> TodoQuestEngine::withPrunedXp(const TodoQuestProgress& record,
                                                               std::int64_t prunedXp,
                                                               std::int64_t remainingWeeklyXp,
                                                               const DateTime& now) {
    const std::int64_t base = record.baseXp ? *record.baseXp : clampXp(record.xp - remainingWeeklyXp);
    // Pruned weekly XP moves into the base so the total does not drop, e.g. base 100, pruned 7,
    // remaining 14 gives base 107 and xp 121.
    const std::int64_t newBase = clampXp(base + prunedXp);
    // Only an unchanged base means nothing to write; the weekly share and total are not compared
    // here.
    if (record.baseXp == newBase)
        return std::nullopt;
    TodoQuestProgress rewritten = record;
    rewritten.baseXp = newBase;
    rewritten.weeklyQuestEarnedXp = remainingWeeklyXp;
    rewritten.xp = newBase + remainingWeeklyXp;
    rewritten.updatedAt = now.toUtc();
    return rewritten;
}

}  // namespace lumaplan
