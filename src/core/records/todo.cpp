/*
 * Reads and writes a single to-do as a JSON object and builds a log line for it. Most missing or
 * odd values fall back to defaults. isDone is the one key whose wrong type throws.
 */
#include "core/records/todo.h"

#include "core/lumaplan_error.h"
#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan {

using namespace record_json;

namespace {
std::string orNull(const std::optional<std::string>& text) {
    return text ? *text : "null";
}
}  // namespace

Todo Todo::fromJson(const Json& json) {
    requireObject(json, "Todo");
    Todo todo;
    // Without an id, the current clock milliseconds become one, so two to-dos read in the same
    // millisecond get equal ids.
    todo.id = textOr(json, "id", std::to_string(defaultClock().nowMilliseconds()));
    todo.title = textOr(json, "title", "");
    if (const Json* done = present(json, "isDone")) {
        if (!done->is_boolean())
            throw FormatError("Todo: \"isDone\" must be a boolean");
        todo.isDone = done->get<bool>();
    }
    todo.dueTime = lenientTime(json, "dueTime");
    // These accept any non-null value in its text form, so a colour stored as 4280391411 becomes
    // the text "4280391411".
    todo.textTime = optionalTextForm(json, "textTime");
    todo.color = optionalTextForm(json, "color");
    todo.updatedAt = lenientTime(json, "updatedAt").value_or(defaultClock().now());
    todo.deleted = isTrue(json, "deleted");
    return todo;
}

Json Todo::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["title"] = title;
    json["isDone"] = isDone;
    // The nullable fields are written as JSON null rather than left out, so the key set is always
    // the same.
    json["dueTime"] = timeJson(dueTime);
    json["textTime"] = textJson(textTime);
    json["color"] = textJson(color);
    json["updatedAt"] = toTimeText(updatedAt);
    json["deleted"] = deleted;
    return json;
}

std::string Todo::toLogText() const {
    return "Todo(title: " + title + ", isDone: " + (isDone ? "true" : "false") +
           ", textTime: " + orNull(textTime) + ", dueTime: " + (dueTime ? toTimeText(*dueTime) : "null") +
           ", color: " + orNull(color) + ")";
}

}  // namespace lumaplan
