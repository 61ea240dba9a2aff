#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/holidays/holiday_calendar.h"

namespace lumaplan {

// The holiday map of the calendars: public holidays from the iCalendar file that ships with the
// program ("basic.ics" in its assets folder), with the user's own holidays laid over them.
//
// Where the file is found, first match wins:
//   1. the path given to setIcsAssetPath (the program sets it at start when it knows better);
//   2. $LUMAPLAN_ASSETS_DIR/basic.ics;
//   3. assets/basic.ics beside the running executable, then ../assets/basic.ics and
//      ../share/lumaplan/assets/basic.ics relative to it;
//   4. the source tree's assets/basic.ics (builds run from the build folder).
class CalendarDataService {
public:
    // The public holidays of the file; an empty map (and a log line) when it cannot be read.
    HolidayMap loadIcsHolidays() const;
    static HolidayMap parseIcs(std::string_view text) { return HolidayCalendar::parseIcs(text); }
    static HolidayMap mergeHolidays(const HolidayMap& fromFile, const std::vector<CustomHoliday>& custom) {
        return HolidayCalendar::mergeHolidays(fromFile, custom);
    }

    static void setIcsAssetPath(std::optional<std::filesystem::path> path);
    // The file that loadIcsHolidays reads (the first candidate that exists), or nothing.
    static std::optional<std::filesystem::path> icsAssetPath();
};

}  // namespace lumaplan
