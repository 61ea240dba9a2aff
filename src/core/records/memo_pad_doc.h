#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/clock.h"
#include "core/date_time.h"

namespace lumaplan {

// The memo pad's one document.
struct MemoPadDoc {
    std::string id = "main";
    std::string text;
    DateTime updatedAt = defaultClock().now().toUtc();
    bool deleted = false;

    // "updatedAt" missing or unreadable: the epoch in UTC. Throws FormatError only for a non-object.
    static MemoPadDoc fromJson(const nlohmann::ordered_json& json);
    // "updatedAt" in UTC.
    nlohmann::ordered_json toJson() const;
};

}  // namespace lumaplan
