/*
 * Converts interface preferences to and from JSON maps; absent fields take their defaults, and
 * updatedAt is held in UTC on both sides.
 */
#include "planner/ui_prefs.h"

#include "core/lumaplan_error.h"
#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan {

using namespace record_json;

UiPrefs UiPrefs::defaults() {
    return UiPrefs{};
}

UiPrefs UiPrefs::fromJson(const Json& json) {
    requireObject(json, "UiPrefs");
    UiPrefs prefs;
    prefs.fontFamily = textOr(json, "fontFamily", "");
    prefs.themePresetId = textOr(json, "themePresetId", "default");
    if (const Json* scale = present(json, "textScale")) {
        if (!scale->is_number())
            throw FormatError("UiPrefs: \"textScale\" must be a number or null");
        prefs.textScale = scale->get<double>();
    }
    prefs.localeTag = textOr(json, "localeTag", "");
    // A missing or unreadable time falls back to the start of 1970 in UTC, which is earlier than
    // any later-dated copy.
    prefs.updatedAt = lenientTime(json, "updatedAt").value_or(DateTime::utc(1970)).toUtc();
    prefs.deleted = isTrue(json, "deleted");
    return prefs;
}

Json UiPrefs::toJson() const {
    Json json = Json::object();
    json["fontFamily"] = fontFamily;
    json["themePresetId"] = themePresetId;
    // Written as a plain number, which fromJson reads back through its number check.
    json["textScale"] = textScale;
    json["localeTag"] = localeTag;
    json["updatedAt"] = toTimeText(updatedAt.toUtc());
    json["deleted"] = deleted;
    return json;
}

}  // namespace lumaplan
