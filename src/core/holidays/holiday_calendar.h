#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/custom_holiday.h"

namespace lumaplan {

// Date key (2025-05-05) → holiday name. Ordered by key, which for four-digit years is date order.
using HolidayMap = std::map<std::string, std::string>;

// The pure half of the calendars' holiday data: reading the public-holiday file and laying the user's
// own holidays over it. Reading the file from the asset bundle is the caller's part.
//
// The file is an iCalendar text read line by line, with no unfolding and no recurrence:
//   SUMMARY:<name>          the pending name (trimmed)
//   DTSTART…:<8 digits>     the pending date (the first ":" followed by eight digits; parameters such
//                           as ;VALUE=DATE may come before it; fewer digits: the line is ignored)
//   END:VEVENT              stores name under the date's key when both are pending, then clears them;
//                           when one is missing nothing is stored and both stay pending
// Every other line is ignored; an event spanning several days marks its first day only. A later
// event of the same day replaces an earlier one. Lines end in LF or CRLF.
class HolidayCalendar {
public:
    static HolidayMap parseIcs(std::string_view text);

    // parseIcs over the text that `readText` gives. Any exception from reading or parsing is logged
    // as "❌ ICS 로드 실패: …" and gives an empty map.
    static HolidayMap loadIcsHolidays(const std::function<std::string()>& readText);

    // A copy of `fromFile`, then each custom holiday in list order sets its date's key to its title,
    // so the user's holiday wins on a shared day (and a later one wins over an earlier one). The
    // caller passes only the holidays that are not deleted.
    static HolidayMap mergeHolidays(const HolidayMap& fromFile, const std::vector<CustomHoliday>& custom);
};

}  // namespace lumaplan
