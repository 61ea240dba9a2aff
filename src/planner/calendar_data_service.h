#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/holidays/holiday_calendar.h"

namespace lumaplan {

// The holiday map of the calendars: public holidays from the iCalendar file that ships with the
// program (assets/basic.ics, compiled into it), with the user's own holidays laid over them.
//
// Which file is read, first match wins:
//   1. the path given to setIcsAssetPath (tests, or a program that knows better);
//   2. $LUMAPLAN_ASSETS_DIR/basic.ics, when that file exists (trying a new holiday file without a build);
//   3. the copy compiled into the program.
class CalendarDataService {
public:
    // The public holidays of the file; an empty map (and a log line) when it cannot be read.
    HolidayMap loadIcsHolidays() const;
    static HolidayMap parseIcs(std::string_view text) { return HolidayCalendar::parseIcs(text); }
    static HolidayMap mergeHolidays(const HolidayMap& fromFile, const std::vector<CustomHoliday>& custom) {
        return HolidayCalendar::mergeHolidays(fromFile, custom);
    }

    static void setIcsAssetPath(std::optional<std::filesystem::path> path);
    // The file on disk that loadIcsHolidays reads instead of the compiled-in copy, or nothing.
    static std::optional<std::filesystem::path> icsAssetPath();
    // The holiday file compiled into the program.
    static std::string_view shippedIcsText();
};

}  // namespace lumaplan
