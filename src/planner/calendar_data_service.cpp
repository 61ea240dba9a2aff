/*
 * Chooses the iCalendar holiday text, from a path set explicitly, then a basic.ics in the
 * LUMAPLAN_ASSETS_DIR folder, then the copy compiled into the program, and hands it to
 * HolidayCalendar to parse. The explicit path sits in a function-local static that every instance
 * shares.
 */
#include "planner/calendar_data_service.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/lumaplan_error.h"

namespace lumaplan {

// Generated at build time from assets/basic.ics.
std::string_view shippedHolidayFile();

namespace {

std::optional<std::filesystem::path>& explicitPath() {
    static std::optional<std::filesystem::path> path;
    return path;
}

}  // namespace

void CalendarDataService::setIcsAssetPath(std::optional<std::filesystem::path> path) {
    explicitPath() = std::move(path);
}

std::optional<std::filesystem::path> CalendarDataService::icsAssetPath() {
    std::vector<std::filesystem::path> candidates;
    if (explicitPath())
        candidates.push_back(*explicitPath());
    // An unset or empty variable adds no candidate.
    if (const char* dir = std::getenv("LUMAPLAN_ASSETS_DIR"); dir != nullptr && *dir != '\0') {
        candidates.push_back(std::filesystem::path(dir) / "basic.ics");
    }
    for (const auto& candidate : candidates) {
        // With an error_code, a candidate that is missing or cannot be checked is skipped instead
        // of throwing, so an explicit path that is not a regular file falls through to the next
        // candidate.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

std::string_view CalendarDataService::shippedIcsText() {
    return shippedHolidayFile();
}

HolidayMap CalendarDataService::loadIcsHolidays() const {
    return HolidayCalendar::loadIcsHolidays([]() -> std::string {
        const auto path = icsAssetPath();
        if (!path)
            return std::string(shippedIcsText());
        std::ifstream in(*path, std::ios::binary);
        // A file that exists but cannot be opened throws from inside the loader rather than
        // falling back to the compiled-in copy.
        if (!in)
            throw LumaplanError("cannot read " + path->string());
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    });
}

}  // namespace lumaplan
