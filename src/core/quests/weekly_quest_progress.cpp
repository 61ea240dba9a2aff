/*
 * Converts per-week quest progress between JSON maps and array text. fromJson reads the week and
 * quest keys but never a stored "id". toJson writes id() in its place, so a stored id that does
 * not match is replaced on the next write.
 */
#include "core/quests/weekly_quest_progress.h"

#include "core/quests/quest_json.h"
#include "core/records/record_json.h"

namespace lumaplan {

using namespace quest_json;

WeeklyQuestProgress WeeklyQuestProgress::fromJson(const Json& json) {
    record_json::requireObject(json, "WeeklyQuestProgress");
    WeeklyQuestProgress progress;
    progress.weekKey = text(json, "weekKey").value_or("");
    progress.questId = text(json, "questId").value_or("");
    // With the default target of 1, a record missing its target is worth 7 XP after a single
    // distinct done day under the engine's rule.
    progress.target = integer(json, "target").value_or(1);
    progress.achievedCount = integer(json, "achievedCount").value_or(0);
    progress.doneDateKeys = textList(json, "doneDateKeys");
    // Both stay empty when absent, and utcTimeJson writes them back as null.
    progress.completedAt = utcTime(json, "completedAt");
    progress.rewardedAt = utcTime(json, "rewardedAt");
    progress.updatedAt = utcTime(json, "updatedAt").value_or(defaultClock().now().toUtc());
    progress.deleted = record_json::isTrue(json, "deleted");
    return progress;
}

Json WeeklyQuestProgress::toJson() const {
    Json json = Json::object();
    json["id"] = id();
    json["weekKey"] = weekKey;
    json["questId"] = questId;
    json["target"] = target;
    json["achievedCount"] = achievedCount;
    json["doneDateKeys"] = doneDateKeys;
    json["completedAt"] = utcTimeJson(completedAt);
    json["rewardedAt"] = utcTimeJson(rewardedAt);
    json["updatedAt"] = utcTimeJson(updatedAt);
    json["deleted"] = deleted;
    return json;
}

std::vector<WeeklyQuestProgress> WeeklyQuestProgress::listFromJsonText(std::string_view text) {
    std::vector<WeeklyQuestProgress> records;
    for (const Json& map : mapsOfArrayText(text))
        records.push_back(fromJson(map));
    return records;
}

// Records are written in the order given; nothing here sorts them or removes duplicates by id.
std::string WeeklyQuestProgress::listToJsonText(const std::vector<WeeklyQuestProgress>& records) {
    Json list = Json::array();
    for (const WeeklyQuestProgress& record : records)
        list.push_back(record.toJson());
    return list.dump();
}

}  // namespace lumaplan
