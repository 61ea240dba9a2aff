#pragma once

#include <string>

#include "core/clock.h"
#include "core/records/recurring_event.h"

namespace lumaplan {

// Identifiers of recurring events. Old records carry no id; they are known by a composite of their
// fields, the same text on every device, so the local and the cloud copy of such an event meet under
// one key:
//
//   title "__" cycle name "__" yearMonth (0 when absent) "_" yearDay (0 when absent) "__" rule, or,
//   when the rule is absent or empty, startDate as time text
//   e.g. Mom__yearly__5_12__FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=12
//
// Trap: the two identifiers treat an id of white space differently. The stable id (given to a record
// in the local box) trims the id first, so "  " gets the composite; the cloud key keeps any id that is
// not empty as it is, so "  " is its own key. Both are kept as they always were, since changing either
// would move records to new keys.
class RecurringIdentity {
public:
    // The record's id trimmed, when that is not empty; otherwise the composite.
    static std::string _stableIdFor(const RecurringEvent& event);
    // The cloud and merge key: the id unchanged when present and not empty; otherwise the composite.
    static std::string _recurringId(const RecurringEvent& event);
    // The composite alone.
    static std::string compositeId(const RecurringEvent& event);
    // A new id: microseconds since the Unix epoch, in decimal.
    static std::string _newId(const Clock& clock = defaultClock());
};

}  // namespace lumaplan
