#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/date_time.h"

namespace lumaplan {

// The user's experience points: one record, id "main", held as one JSON map in the preference entry
// "todoQuestProgress" and uploaded in the same form.
//
// xp = baseXp + weeklyQuestEarnedXp once the record is consistent (TodoQuestEngine): baseXp is XP
// no kept weekly progress record backs (older XP, XP of pruned weeks), weeklyQuestEarnedXp the XP of
// the kept records. The last three carried fields are stored and passed on, never set here.
struct TodoQuestProgress {
    std::string id = "main";
    std::int64_t xp = 0;
    std::optional<std::int64_t> baseXp;
    std::optional<std::int64_t> weeklyQuestEarnedXp;
    std::optional<std::string> lastSettledDateKey;
    std::optional<std::string> todayAwardedDateKey;
    std::vector<std::string> todayAwardedTodoIds;
    DateTime updatedAt = defaultClock().now().toUtc();
    bool deleted = false;

    // Never fails for an object; missing or mistyped values take their defaults ("updatedAt": now
    // in UTC). Throws FormatError for anything that is not an object.
    static TodoQuestProgress fromJson(const nlohmann::ordered_json& json);
    // All nine keys, nulls included; "updatedAt" as UTC time text.
    nlohmann::ordered_json toJson() const;

    // The record a preference entry holds, or nothing for blank text, text that is not JSON or not a map.
    static std::optional<TodoQuestProgress> fromJsonText(std::string_view text);
    std::string toJsonText() const;
};

}  // namespace lumaplan
