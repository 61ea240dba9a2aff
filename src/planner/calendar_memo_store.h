#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/records/calendar_memo.h"
#include "planner/planner_environment.h"

namespace lumaplan {

// Calendar memos by date key, in stored order (a date key appears once).
using MemosByDate = std::vector<std::pair<std::string, std::vector<CalendarMemo>>>;

// The calendar memos of all days, as one JSON text under the scoped preference key
// "calendar_memos": an object from date key (a memo's first day) to the list of its memos' JSON maps.
// The unscoped key of older versions moves to the scoped key on first read. Saves replace the whole
// value and raise the change notice "memos". Preference failures reach the caller.
class CalendarMemoStore {
public:
    explicit CalendarMemoStore(PlannerEnvironment environment = {});
    static CalendarMemoStore& instance();

    // Unreadable data (not an object, a value that is not a list, an element that is not a map or
    // that the memo reader rejects) discards the scope's stored memos, legacy key included, and gives
    // an empty result. A memo without a date key takes its entry's key.
    MemosByDate loadByDate();
    void saveByDate(const MemosByDate& memos);
    // Files each memo under its dateKey, or under the date part of its creation time when it has none;
    // groups keep the order of their first memo.
    void saveFlat(const std::vector<CalendarMemo>& memos);

private:
    PlannerEnvironment m_env;
};

}  // namespace lumaplan
