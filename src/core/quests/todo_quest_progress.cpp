/*
 * Reads and writes the single XP record as a JSON map and as the text of its preference entry.
 * fromJsonText parses the text into a map and passes it to fromJson, and toJsonText dumps what
 * toJson builds, so text written here reads back with the same values.
 */
#include "core/quests/todo_quest_progress.h"

#include "core/quests/quest_json.h"
#include "core/records/record_json.h"

namespace lumaplan {

using namespace quest_json;

TodoQuestProgress TodoQuestProgress::fromJson(const Json& json) {
    record_json::requireObject(json, "TodoQuestProgress");
    TodoQuestProgress progress;
    progress.id = text(json, "id").value_or("main");
    progress.xp = integer(json, "xp").value_or(0);
    // Left empty when absent rather than set to zero, so the engine's consistency rule derives the
    // base from xp minus the weekly XP instead.
    progress.baseXp = integer(json, "baseXp");
    progress.weeklyQuestEarnedXp = integer(json, "weeklyQuestEarnedXp");
    progress.lastSettledDateKey = text(json, "lastSettledDateKey");
    progress.todayAwardedDateKey = text(json, "todayAwardedDateKey");
    progress.todayAwardedTodoIds = textList(json, "todayAwardedTodoIds");
    // A map without a readable time gets the current instant, so two reads of the same map can
    // differ in this field.
    progress.updatedAt = utcTime(json, "updatedAt").value_or(defaultClock().now().toUtc());
    progress.deleted = record_json::isTrue(json, "deleted");
    return progress;
}

Json TodoQuestProgress::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["xp"] = xp;
    json["baseXp"] = optionalJson(baseXp);
    json["weeklyQuestEarnedXp"] = optionalJson(weeklyQuestEarnedXp);
    json["lastSettledDateKey"] = optionalJson(lastSettledDateKey);
    json["todayAwardedDateKey"] = optionalJson(todayAwardedDateKey);
    json["todayAwardedTodoIds"] = todayAwardedTodoIds;
    json["updatedAt"] = utcTimeJson(updatedAt);
    json["deleted"] = deleted;
    return json;
}

std::optional<TodoQuestProgress> TodoQuestProgress::fromJsonText(std::string_view text) {
    const auto map = mapOfText(text);
    if (!map)
        return std::nullopt;
    return fromJson(*map);
}

std::string TodoQuestProgress::toJsonText() const {
    return toJson().dump();
}

}  // namespace lumaplan
