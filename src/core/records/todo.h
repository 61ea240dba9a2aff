#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/date_time.h"

namespace lumaplan {

// One to-do of one day. Stored in its JSON form (in the daily box and the cloud); the ids come from
// the clock in milliseconds. A plain data holder: no value equality, match by id.
struct Todo {
    std::string id;
    std::string title;
    bool isDone = false;
    std::optional<DateTime> dueTime;
    std::optional<std::string> textTime;
    std::optional<std::string> color;
    DateTime updatedAt = defaultClock().now();
    bool deleted = false;

    // Throws FormatError when the map is not an object or "isDone" is present and not a boolean.
    static Todo fromJson(const nlohmann::ordered_json& json);
    // All eight keys; absent optionals as null; times as time text of the value as held.
    nlohmann::ordered_json toJson() const;
    Todo copy() const { return *this; }
    // Todo(title: …, isDone: …, textTime: …, dueTime: …, color: …)
    std::string toLogText() const;
};

}  // namespace lumaplan
