/*
 * Reads and writes user-added holidays. The date, title and colour must be present in the map,
 * while a missing or unreadable update time falls back to the current time.
 */
#include "core/records/custom_holiday.h"

#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan {

using namespace record_json;

CustomHoliday CustomHoliday::fromJson(const Json& json) {
    requireObject(json, "CustomHoliday");
    CustomHoliday holiday;
    holiday.date = parseTimeText(requireText(json, "date", "CustomHoliday"));
    holiday.title = requireText(json, "title", "CustomHoliday");
    holiday.color = requireText(json, "color", "CustomHoliday");
    const auto updatedAt = textOrNull(json, "updatedAt", "CustomHoliday");
    // Text that is present but fails to parse is not an error here; it is replaced by the current
    // time, just like a missing value.
    holiday.updatedAt =
        (updatedAt ? tryParseTimeText(*updatedAt) : std::nullopt).value_or(defaultClock().now());
    holiday.deleted = isTrue(json, "deleted");
    return holiday;
}

Json CustomHoliday::toJson() const {
    Json json = Json::object();
    json["date"] = toTimeText(date);
    json["title"] = title;
    json["color"] = color;
    json["updatedAt"] = toTimeText(updatedAt);
    json["deleted"] = deleted;
    return json;
}

}  // namespace lumaplan
