#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/date_time.h"

namespace lumaplan {

// A to-do that repeats on chosen weekdays (days: 1 = Monday … 7 = Sunday). Held in the weekly boxes
// through WeeklyTodoAdapter (type id 1) and exchanged in its JSON form.
struct WeeklyTodo {
    static constexpr const char* kDefaultColor = "#2196F3";

    std::string id;
    std::string title;
    std::vector<std::int64_t> days;
    bool isCompleted = false;
    std::optional<DateTime> startTime;
    std::optional<DateTime> endTime;
    std::optional<std::string> textTime;
    std::string color = kDefaultColor;
    DateTime updatedAt = defaultClock().now();
    bool deleted = false;

    // Throws FormatError when the map is not an object, "days" is present and not a list, or
    // "textTime" is present and not text.
    static WeeklyTodo fromJson(const nlohmann::ordered_json& json);
    // The ten keys in field order; absent times and textTime as null.
    nlohmann::ordered_json toJson() const;
    // Start and end rebuilt in local time from whole milliseconds; textTime trimmed, none when empty.
    WeeklyTodo copy() const;
    // WeeklyTodo(title: …, days: [1, 2], isCompleted: …, color: …, start: …, textTime: …)
    std::string toLogText() const;

    // Weekly colour rule: missing or "null" (any case) or blank gives the default; otherwise the
    // trimmed text, with "#" put in front when it has none.
    static std::string weeklyColor(const nlohmann::ordered_json* value);
};

}  // namespace lumaplan
