#include "core/records/daily_todo_state.h"

#include "core/lumaplan_error.h"
#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan {

using namespace record_json;

DailyTodoState DailyTodoState::fromJson(const Json& json) {
    requireObject(json, "DailyTodoState");
    DailyTodoState state;
    state.dateKey = textOr(json, "dateKey", "");
    if (const Json* items = present(json, "items")) {
        if (!items->is_array())
            throw FormatError("DailyTodoState: \"items\" must be a list");
        for (const auto& item : *items) {
            if (!item.is_object())
                throw FormatError("DailyTodoState: every item must be an object");
            state.items.push_back(Todo::fromJson(item));
        }
    }
    std::optional<DateTime> updatedAt;
    if (const Json* value = present(json, "updatedAt"))
        updatedAt = tryParseTimeText(textForm(*value));
    // A missing or unreadable update time is taken from the items: with item updates at 09:00 and
    // 11:00 it becomes 11:00, and with no items it stays the default-constructed DateTime.
    if (!updatedAt) {
        updatedAt = DateTime();
        for (std::size_t i = 0; i < state.items.size(); ++i) {
            // The first item seeds the maximum, so the default value never wins over a real item
            // time.
            if (i == 0 || state.items[i].updatedAt.isAfter(*updatedAt))
                updatedAt = state.items[i].updatedAt;
        }
    }
    state.updatedAt = *updatedAt;
    state.deleted = isTrue(json, "deleted");
    return state;
}

Json DailyTodoState::toJson() const {
    Json json = Json::object();
    json["dateKey"] = dateKey;
    Json list = Json::array();
    for (const auto& item : items)
        list.push_back(item.toJson());
    json["items"] = std::move(list);
    // Converted to UTC so the written text names the same instant whatever zone updatedAt was held
    // in.
    json["updatedAt"] = toTimeText(updatedAt.toUtc());
    json["deleted"] = deleted;
    return json;
}

}  // namespace lumaplan
