/*
 * Reads, writes and copies weekly to-dos. Reading accepts loose input. Days may be integers, reals
 * or decimal texts, and any day that comes out at zero or below is dropped. Times may be text or
 * epoch milliseconds, and colours pass through weeklyColor. Days above 7 or repeated days are kept
 * here; the weekday check in the record rules is what refuses them. copy brings the time fields to
 * whole milliseconds and drops a blank textTime.
 */
#include "core/records/weekly_todo.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/lumaplan_error.h"
#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan {

using namespace record_json;

namespace {

// A decimal integer with an optional sign; 0 when the text is not one.
std::int64_t parseDecimal(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return 0;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        // Any value that could overflow on the next digit gives 0, which the days reader then
        // drops.
        if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            return 0;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::int64_t dayOf(const Json& item) {
    if (const auto integer = asInteger(item))
        return *integer;
    if (item.is_string())
        return parseDecimal(item.get<std::string>());
    if (item.is_number_float()) {
        const double real = item.get<double>();
        // 9.2e18 stays below the int64 maximum of about 9.22e18, so the cast cannot overflow. A
        // NaN or infinity gives 0.
        if (!std::isfinite(real) || std::fabs(real) >= 9.2e18)
            return 0;
        // The cast truncates toward zero, so 3.9 gives 3 and -0.5 gives 0.
        return static_cast<std::int64_t>(real);
    }
    // Booleans, nulls, lists and maps count as day 0.
    return 0;
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<DateTime> wholeMillisLocal(const std::optional<DateTime>& value) {
    if (!value)
        return std::nullopt;
    return DateTime::fromMillisecondsSinceEpoch(value->millisecondsSinceEpoch());
}

}  // namespace

std::string WeeklyTodo::weeklyColor(const Json* value) {
    if (value == nullptr)
        return kDefaultColor;
    const std::string text = textForm(*value);
    // The "null" test uses the untrimmed, lower-cased text, so a JSON null and the text "NULL"
    // both give the default colour.
    if (lower(text) == "null")
        return kDefaultColor;
    const std::string cut = trimmed(text);
    if (cut.empty())
        return kDefaultColor;
    // For example, "  abc " becomes "#abc", 255 becomes "#255", and "#FFF" stays as it is.
    return cut.front() == '#' ? cut : "#" + cut;
}

WeeklyTodo WeeklyTodo::fromJson(const Json& json) {
    requireObject(json, "WeeklyTodo");
    WeeklyTodo todo;
    todo.id = textOr(json, "id", std::to_string(defaultClock().nowMilliseconds()));
    todo.title = textOr(json, "title", "");
    if (const Json* days = present(json, "days")) {
        if (!days->is_array())
            throw FormatError("WeeklyTodo: \"days\" must be a list");
        for (const auto& item : *days) {
            const std::int64_t day = dayOf(item);
            // A non-positive result covers both real zeros and unreadable items, so neither adds a
            // day.
            if (day > 0)
                todo.days.push_back(day);
        }
    }
    todo.isCompleted = isTrue(json, "isCompleted");
    todo.startTime = lenientTimeOrMillis(json, "startTime");
    todo.endTime = lenientTimeOrMillis(json, "endTime");
    // A present textTime must be a text, and it is kept trimmed. A text that trims to empty is
    // still kept as an empty text here.
    if (const auto textTime = textOrNull(json, "textTime", "WeeklyTodo"))
        todo.textTime = trimmed(*textTime);
    const auto color = json.find("color");
    todo.color = weeklyColor(color == json.end() ? nullptr : &*color);
    todo.updatedAt = lenientTimeOrMillis(json, "updatedAt").value_or(defaultClock().now());
    todo.deleted = isTrue(json, "deleted");
    return todo;
}

Json WeeklyTodo::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["title"] = title;
    json["days"] = days;
    json["isCompleted"] = isCompleted;
    json["startTime"] = timeJson(startTime);
    json["endTime"] = timeJson(endTime);
    json["textTime"] = textJson(textTime);
    json["color"] = color;
    json["updatedAt"] = toTimeText(updatedAt);
    json["deleted"] = deleted;
    return json;
}

WeeklyTodo WeeklyTodo::copy() const {
    WeeklyTodo result = *this;
    // Each time is rebuilt from its milliseconds since the epoch, so the copy carries only whole
    // milliseconds.
    result.startTime = wholeMillisLocal(startTime);
    result.endTime = wholeMillisLocal(endTime);
    result.textTime.reset();
    // Unlike fromJson, copy drops a textTime that trims to nothing.
    if (textTime) {
        std::string cut = trimmed(*textTime);
        if (!cut.empty())
            result.textTime = std::move(cut);
    }
    return result;
}

std::string WeeklyTodo::toLogText() const {
    std::string list = "[";
    for (std::size_t i = 0; i < days.size(); ++i)
        list += (i ? ", " : "") + std::to_string(days[i]);
    list += "]";
    return "WeeklyTodo(title: " + title + ", days: " + list +
           ", isCompleted: " + (isCompleted ? "true" : "false") + ", color: " + color +
           ", start: " + (startTime ? toTimeText(*startTime) : "null") +
           ", textTime: " + (textTime ? *textTime : "null") + ")";
}

}  // namespace lumaplan
