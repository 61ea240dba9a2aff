#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/date_time.h"
#include "core/records/todo.h"

namespace lumaplan {

// The to-dos of one day as one record, as synchronised; locally the same data is one entry of the
// daily box under its date key.
struct DailyTodoState {
    std::string dateKey;
    std::vector<Todo> items;
    DateTime updatedAt = defaultClock().now();
    bool deleted = false;

    // "updatedAt" missing or unreadable: the latest item update (as an instant), else the epoch in
    // UTC. Throws FormatError when "items" is not a list or holds something other than objects, or
    // when an item is unreadable.
    static DailyTodoState fromJson(const nlohmann::ordered_json& json);
    // "updatedAt" in UTC.
    nlohmann::ordered_json toJson() const;
};

}  // namespace lumaplan
