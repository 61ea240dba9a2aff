#pragma once

#include <optional>
#include <string_view>

namespace lumaplan {

// How a recurring event repeats; the indexes 0 to 4 are stored.
enum class RecurringCycleType {
    none = 0,
    daily = 1,
    weekly = 2,
    monthly = 3,
    yearly = 4,
};

// "none" … "yearly".
std::string_view recurringCycleTypeName(RecurringCycleType type);
// The member of that name, or nothing.
std::optional<RecurringCycleType> recurringCycleTypeFromName(std::string_view name);

}  // namespace lumaplan
