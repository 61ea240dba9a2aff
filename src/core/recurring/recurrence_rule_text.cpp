/*
 * Builds the upper-case rule texts for weekly, monthly and yearly events, and reads back their
 * weekly and monthly parts. Each builder passes its numbers through joined, which throws on an
 * empty list or an out-of-range value before any text is made. The readers take an already
 * upper-cased rule. isWeekly and isMonthly look for the FREQ part anywhere in the text. byDay and
 * byMonthDay find the first key followed by a run of allowed characters and split that run at
 * commas.
 */
#include "core/recurring/recurrence_rule_text.h"

#include <array>
#include <functional>

#include "core/lumaplan_error.h"

namespace lumaplan {

namespace {

// Indexed by weekday minus one, so weekday 1 is "MO" and 7 is "SU".
constexpr std::array<std::string_view, 7> kWeekdayCodes = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// Numbers are written in the order given, duplicates included; for example, weekly({3, 1}) gives
// "WE,MO".
std::string joined(const std::vector<int>& numbers, int low, int high, const char* what,
                   const std::function<std::string(int)>& text) {
    // An empty list throws, since "BYDAY=" with nothing after it would read back as no list at
    // all.
    if (numbers.empty())
        throw LumaplanError(std::string("rule needs at least one ") + what, "invalid-argument");
    std::string out;
    for (int n : numbers) {
        if (n < low || n > high) {
            throw LumaplanError(std::string("invalid ") + what + ": " + std::to_string(n),
                                "invalid-argument");
        }
        if (!out.empty())
            out += ',';
        out += text(n);
    }
    return out;
}

// The first "<key>" followed by at least one character of the class, and the longest run of them
// (the regular expression KEY([class]+), searched from the left).
std::optional<std::string_view> firstRun(std::string_view rule, std::string_view key, bool (*inClass)(char)) {
    // When a key has no allowed character after it, the search resumes one position later, so
    // "BYDAY=;BYDAY=MO" still yields "MO".
    std::size_t from = 0;
    while (true) {
        const std::size_t at = rule.find(key, from);
        if (at == std::string_view::npos)
            return std::nullopt;
        std::size_t end = at + key.size();
        while (end < rule.size() && inClass(rule[end]))
            ++end;
        if (end > at + key.size())
            return rule.substr(at + key.size(), end - at - key.size());
        from = at + 1;
    }
}

// Empty items are kept: "MO,,WE" gives "MO", "", "WE", and a trailing comma adds a final empty
// item.
std::vector<std::string> splitAtCommas(std::string_view list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        parts.emplace_back(
            list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

// Only upper-case letters count, so the readers rely on the caller upper-casing first. A ";" ends
// the run, so "BYDAY=MO,WE;X" gives "MO,WE".
bool isUpperOrComma(char c) {
    return (c >= 'A' && c <= 'Z') || c == ',';
}
bool isDigitOrComma(char c) {
    return (c >= '0' && c <= '9') || c == ',';
}

}  // namespace

std::string RecurrenceRuleText::weekdayCode(int weekday) {
    if (weekday < 1 || weekday > 7) {
        throw LumaplanError("invalid weekday: " + std::to_string(weekday), "invalid-argument");
    }
    return std::string(kWeekdayCodes[weekday - 1]);
}

// The match is exact and case-sensitive, so "mo" gives nothing.
std::optional<int> RecurrenceRuleText::weekdayOfCode(std::string_view code) {
    for (std::size_t i = 0; i < kWeekdayCodes.size(); ++i) {
        if (kWeekdayCodes[i] == code)
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

std::string RecurrenceRuleText::weekly(const std::vector<int>& weekdays) {
    // joined has already checked 1..7, so weekdayCode does not throw here.
    return "FREQ=WEEKLY;BYDAY=" + joined(weekdays, 1, 7, "weekday", [](int n) { return weekdayCode(n); });
}

std::string RecurrenceRuleText::monthly(const std::vector<int>& monthDays) {
    return "FREQ=MONTHLY;BYMONTHDAY=" +
           joined(monthDays, 1, 31, "day of month", [](int n) { return std::to_string(n); });
}

// Month and day are each checked against their own range, not against each other, so month 2 with
// day 31 is written.
std::string RecurrenceRuleText::yearly(int month, int day) {
    const auto number = [](int n) { return std::to_string(n); };
    return "FREQ=YEARLY;BYMONTH=" + joined({month}, 1, 12, "month", number) +
           ";BYMONTHDAY=" + joined({day}, 1, 31, "day of month", number);
}

// Only ASCII a..z change; every other byte, including UTF-8 bytes, is kept as it is.
std::string RecurrenceRuleText::upperCased(std::string_view rule) {
    std::string out(rule);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool RecurrenceRuleText::isWeekly(std::string_view upperRule) {
    // This is a plain substring search, so the part can stand anywhere in the text.
    return upperRule.find("FREQ=WEEKLY") != std::string_view::npos;
}

bool RecurrenceRuleText::isMonthly(std::string_view upperRule) {
    return upperRule.find("FREQ=MONTHLY") != std::string_view::npos;
}

std::optional<std::vector<std::string>> RecurrenceRuleText::byDay(std::string_view upperRule) {
    const auto run = firstRun(upperRule, "BYDAY=", isUpperOrComma);
    if (!run)
        return std::nullopt;
    return splitAtCommas(*run);
}

std::optional<std::vector<std::string>> RecurrenceRuleText::byMonthDay(std::string_view upperRule) {
    const auto run = firstRun(upperRule, "BYMONTHDAY=", isDigitOrComma);
    if (!run)
        return std::nullopt;
    return splitAtCommas(*run);
}

}  // namespace lumaplan
