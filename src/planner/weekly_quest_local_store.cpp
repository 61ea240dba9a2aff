#include "planner/weekly_quest_local_store.h"

#include <algorithm>

#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

namespace {
// The entry's text; a value of another type reads as absent, like any other bad stored value.
std::optional<std::string> readStoredText(const PlannerEnvironment& env, const std::string& key) {
    try {
        return env.prefs().getString(key);
    } catch (const PreferenceTypeError&) {
        return std::nullopt;
    }
}
}  // namespace

WeeklyQuestLocalStore::WeeklyQuestLocalStore(PlannerEnvironment environment) : m_env(environment) {}

WeeklyQuestLocalStore& WeeklyQuestLocalStore::instance() {
    static WeeklyQuestLocalStore store;
    return store;
}

std::vector<WeeklyQuest> WeeklyQuestLocalStore::loadQuests() {
    const auto text = readStoredText(m_env, LocalScope::weeklyQuestsKey());
    return text ? WeeklyQuest::listFromJsonText(*text) : std::vector<WeeklyQuest>{};
}

void WeeklyQuestLocalStore::saveQuests(const std::vector<WeeklyQuest>& quests) {
    m_env.prefs().setString(LocalScope::weeklyQuestsKey(), WeeklyQuest::listToJsonText(quests));
    m_env.notices().notify(ChangeTopic::kTodoQuest);
}

std::vector<WeeklyQuestProgress> WeeklyQuestLocalStore::loadAllProgress() {
    const auto text = readStoredText(m_env, LocalScope::weeklyQuestProgressKey());
    return text ? WeeklyQuestProgress::listFromJsonText(*text) : std::vector<WeeklyQuestProgress>{};
}

void WeeklyQuestLocalStore::saveAllProgress(const std::vector<WeeklyQuestProgress>& records) {
    m_env.prefs().setString(LocalScope::weeklyQuestProgressKey(),
                            WeeklyQuestProgress::listToJsonText(records));
    m_env.notices().notify(ChangeTopic::kTodoQuest);
}

void WeeklyQuestLocalStore::upsertProgress(const WeeklyQuestProgress& record) {
    std::vector<WeeklyQuestProgress> records = loadAllProgress();
    const std::string id = record.id();
    std::erase_if(records, [&](const WeeklyQuestProgress& r) { return r.id() == id; });
    records.push_back(record);
    saveAllProgress(records);
}

void WeeklyQuestLocalStore::pruneProgress(const std::set<std::string>& keepWeekKeys) {
    std::vector<WeeklyQuestProgress> records = loadAllProgress();
    const auto dropped = std::erase_if(
        records, [&](const WeeklyQuestProgress& r) { return keepWeekKeys.count(r.weekKey) == 0; });
    if (dropped != 0)
        saveAllProgress(records);
}

}  // namespace lumaplan
