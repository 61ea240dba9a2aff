#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/date_time.h"

namespace lumaplan {

// A note on one day (dateKey) or a range of days (dateKey to endDateKey, both inclusive).
struct CalendarMemo {
    static constexpr const char* kDefaultColor = "#FFA000";

    std::string id;
    std::string text;
    DateTime createdAt = defaultClock().now();
    std::string color = kDefaultColor;
    std::optional<std::string> dateKey;
    std::optional<std::string> endDateKey;
    DateTime updatedAt = defaultClock().now();
    bool deleted = false;

    // The fields copyWith may change; unset ones keep their value.
    struct Changes {
        std::optional<std::string> color = std::nullopt;
        std::optional<std::string> dateKey = std::nullopt;
        std::optional<bool> deleted = std::nullopt;
        std::optional<std::string> text = std::nullopt;
        std::optional<DateTime> updatedAt = std::nullopt;
    };

    // Throws FormatError when "id" is missing or not text, or "text", "color", "dateKey" or
    // "endDateKey" is present and not text.
    static CalendarMemo fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    // Keeps id, createdAt and endDateKey.
    CalendarMemo copyWith(const Changes& changes) const;

    friend bool operator==(const CalendarMemo&, const CalendarMemo&) = default;
};

}  // namespace lumaplan
