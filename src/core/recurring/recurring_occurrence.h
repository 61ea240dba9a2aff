#pragma once

#include <vector>

#include "core/date_time.h"
#include "core/records/recurring_event.h"
#include "core/recurring/occurrence_rule.h"

namespace lumaplan {

class LunarMonthCache;

// The occurrence rule over the events a calendar has loaded: which events fall on a day. The month
// calendar and the shared calendar viewer both use it, so the two never disagree.
//
// Build one per loaded list (the rules are read once, here) and ask it for each visible day. Lunar
// events convert the day through a LunarMonthCache (the shared one unless another is given; it must
// outlive this object). A day whose lunar date cannot be made is logged as "음력 변환 오류: …" and
// no lunar event falls on it; the other events still do.
//
// Not thread-safe to share across threads while asking; the cache itself is.
class RecurringOccurrence {
public:
    explicit RecurringOccurrence(std::vector<RecurringEvent> events);
    RecurringOccurrence(std::vector<RecurringEvent> events, LunarMonthCache& lunar);

    // Whether one event falls on the calendar day of `day` (see OccurrenceRule for the rule).
    static bool _matchesRecurring(const DateTime& day, const RecurringEvent& event);

    // The loaded events that fall on the day, in loaded order, then stably sorted by title in UTF-16
    // code-unit order.
    std::vector<RecurringEvent> _recurringEventsFor(const DateTime& day) const;

    const std::vector<RecurringEvent>& events() const { return m_events; }

private:
    std::vector<RecurringEvent> m_events;
    std::vector<OccurrenceRule> m_rules;
    LunarMonthCache* m_lunar;
};

}  // namespace lumaplan
