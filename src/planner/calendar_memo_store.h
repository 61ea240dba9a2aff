#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/memo/memo_days.h"
#include "core/records/calendar_memo.h"
#include "planner/planner_environment.h"
#include "planner/scoped_box.h"

namespace lumaplan {

// The calendar memos of all days, in the scoped box "calendar_memos" (in the Documents folder, like the
// holiday and recurring-event boxes): one value per date key (a memo's
// first day), the JSON list of that day's memos as text. A save writes only the days that changed, so
// adding a memo appends one day to the box file however many memos there are, and a load decodes
// only the days that changed since the last load.
//
// Older versions kept every memo of a scope in one preference value ("calendar_memos" + the scope
// suffix, or the unscoped "calendar_memos" of still older ones). The first use in a scope moves that
// value into the box: the days the box does not hold yet are written and on the disk before the
// preference keys go, so a move cut short anywhere loses nothing and finishes at the next use
// without overwriting a day written since.
//
// Saves raise the change notice "memos". Box and preference failures reach the caller.
class CalendarMemoStore {
public:
    explicit CalendarMemoStore(PlannerEnvironment environment = {});
    static CalendarMemoStore& instance();

    // A memo without a date key takes its day's key. A day whose value cannot be read (not text, not
    // a JSON list of memo maps the memo reader takes) is dropped after the box file was kept whole
    // beside it ("<file>.corrupted.<ms>"); without that copy the day stays stored and is left out.
    MemosByDate loadByDate();
    // Makes the stored days exactly `memos`: changed days are written, days not given are removed.
    void saveByDate(const MemosByDate& memos);
    // Files each memo under its dateKey, or under the date part of its creation time when it has none.
    void saveFlat(const std::vector<CalendarMemo>& memos);
    // Adds a memo at the end of its first day's list (the memo must have a date key), reading and
    // writing that day only. A stored day that cannot be read is handled as a load handles it first.
    void addMemo(const CalendarMemo& memo);
    // Whether a stored memo, deleted or not, may have the id: looks through the stored texts without
    // decoding them, so an id that also appears in some memo's text counts as taken.
    bool mayHaveMemoId(const std::string& id);

    // Forgets every day decoded so far, so that the next load decodes as the first one after a start
    // does (benchmarks).
    static void forgetDecodedDays();

private:
    Box& _box();

    PlannerEnvironment m_env;
    ScopedBox m_box;
};

}  // namespace lumaplan
