/*
 * Keeps the loaded events beside their occurrence rules, which the constructor builds once at the
 * same indices, and filters those events for a given day. The per-day query converts the day to a
 * lunar date at most once, and only when a lunar rule needs it. The static single-event check
 * rebuilds the rule on every call and uses the shared cache.
 */
#include "core/recurring/recurring_occurrence.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/log.h"
#include "core/lunar/lunar_conversion_error.h"
#include "core/lunar/lunar_month_cache.h"
#include "core/text/code_unit_order.h"

namespace lumaplan {

namespace {

void logLunarError(const LunarConversionError& error) {
    logLine(std::string("음력 변환 오류: ") + error.what());
}

}  // namespace

RecurringOccurrence::RecurringOccurrence(std::vector<RecurringEvent> events)
    : RecurringOccurrence(std::move(events), LunarMonthCache::shared()) {}

RecurringOccurrence::RecurringOccurrence(std::vector<RecurringEvent> events, LunarMonthCache& lunar)
    : m_events(std::move(events)), m_lunar(&lunar) {
    // m_rules[i] belongs to m_events[i]; _recurringEventsFor relies on that pairing.
    m_rules.reserve(m_events.size());
    for (const RecurringEvent& event : m_events)
        m_rules.push_back(OccurrenceRule::of(event));
}

bool RecurringOccurrence::_matchesRecurring(const DateTime& day, const RecurringEvent& event) {
    try {
        // Only a lunar conversion failure is caught, and it counts as not falling; other
        // exceptions pass on to the caller.
        return OccurrenceRule::of(event).fallsOn(day, LunarMonthCache::shared());
    } catch (const LunarConversionError& error) {
        logLunarError(error);
        return false;
    }
}

std::vector<RecurringEvent> RecurringOccurrence::_recurringEventsFor(const DateTime& day) const {
    const DateTime::Fields f = day.fields();
    // The day's lunar date is looked up once, when the first lunar event asks for it.
    std::optional<LunarDate> lunarDate;
    bool lunarFailed = false;
    std::vector<const RecurringEvent*> falling;
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        const OccurrenceRule& rule = m_rules[i];
        // The lookup runs only for a lunar rule. After a failure, every later lunar rule is
        // skipped, while non-lunar rules are still checked.
        if (rule.isLunar() && !lunarDate) {
            if (lunarFailed)
                continue;
            try {
                lunarDate = m_lunar->lunarDateOf(f.year, f.month, f.day);
            } catch (const LunarConversionError& error) {
                // One line per day, not one per lunar event.
                logLunarError(error);
                lunarFailed = true;
                continue;
            }
        }
        // Non-lunar rules receive an empty LunarDate, which they do not read. A lunar rule gets
        // here only with the lookup done.
        if (rule.fallsOn(f.month, f.day, f.weekday, lunarDate.value_or(LunarDate{})))
            falling.push_back(&m_events[i]);
    }
    // Pointers are sorted so events are copied only once, below. The stable sort keeps loaded
    // order among equal titles.
    std::stable_sort(falling.begin(), falling.end(), [](const RecurringEvent* a, const RecurringEvent* b) {
        return codeUnitLess(a->title, b->title);
    });
    std::vector<RecurringEvent> out;
    out.reserve(falling.size());
    for (const RecurringEvent* event : falling)
        out.push_back(*event);
    return out;
}

}  // namespace lumaplan
