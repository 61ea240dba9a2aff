/*
 * Reads, writes and copies calendar memos. fromJson requires an id but gives every other field a
 * default. copyWith changes only the five fields in Changes.
 */
#include "core/records/calendar_memo.h"

#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan {

using namespace record_json;

CalendarMemo CalendarMemo::fromJson(const Json& json) {
    requireObject(json, "CalendarMemo");
    CalendarMemo memo;
    memo.id = requireText(json, "id", "CalendarMemo");
    memo.text = textOrNull(json, "text", "CalendarMemo").value_or("");
    memo.createdAt = lenientTime(json, "createdAt").value_or(defaultClock().now());
    const auto color = textOrNull(json, "color", "CalendarMemo");
    // A missing, null or blank colour such as "  " becomes kDefaultColor; a colour that is not
    // blank is kept untrimmed.
    memo.color = color && !trimmed(*color).empty() ? *color : kDefaultColor;
    memo.dateKey = textOrNull(json, "dateKey", "CalendarMemo");
    memo.endDateKey = textOrNull(json, "endDateKey", "CalendarMemo");
    // Without a readable update time, the memo counts as last changed when it was made, which is
    // the current time when createdAt is also missing.
    memo.updatedAt = lenientTime(json, "updatedAt").value_or(memo.createdAt);
    memo.deleted = isTrue(json, "deleted");
    return memo;
}

Json CalendarMemo::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["text"] = text;
    json["createdAt"] = toTimeText(createdAt);
    json["color"] = color;
    json["dateKey"] = textJson(dateKey);
    json["endDateKey"] = textJson(endDateKey);
    json["updatedAt"] = toTimeText(updatedAt);
    json["deleted"] = deleted;
    return json;
}

CalendarMemo CalendarMemo::copyWith(const Changes& changes) const {
    CalendarMemo memo = *this;
    if (changes.color)
        memo.color = *changes.color;
    // Because the change is a plain string, copyWith can move a memo to another day but cannot
    // clear its dateKey.
    if (changes.dateKey)
        memo.dateKey = *changes.dateKey;
    if (changes.deleted)
        memo.deleted = *changes.deleted;
    if (changes.text)
        memo.text = *changes.text;
    if (changes.updatedAt)
        memo.updatedAt = *changes.updatedAt;
    return memo;
}

}  // namespace lumaplan
