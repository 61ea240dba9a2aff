#include "planner/weekly_quest_local_store.h"

#include <algorithm>
#include <map>

#include "core/clock.h"
#include "core/log.h"
#include "core/lumaplan_error.h"
#include "storage/box/box.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "storage/private_files.h"

namespace lumaplan {

using Json = nlohmann::ordered_json;

WeeklyQuestLocalStore::WeeklyQuestLocalStore(PlannerEnvironment environment)
    : m_env(environment), m_questsBox(environment), m_progressBox(environment) {}

WeeklyQuestLocalStore& WeeklyQuestLocalStore::instance() {
    static WeeklyQuestLocalStore store;
    return store;
}

Box& WeeklyQuestLocalStore::_questsBox() {
    // The open and the preference move run on every access. The move helper gets the scoped
    // preference key to read and the box key to write.
    Box& box = m_questsBox.open(LocalScope::questsBox());
    moveTextFromPreferences(m_env, box, LocalScope::weeklyQuestsKey(), std::string(kQuestsKey),
                            "WeeklyQuestLocalStore");
    return box;
}

std::vector<WeeklyQuest> WeeklyQuestLocalStore::loadQuests() {
    const auto text = storedText(m_env, _questsBox(), kQuestsKey, "WeeklyQuestLocalStore");
    return text ? WeeklyQuest::listFromJsonText(*text) : std::vector<WeeklyQuest>{};
}

void WeeklyQuestLocalStore::saveQuests(const std::vector<WeeklyQuest>& quests) {
    _questsBox().put(std::string(kQuestsKey), WeeklyQuest::listToJsonText(quests));
    m_env.notices().notify(ChangeTopic::kTodoQuest);
}

Box& WeeklyQuestLocalStore::_progressBox() {
    Box& box = m_progressBox.open(LocalScope::weeklyQuestProgressBox());
    const std::string key = LocalScope::weeklyQuestProgressKey();
    // The converter parses the old array text and stores each map element as its own record text
    // under its id. When any element that is not a map has to be skipped, it keeps a copy of the
    // preferences file and logs the count.
    moveFromPreferences(
        m_env, box, {key},
        [&](Preferences& prefs) -> std::optional<BoxEntries> {
            const std::optional<std::string> text = prefs.getString(key);
            if (!text)
                return std::nullopt;
            const Json list = Json::parse(*text);
            if (!list.is_array())
                throw FormatError("weekly quest progress must be a JSON list");
            BoxEntries records;
            std::size_t skipped = 0;
            for (const Json& item : list) {
                if (!item.is_object()) {
                    ++skipped;
                    continue;
                }
                const WeeklyQuestProgress record = WeeklyQuestProgress::fromJson(item);
                records.emplace_back(record.id(), record.toJson().dump());
            }
            if (skipped != 0) {
                const auto backup = keepCorruptedCopy(prefs.file(), m_env.time().nowMilliseconds());
                logLine("[WeeklyQuestLocalStore] " + std::to_string(skipped) +
                        " weekly quest progress element(s) that are not records left behind; the "
                        "preferences file as it was is kept at " +
                        backup.string());
            }
            // A repeated id: the last one counts, as a load of the list took it.
            std::reverse(records.begin(), records.end());
            // After the reverse, the first time an id appears is its last place in the original
            // list, so this keeps that record and drops the earlier ones. Ids x, y, x2 become x2,
            // y, x, which keeps x2 and y in that reversed order.
            std::set<std::string> seen;
            std::erase_if(records,
                          [&](const auto& entry) { return !seen.insert(entry.first.asText()).second; });
            return records;
        },
        "WeeklyQuestLocalStore");
    return box;
}

std::vector<WeeklyQuestProgress> WeeklyQuestLocalStore::loadAllProgress() {
    Box& box = _progressBox();
    std::vector<WeeklyQuestProgress> records;
    records.reserve(box.length());
    // Unreadable keys are collected instead of thrown, and only the first error message is passed
    // on to dropUnreadableEntries.
    std::vector<BoxKey> unreadable;
    std::string firstError;
    for (const auto& [key, entry] : box.entries()) {
        try {
            const std::string_view* text = entry.value.get<std::string>();
            if (!text)
                throw FormatError("a weekly quest progress record must be stored as text");
            records.push_back(WeeklyQuestProgress::fromJson(Json::parse(*text)));
        } catch (const std::exception& error) {
            unreadable.push_back(key);
            if (firstError.empty())
                firstError = error.what();
        }
    }
    dropUnreadableEntries(m_env, box, unreadable, firstError, "WeeklyQuestLocalStore",
                          "weekly quest progress record(s)");
    return records;
}

void WeeklyQuestLocalStore::saveAllProgress(const std::vector<WeeklyQuestProgress>& records) {
    Box& box = _progressBox();
    // Keying by id makes the last record of a repeated id win and puts the writes in id order.
    std::map<std::string, std::string> given;
    for (const WeeklyQuestProgress& record : records)
        given[record.id()] = record.toJson().dump();
    BoxEntries changed;
    // Only records whose text differs from the stored text are written; unchanged records are not
    // rewritten.
    for (auto& [id, text] : given) {
        const BoxValue* stored = box.find(id);
        const std::string_view* storedText = stored ? stored->get<std::string>() : nullptr;
        if (!storedText || *storedText != text)
            changed.emplace_back(id, std::move(text));
    }
    // The predicate tells storeExactly which stored ids belong to the new set.
    storeExactly(m_env, box, std::move(changed), [&](const std::string& id) { return given.contains(id); });
    m_env.notices().notify(ChangeTopic::kTodoQuest);
}

void WeeklyQuestLocalStore::upsertProgress(const WeeklyQuestProgress& record) {
    _progressBox().put(record.id(), record.toJson().dump());
    m_env.notices().notify(ChangeTopic::kTodoQuest);
}

void WeeklyQuestLocalStore::pruneProgress(const std::string& oldestKeptWeekKey) {
    std::vector<BoxKey> dropped;
    // Reads through loadAllProgress, so unreadable records are dropped first. Week keys are
    // compared in plain string order.
    for (const WeeklyQuestProgress& record : loadAllProgress()) {
        if (record.weekKey < oldestKeptWeekKey)
            dropped.push_back(record.id());
    }
    if (dropped.empty())
        return;
    // Deletes all dropped ids in one call, and only then notifies.
    _progressBox().deleteAll(dropped);
    m_env.notices().notify(ChangeTopic::kTodoQuest);
}

}  // namespace lumaplan
