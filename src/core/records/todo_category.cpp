/*
 * Reads and writes to-do categories as JSON objects. The category colour rule builds on the weekly
 * to-do rule and upper-cases values that already began with "#". updatedAt accepts time text or
 * epoch milliseconds and is held in UTC.
 */
#include "core/records/todo_category.h"

#include <cctype>

#include "core/records/record_json.h"
#include "core/records/weekly_todo.h"
#include "core/time_text.h"

namespace lumaplan {

using namespace record_json;

std::string TodoCategory::categoryColor(const Json* value) {
    std::string color = WeeklyTodo::weeklyColor(value);
    // The weekly rule put "#" in front of a value without one; those keep their letter case.
    const std::string cut = value ? trimmed(textForm(*value)) : std::string();
    // The test uses the raw value, not the result. For "#abc" the result is "#ABC", while "abc"
    // gives "#abc" unchanged.
    if (!cut.empty() && cut.front() == '#') {
        for (char& c : color)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return color;
}

TodoCategory TodoCategory::fromJson(const Json& json) {
    requireObject(json, "TodoCategory");
    TodoCategory category;
    category.id = textOr(json, "id", std::to_string(defaultClock().nowMicroseconds()));
    category.name = textOr(json, "name", "");
    const auto color = json.find("color");
    // find is used instead of present, so a JSON null still reaches the colour rule. Its text form
    // "null" gives the default colour.
    category.color = categoryColor(color == json.end() ? nullptr : &*color);
    const auto updatedAt = lenientTimeOrMillis(json, "updatedAt");
    if (updatedAt) {
        category.updatedAt = updatedAt->toUtc();
    } else {
        category.updatedAt = defaultClock().now().toUtc();
    }
    category.deleted = isTrue(json, "deleted");
    return category;
}

Json TodoCategory::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name;
    const Json colorValue(color);
    // The stored colour always starts with "#" after reading, so writing upper-cases it. A colour
    // read as "abc" is written as "#ABC", and an empty colour is written as the default.
    json["color"] = categoryColor(&colorValue);
    json["updatedAt"] = toTimeText(updatedAt);
    json["deleted"] = deleted;
    return json;
}

}  // namespace lumaplan
