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

// One weekly quest: a task to do on `targetPerWeek` days of each week. Held as a JSON array in the
// preference entry "weeklyQuests" and uploaded in the same form.
//
// A quest counts from the week `activeFromWeekKey` on. A rename or new target chosen for a later
// week waits in the pending fields until `pendingEffectiveWeekKey`; a deletion waits in
// `pendingDeletedAtWeekKey` (the quest stays active until that week begins). Week keys are the date
// keys of Sundays and compare as text.
struct WeeklyQuest {
    std::string id;                  // UUID version 4
    std::string title;               // trimmed
    std::int64_t targetPerWeek = 1;  // 1..7 when written by the planner
    std::int64_t order = 0;          // ascending; ties by title
    std::string activeFromWeekKey = "1970-01-01";
    std::optional<std::string> pendingTitle;
    std::optional<std::int64_t> pendingTargetPerWeek;
    std::optional<std::string> pendingEffectiveWeekKey;
    std::optional<std::string> pendingDeletedAtWeekKey;
    DateTime updatedAt = defaultClock().now().toUtc();
    bool deleted = false;

    // Never fails for an object: every missing or mistyped value takes its default ("updatedAt": now
    // in UTC). Throws FormatError for anything that is not an object.
    static WeeklyQuest fromJson(const nlohmann::ordered_json& json);
    // All eleven keys, nulls included; "updatedAt" as UTC time text.
    nlohmann::ordered_json toJson() const;

    // The list a preference entry holds; bad text gives an empty list, non-map elements are skipped.
    static std::vector<WeeklyQuest> listFromJsonText(std::string_view text);
    static std::string listToJsonText(const std::vector<WeeklyQuest>& quests);
};

}  // namespace lumaplan
