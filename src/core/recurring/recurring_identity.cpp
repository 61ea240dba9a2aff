/*
 * Computes the two keys of a recurring event: the trimmed stable id and the untrimmed cloud key.
 * Both fall back to one composite of the event's fields. New ids are made from a clock's
 * microseconds.
 */
#include "core/recurring/recurring_identity.h"

#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan {

std::string RecurringIdentity::_stableIdFor(const RecurringEvent& event) {
    if (event.id) {
        // Trimming makes " a " and "a" share a stable id.
        std::string trimmed = record_json::trimmed(*event.id);
        if (!trimmed.empty())
            return trimmed;
    }
    return compositeId(event);
}

std::string RecurringIdentity::_recurringId(const RecurringEvent& event) {
    // Here the id is not trimmed, so a blank id such as "  " is kept as its own key.
    if (event.id && !event.id->empty())
        return *event.id;
    return compositeId(event);
}

std::string RecurringIdentity::compositeId(const RecurringEvent& event) {
    std::string id = event.title;
    id += "__";
    id += recurringCycleTypeName(event.cycleType);
    id += "__";
    id += std::to_string(event.yearMonth.value_or(0));
    id += "_";
    id += std::to_string(event.yearDay.value_or(0));
    id += "__";
    // An empty rule is treated like an absent one, and the start date's time text is used instead.
    id += event.rule && !event.rule->empty() ? *event.rule : toTimeText(event.startDate);
    return id;
}

std::string RecurringIdentity::_newId(const Clock& clock) {
    return std::to_string(clock.nowMicroseconds());
}

}  // namespace lumaplan
