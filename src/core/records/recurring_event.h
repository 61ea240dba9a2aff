#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/date_time.h"
#include "core/records/recurring_cycle_type.h"

namespace lumaplan {

// An event that repeats by its rule text or cycle type. Held in the recurring-event box through
// RecurringEventAdapter (type id 7). The colour is a 32-bit alpha-red-green-blue value.
struct RecurringEvent {
    std::string title;
    std::optional<std::string> rule;
    DateTime startDate = defaultClock().now();
    std::int64_t color = 0;
    RecurringCycleType cycleType = RecurringCycleType::none;
    std::optional<std::int64_t> yearMonth;
    std::optional<std::int64_t> yearDay;
    bool isLunar = false;
    std::optional<std::string> id;
    std::optional<std::string> note;
    DateTime updatedAt = defaultClock().now();
    bool deleted = false;

    struct Changes {
        std::optional<bool> deleted = std::nullopt;
        std::optional<std::string> id = std::nullopt;
        std::optional<DateTime> updatedAt = std::nullopt;
    };

    // Throws FormatError when "title" or "color" is missing, or "title", "rule", "color",
    // "yearMonth", "yearDay", "isLunar", "id" or "note" holds a value of the wrong type.
    static RecurringEvent fromJson(const nlohmann::ordered_json& json);
    // The twelve keys in field order, null ones left out.
    nlohmann::ordered_json toJson() const;
    RecurringEvent copyWith(const Changes& changes) const;
};

}  // namespace lumaplan
