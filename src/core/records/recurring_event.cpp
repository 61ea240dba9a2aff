/*
 * Reads and writes recurring events as JSON objects. title and color are required. The typed
 * optionals must hold their own kind or null, and the remaining keys fall back without throwing.
 * copyWith copies the event and overwrites only the three fields a Changes value carries.
 */
#include "core/records/recurring_event.h"

#include "core/lumaplan_error.h"
#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan {

using namespace record_json;

RecurringEvent RecurringEvent::fromJson(const Json& json) {
    requireObject(json, "RecurringEvent");
    RecurringEvent event;
    event.title = requireText(json, "title", "RecurringEvent");
    event.rule = textOrNull(json, "rule", "RecurringEvent");
    // A missing or unparsable start date becomes the clock's current time.
    event.startDate = lenientTime(json, "startDate").value_or(defaultClock().now());
    const Json* color = present(json, "color");
    // The colour must be an integer. A real, a text, or an unsigned value above the int64 maximum
    // is refused like a missing one.
    const auto colorValue = color ? asInteger(*color) : std::nullopt;
    if (!colorValue)
        throw FormatError("RecurringEvent: \"color\" must be an integer");
    event.color = *colorValue;
    // A non-text cycleType is ignored and leaves none. An unknown name also gives none rather than
    // an error.
    if (const Json* cycle = present(json, "cycleType"); cycle && cycle->is_string()) {
        event.cycleType =
            recurringCycleTypeFromName(cycle->get<std::string>()).value_or(RecurringCycleType::none);
    }
    event.yearMonth = integerOrNull(json, "yearMonth", "RecurringEvent");
    event.yearDay = integerOrNull(json, "yearDay", "RecurringEvent");
    if (const Json* lunar = present(json, "isLunar")) {
        if (!lunar->is_boolean())
            throw FormatError("RecurringEvent: \"isLunar\" must be a boolean or null");
        event.isLunar = lunar->get<bool>();
    }
    event.id = textOrNull(json, "id", "RecurringEvent");
    event.note = textOrNull(json, "note", "RecurringEvent");
    // startDate is read first because it is the fallback here. An event without a readable
    // updatedAt takes its start date.
    event.updatedAt = lenientTime(json, "updatedAt").value_or(event.startDate);
    event.deleted = isTrue(json, "deleted");
    return event;
}

Json RecurringEvent::toJson() const {
    Json json = Json::object();
    json["title"] = title;
    // Absent optionals are left out rather than written as null.
    if (rule)
        json["rule"] = *rule;
    json["startDate"] = toTimeText(startDate);
    json["color"] = color;
    json["cycleType"] = std::string(recurringCycleTypeName(cycleType));
    if (yearMonth)
        json["yearMonth"] = *yearMonth;
    if (yearDay)
        json["yearDay"] = *yearDay;
    json["isLunar"] = isLunar;
    if (id)
        json["id"] = *id;
    if (note)
        json["note"] = *note;
    json["updatedAt"] = toTimeText(updatedAt);
    json["deleted"] = deleted;
    return json;
}

// A Changes field that is empty keeps the current value. Because id is a plain string in Changes,
// copyWith can set an id but cannot clear it back to none.
RecurringEvent RecurringEvent::copyWith(const Changes& changes) const {
    RecurringEvent event = *this;
    if (changes.deleted)
        event.deleted = *changes.deleted;
    if (changes.id)
        event.id = *changes.id;
    if (changes.updatedAt)
        event.updatedAt = *changes.updatedAt;
    return event;
}

}  // namespace lumaplan
