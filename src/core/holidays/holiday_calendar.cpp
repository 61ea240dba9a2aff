/*
 * Reads public-holiday iCalendar text into a date-keyed map, shields that read so that a failing
 * reader yields an empty map, and lays the user's holidays over the result. parseIcs walks the
 * text one line at a time and keeps a pending name and a pending date, which only an END:VEVENT
 * line commits. dateKeyOfDtstart turns a DTSTART line into that key through DateTime::local and
 * dateKey.
 */
#include "core/holidays/holiday_calendar.h"

#include <exception>
#include <optional>

#include "core/date_time.h"
#include "core/log.h"
#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr(0, n) with n past the end returns the whole text, so a text shorter than the prefix
    // simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The date key of the first ":" followed by eight digits, read as year, month and day of a local date
// (out-of-range fields carry over, as dates do).
std::optional<std::string> dateKeyOfDtstart(std::string_view line) {
    for (std::size_t at = line.find(':'); at != std::string_view::npos; at = line.find(':', at + 1)) {
        if (at + 8 >= line.size())
            return std::nullopt;  // no room for eight digits after any later colon
        bool digits = true;
        for (std::size_t k = at + 1; k <= at + 8; ++k)
            digits = digits && isDigit(line[k]);
        if (!digits)
            continue;
        // For "DTSTART;VALUE=DATE:20250505" this reads year 2025, month 5, day 5; characters after
        // the eighth digit, such as a time, are not looked at.
        const auto number = [&](std::size_t from, std::size_t count) {
            int value = 0;
            for (std::size_t k = from; k < from + count; ++k)
                value = value * 10 + (line[k] - '0');
            return value;
        };
        // Calendar carry-over applies here: the digits 20251301 become 1 January 2026.
        return dateKey(DateTime::local(number(at + 1, 4), number(at + 5, 2), number(at + 7, 2)));
    }
    return std::nullopt;
}

}  // namespace

HolidayMap HolidayCalendar::parseIcs(std::string_view text) {
    HolidayMap holidays;
    std::optional<std::string> name;
    std::optional<std::string> date;
    std::size_t start = 0;
    // `<=` lets a final line without a newline be read; text ending in LF yields one last empty
    // line, which matches nothing.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Only a line that ended in LF drops its trailing CR.
        if (!last && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end + 1;

        if (startsWith(line, "SUMMARY:")) {
            // A later SUMMARY before END:VEVENT replaces the pending name.
            name = record_json::trimmed(line.substr(8));
        } else if (startsWith(line, "DTSTART")) {
            // A DTSTART line without eight digits after a colon leaves any earlier pending date in
            // place.
            if (auto key = dateKeyOfDtstart(line))
                date = std::move(key);
        } else if (startsWith(line, "END:VEVENT")) {
            if (name && date) {
                // operator[] overwrites, so the later event of a day replaces the earlier one.
                holidays[*date] = *name;
                name.reset();
                date.reset();
            }
        }
        if (last)
            break;
    }
    logLine("📘 ICS 파싱 완료 (" + std::to_string(holidays.size()) + "건)");
    return holidays;
}

HolidayMap HolidayCalendar::loadIcsHolidays(const std::function<std::string()>& readText) {
    try {
        // parseIcs runs inside the try as well, so an exception from parsing is logged like one
        // from reading.
        return parseIcs(readText());
    } catch (const std::exception& error) {
        logLine(std::string("❌ ICS 로드 실패: ") + error.what());
    } catch (...) {
        logLine("❌ ICS 로드 실패: unknown error");
    }
    return {};
}

HolidayMap HolidayCalendar::mergeHolidays(const HolidayMap& fromFile,
                                          const std::vector<CustomHoliday>& custom) {
    HolidayMap merged = fromFile;
    // operator[] inserts or overwrites, so a custom holiday replaces the file's name for that day.
    for (const CustomHoliday& holiday : custom)
        merged[dateKey(holiday.date)] = holiday.title;
    return merged;
}

}  // namespace lumaplan
