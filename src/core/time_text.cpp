#include "core/time_text.h"

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "core/lumaplan_error.h"

namespace lumaplan {

namespace {

std::string yearText(int year) {
    char buf[16];
    if (year >= -9999 && year <= 9999) {
        std::snprintf(buf, sizeof buf, year < 0 ? "-%04d" : "%04d", year < 0 ? -year : year);
    } else {
        std::snprintf(buf, sizeof buf, "%c%06d", year < 0 ? '-' : '+', year < 0 ? -year : year);
    }
    return buf;
}

// Date part, time part, zone part. Sub-groups: 1 year, 2 month, 3 day, 4 hour, 5 minute, 6 second,
// 7 fraction, 8 zone, 9 offset sign, 10 offset hours, 11 offset minutes.
const std::regex& timeTextPattern() {
    static const std::regex pattern(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
        R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)",
        std::regex::ECMAScript | std::regex::optimize);
    return pattern;
}

int groupInt(const std::cmatch& m, int index) {
    if (!m[index].matched) return 0;
    return std::atoi(m[index].str().c_str());
}

}  // namespace

std::string toTimeText(const DateTime& value) {
    const DateTime::Fields f = value.fields();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s-%02d-%02dT%02d:%02d:%02d.%03d", yearText(f.year).c_str(), f.month, f.day,
                  f.hour, f.minute, f.second, f.millisecond);
    std::string text(buf);
    if (f.microsecond != 0) {
        std::snprintf(buf, sizeof buf, "%03d", f.microsecond);
        text += buf;
    }
    if (value.isUtc()) text += 'Z';
    return text;
}

std::optional<DateTime> tryParseTimeText(std::string_view text) {
    std::cmatch m;
    if (!std::regex_match(text.data(), text.data() + text.size(), m, timeTextPattern())) return std::nullopt;

    const int year = std::atoi(m[1].str().c_str());
    const int month = groupInt(m, 2);
    const int day = groupInt(m, 3);
    const int hour = groupInt(m, 4);
    const int minute = groupInt(m, 5);
    const int second = groupInt(m, 6);
    int micros = 0;
    if (m[7].matched) {
        const std::string digits = m[7].str();
        for (int i = 0; i < 6; ++i) micros = micros * 10 + (i < static_cast<int>(digits.size()) ? digits[i] - '0' : 0);
    }
    const int millisecond = micros / 1000;
    const int microsecond = micros % 1000;

    if (!m[8].matched) return DateTime::local(year, month, day, hour, minute, second, millisecond, microsecond);

    int offsetMinutes = 0;
    if (m[9].matched) {
        offsetMinutes = groupInt(m, 10) * 60 + groupInt(m, 11);
        if (m[9].str() == "-") offsetMinutes = -offsetMinutes;
    }
    return DateTime::utc(year, month, day, hour, minute - offsetMinutes, second, millisecond, microsecond);
}

DateTime parseTimeText(std::string_view text) {
    if (auto value = tryParseTimeText(text)) return *value;
    throw FormatError("Invalid date format: " + std::string(text));
}

std::string dateKey(int year, int month, int day) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d", year, month, day);
    return buf;
}

std::string dateKey(const DateTime& value) {
    const DateTime::Fields f = value.fields();
    return dateKey(f.year, f.month, f.day);
}

std::optional<DateTime> tryParseDateKey(std::string_view text) {
    const auto value = tryParseTimeText(text);
    if (!value) return std::nullopt;
    const DateTime::Fields f = value->fields();
    return DateTime::local(f.year, f.month, f.day);
}

}  // namespace lumaplan
