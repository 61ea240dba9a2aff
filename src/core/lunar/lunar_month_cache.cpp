/*
 * Serves lunar dates from whole converted solar months, kept in an ordered map under one mutex.
 * lunarDateOf locks the mutex, and monthOf finds or builds the month's entry through a single
 * fromSolarMonth call. The entry keeps either the days or the error text, so later questions about
 * a failed month rethrow that text without converting again. Only LunarConversionError is stored;
 * other exceptions pass through and leave no entry.
 */
#include "core/lunar/lunar_month_cache.h"

#include "core/lunar/lunar_calendar.h"
#include "core/lunar/lunar_conversion_error.h"

namespace lumaplan {

// A limit of zero becomes one, so a month just converted is kept until the next new month arrives.
LunarMonthCache::LunarMonthCache(std::size_t maxMonths) : m_maxMonths(maxMonths == 0 ? 1 : maxMonths) {}

LunarDate LunarMonthCache::lunarDateOf(int year, int month, int day) {
    std::lock_guard lock(m_mutex);
    const Month& entry = monthOf(year, month);
    if (!entry.error.empty())
        throw LunarConversionError(entry.error);
    if (day < 1 || day > static_cast<int>(entry.days.size())) {
        throw LunarConversionError("잘못된 날짜: " + std::to_string(year) + "-" + std::to_string(month) +
                                   "-" + std::to_string(day));
    }
    return entry.days[day - 1];
}

const LunarMonthCache::Month& LunarMonthCache::monthOf(int year, int month) {
    // One key per solar month, e.g. 2025-03 → 2025*12+2 = 24302.
    const long key = static_cast<long>(year) * 12 + (month - 1);
    if (auto found = m_months.find(key); found != m_months.end())
        return found->second;
    // The map is emptied rather than trimmed, so the month about to be added always fits.
    if (m_months.size() >= m_maxMonths)
        m_months.clear();
    Month entry;
    try {
        entry.days = LunarCalendar::fromSolarMonth(year, month);
    } catch (const LunarConversionError& error) {
        entry.error = error.what();
    }
    return m_months.emplace(key, std::move(entry)).first->second;
}

std::size_t LunarMonthCache::size() const {
    std::lock_guard lock(m_mutex);
    return m_months.size();
}

void LunarMonthCache::clear() {
    std::lock_guard lock(m_mutex);
    m_months.clear();
}

LunarMonthCache& LunarMonthCache::shared() {
    static LunarMonthCache cache;
    return cache;
}

}  // namespace lumaplan
