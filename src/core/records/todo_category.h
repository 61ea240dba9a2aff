#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/clock.h"
#include "core/date_time.h"

namespace lumaplan {

// A named colour that to-dos can be given. Ids come from the clock in microseconds.
struct TodoCategory {
    std::string id;
    std::string name;
    std::string color;
    DateTime updatedAt = defaultClock().now();
    bool deleted = false;

    // Never unreadable for an object (throws FormatError for anything else); "updatedAt" is held in
    // UTC (missing or unreadable: now in UTC).
    static TodoCategory fromJson(const nlohmann::ordered_json& json);
    // The colour passes the category colour rule again.
    nlohmann::ordered_json toJson() const;

    // Category colour rule: as the weekly rule (missing / "null" / blank give "#2196F3", "#" put in
    // front when missing) but a value that starts with "#" is upper-cased.
    static std::string categoryColor(const nlohmann::ordered_json* value);
};

}  // namespace lumaplan
