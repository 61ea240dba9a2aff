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

// One quest in one week: the days it was done. Held as a JSON array in the preference entry
// "weeklyQuestProgress" and uploaded in the same form.
//
// Its identity is always weekKey "__" questId (id()); a stored "id" is ignored. `target` is the
// quest's target when the record was made; later changes of the quest leave it. `doneDateKeys` is
// kept sorted without repeats by the planner, but records from elsewhere are read as stored (the XP
// rule counts distinct keys, the merge compares lists in order).
struct WeeklyQuestProgress {
    std::string weekKey;
    std::string questId;
    std::int64_t target = 1;
    std::int64_t achievedCount = 0;
    std::vector<std::string> doneDateKeys;
    std::optional<DateTime> completedAt;  // UTC; when achievedCount reached target
    std::optional<DateTime> rewardedAt;   // UTC; carried, never set by the planner
    DateTime updatedAt = defaultClock().now().toUtc();
    bool deleted = false;

    std::string id() const { return weekKey + "__" + questId; }

    // Never fails for an object; missing or mistyped values take their defaults ("updatedAt": now
    // in UTC). Throws FormatError for anything that is not an object.
    static WeeklyQuestProgress fromJson(const nlohmann::ordered_json& json);
    // All ten keys ("id" first), nulls included; times as UTC time text.
    nlohmann::ordered_json toJson() const;

    static std::vector<WeeklyQuestProgress> listFromJsonText(std::string_view text);
    static std::string listToJsonText(const std::vector<WeeklyQuestProgress>& records);
};

}  // namespace lumaplan
