#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records/calendar_memo.h"

namespace lumaplan {

// Calendar memos as the store files them: date key of the first day → that day's memos, in order.
using MemosByDate = std::vector<std::pair<std::string, std::vector<CalendarMemo>>>;
// Date key → the memos that cover that day.
using MemosByDay = std::map<std::string, std::vector<CalendarMemo>>;

// Which days a memo covers, as day numbers since 1970-01-01 (see daysFromCivil), both inclusive.
struct DaySpan {
    std::int64_t first = 0;
    std::int64_t last = 0;

    bool contains(std::int64_t day) const { return first <= day && day <= last; }
};

// The calendar's reading of memo dates, shared by the user's own calendar and a followed one.
namespace MemoDays {

// A date key as the screens read it: after trimming, three integers split at "-" that name a real day
// of the years 1 to 9999 ("2025-03-07", also "2025-3-7"). Anything else names no day.
std::optional<std::int64_t> readDateKey(std::string_view text);

// The date key of a day number ("2025-03-07").
std::string keyOfDay(std::int64_t day);

// The days a memo covers. Its first day is its `dateKey`, or `fallbackStartKey` when it has none,
// trimmed; a deleted memo, a blank start or one that names no day covers nothing. Its last day is its
// `endDateKey`, or the first day when that is absent or names no day; a range given end first covers
// the same days. A range is cut at the latest day a memo may end on (RecordRules::lastMemoDay), so a
// damaged or hostile record cannot make the calendar spread it over thousands of years.
std::optional<DaySpan> daysOf(const CalendarMemo& memo, std::string_view fallbackStartKey = {});

// How the memos of one day are ordered: as found (store order: start key, then list order), or oldest
// first by `createdAt`, ties in the order found.
enum class Order { AsFound, ByCreation };

// Memos → memos by covered day, only the days inside `window` when one is given. Memos filed by start
// key take their list's key as the fallback start; a plain list has none.
MemosByDay spread(const MemosByDate& byStartKey, Order order, std::optional<DaySpan> window = std::nullopt);
MemosByDay spread(const std::vector<CalendarMemo>& memos, Order order,
                  std::optional<DaySpan> window = std::nullopt);

}  // namespace MemoDays

}  // namespace lumaplan
