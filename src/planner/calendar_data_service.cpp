#include "planner/calendar_data_service.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/lumaplan_error.h"

namespace lumaplan {

namespace {

std::optional<std::filesystem::path>& explicitPath() {
    static std::optional<std::filesystem::path> path;
    return path;
}

std::optional<std::filesystem::path> executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::nullopt;
    return exe.parent_path();
}

}  // namespace

void CalendarDataService::setIcsAssetPath(std::optional<std::filesystem::path> path) {
    explicitPath() = std::move(path);
}

std::optional<std::filesystem::path> CalendarDataService::icsAssetPath() {
    std::vector<std::filesystem::path> candidates;
    if (explicitPath())
        candidates.push_back(*explicitPath());
    if (const char* dir = std::getenv("LUMAPLAN_ASSETS_DIR"); dir != nullptr && *dir != '\0') {
        candidates.push_back(std::filesystem::path(dir) / "basic.ics");
    }
    if (const auto folder = executableFolder()) {
        candidates.push_back(*folder / "assets" / "basic.ics");
        candidates.push_back(*folder / ".." / "assets" / "basic.ics");
        candidates.push_back(*folder / ".." / "share" / "lumaplan" / "assets" / "basic.ics");
    }
#ifdef LUMAPLAN_SOURCE_ASSETS_DIR
    candidates.push_back(std::filesystem::path(LUMAPLAN_SOURCE_ASSETS_DIR) / "basic.ics");
#endif
    for (const auto& candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

HolidayMap CalendarDataService::loadIcsHolidays() const {
    return HolidayCalendar::loadIcsHolidays([]() -> std::string {
        const auto path = icsAssetPath();
        if (!path)
            throw LumaplanError("assets/basic.ics not found");
        std::ifstream in(*path, std::ios::binary);
        if (!in)
            throw LumaplanError("cannot read " + path->string());
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    });
}

}  // namespace lumaplan
