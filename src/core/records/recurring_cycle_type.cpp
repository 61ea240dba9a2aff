/*
 * Maps recurring cycle types to and from their stored names, using the enum value as the index
 * into kNames.
 */
#include "core/records/recurring_cycle_type.h"

#include <array>

namespace lumaplan {

namespace {
constexpr std::array<std::string_view, 5> kNames = {"none", "daily", "weekly", "monthly", "yearly"};
}  // namespace

std::string_view recurringCycleTypeName(RecurringCycleType type) {
    const auto index = static_cast<std::size_t>(type);
    // A value outside 0 to 4, which can only come from a cast, is named "none".
    return index < kNames.size() ? kNames[index] : kNames[0];
}

std::optional<RecurringCycleType> recurringCycleTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // The match is exact and case-sensitive, so "Daily" gives nothing.
        if (kNames[i] == name)
            return static_cast<RecurringCycleType>(i);
    }
    return std::nullopt;
}

}  // namespace lumaplan
