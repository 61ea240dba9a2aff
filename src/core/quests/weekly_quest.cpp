/*
 * Converts weekly quests between JSON maps and the array text of their preference entry.
 * listFromJsonText passes each map of the array text through fromJson, and listToJsonText collects
 * the toJson maps into one array. A list therefore round-trips with every field, and the pending
 * fields are written as null when unset.
 */
#include "core/quests/weekly_quest.h"

#include "core/quests/quest_json.h"
#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan {

using namespace quest_json;

WeeklyQuest WeeklyQuest::fromJson(const Json& json) {
    record_json::requireObject(json, "WeeklyQuest");
    WeeklyQuest quest;
    quest.id = text(json, "id").value_or("");
    quest.title = text(json, "title").value_or("");
    // A missing target reads as 1, the lowest value the engine's clamp allows; the value is stored
    // unclamped, so out-of-range targets from elsewhere are kept as written.
    quest.targetPerWeek = integer(json, "targetPerWeek").value_or(1);
    quest.order = integer(json, "order").value_or(0);
    // The default key compares as text before the week keys of any later year, so a quest without
    // this key counts as active in every such week.
    quest.activeFromWeekKey = text(json, "activeFromWeekKey").value_or("1970-01-01");
    quest.pendingTitle = text(json, "pendingTitle");
    quest.pendingTargetPerWeek = integer(json, "pendingTargetPerWeek");
    quest.pendingEffectiveWeekKey = text(json, "pendingEffectiveWeekKey");
    quest.pendingDeletedAtWeekKey = text(json, "pendingDeletedAtWeekKey");
    quest.updatedAt = utcTime(json, "updatedAt").value_or(defaultClock().now().toUtc());
    quest.deleted = record_json::isTrue(json, "deleted");
    return quest;
}

Json WeeklyQuest::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["title"] = title;
    json["targetPerWeek"] = targetPerWeek;
    json["order"] = order;
    json["activeFromWeekKey"] = activeFromWeekKey;
    json["pendingTitle"] = optionalJson(pendingTitle);
    json["pendingTargetPerWeek"] = optionalJson(pendingTargetPerWeek);
    json["pendingEffectiveWeekKey"] = optionalJson(pendingEffectiveWeekKey);
    json["pendingDeletedAtWeekKey"] = optionalJson(pendingDeletedAtWeekKey);
    json["updatedAt"] = utcTimeJson(updatedAt);
    json["deleted"] = deleted;
    return json;
}

std::vector<WeeklyQuest> WeeklyQuest::listFromJsonText(std::string_view text) {
    std::vector<WeeklyQuest> quests;
    for (const Json& map : mapsOfArrayText(text))
        quests.push_back(fromJson(map));
    return quests;
}

std::string WeeklyQuest::listToJsonText(const std::vector<WeeklyQuest>& quests) {
    Json list = Json::array();
    for (const WeeklyQuest& quest : quests)
        list.push_back(quest.toJson());
    return list.dump();
}

}  // namespace lumaplan
