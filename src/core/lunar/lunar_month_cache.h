#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/lunar/lunar_date.h"

namespace lumaplan {

// Lunar dates of Gregorian days, remembered per solar month.
//
// A calendar page asks for the lunar date of 42 days once per lunar event; converting each time
// would cost far more than a frame. The first question about a solar month converts the whole month
// (LunarCalendar::fromSolarMonth) and keeps it; a month that cannot be converted keeps its error, so
// a broken calendar does not cost a conversion per question. At most `maxMonths` months are kept;
// beyond that the cache starts afresh.
//
// Thread safety: all members may be called from any thread.
class LunarMonthCache {
public:
    explicit LunarMonthCache(std::size_t maxMonths = 240);

    // The lunar date of a Gregorian date. Throws LunarConversionError when the month cannot be
    // converted (or the day is not a day of that month).
    LunarDate lunarDateOf(int year, int month, int day);

    std::size_t size() const;
    void clear();

    // The cache that the calendar screens share.
    static LunarMonthCache& shared();

private:
    struct Month {
        std::vector<LunarDate> days;
        std::string error;
    };

    const Month& monthOf(int year, int month);

    std::size_t m_maxMonths;
    mutable std::mutex m_mutex;
    std::map<long, Month> m_months;
};

}  // namespace lumaplan
