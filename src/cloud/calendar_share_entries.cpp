/*
 * Reads the calendar-sharing records from callable answers and store documents, and writes them
 * back as ordered JSON with a fixed key order. Text fields go through textField, which yields
 * nothing for a non-map, an absent key or a non-text value, so each reader picks its own fallback.
 * Store timestamps are turned into local time on reading and into time text on writing.
 */
#include "cloud/calendar_share_entries.h"

#include "cloud/firestore_value.h"
#include "core/lumaplan_error.h"
#include "core/time_text.h"

namespace lumaplan {

namespace {

// A template so the same lookup serves both plain and ordered JSON maps.
template <class J>
std::optional<std::string> textField(const J& map, const char* key) {
    if (!map.is_object())
        return std::nullopt;
    const auto found = map.find(key);
    if (found == map.end() || !found->is_string())
        return std::nullopt;
    return found->template get<std::string>();
}

// Nothing when the field is absent or FirestoreValue::timestampOf does not read it as a timestamp;
// otherwise the instant in local time.
std::optional<DateTime> createdAtOf(const nlohmann::ordered_json& data) {
    const auto found = data.find("createdAt");
    if (found == data.end())
        return std::nullopt;
    const std::optional<DateTime> instant = FirestoreValue::timestampOf(*found);
    if (!instant)
        return std::nullopt;
    return instant->toLocal();
}

// An unset time is written as JSON null.
nlohmann::ordered_json timeJson(const std::optional<DateTime>& value) {
    return value ? nlohmann::ordered_json(toTimeText(*value)) : nlohmann::ordered_json();
}

}  // namespace

CalendarFollowingEntry CalendarFollowingEntry::fromJson(const nlohmann::json& json) {
    CalendarFollowingEntry entry;
    entry.ownerUid = textField(json, "ownerUid").value_or("");
    entry.ownerLabel = textField(json, "ownerLabel").value_or("");
    // The nested value_or makes ownerPhotoURL win over ownerPhotoUrl when both are text.
    entry.ownerPhotoURL =
        textField(json, "ownerPhotoURL").value_or(textField(json, "ownerPhotoUrl").value_or(""));
    return entry;
}

nlohmann::ordered_json CalendarFollowingEntry::toJson() const {
    return {{"ownerUid", ownerUid}, {"ownerLabel", ownerLabel}, {"ownerPhotoURL", ownerPhotoURL}};
}

CalendarShareOutgoingEntry CalendarShareOutgoingEntry::fromDocument(const FirestoreDocument& document) {
    CalendarShareOutgoingEntry entry;
    entry.ownerUid = document.id();
    entry.ownerLabel = textField(document.data, "ownerLabel").value_or(entry.ownerUid);
    entry.ownerPhotoURL = textField(document.data, "ownerPhotoURL").value_or("");
    entry.createdAt = createdAtOf(document.data);
    return entry;
}

nlohmann::ordered_json CalendarShareOutgoingEntry::toJson() const {
    return {{"ownerUid", ownerUid},
            {"ownerLabel", ownerLabel},
            {"ownerPhotoURL", ownerPhotoURL},
            {"createdAt", timeJson(createdAt)}};
}

CalendarShareRequestEntry CalendarShareRequestEntry::fromDocument(const FirestoreDocument& document) {
    CalendarShareRequestEntry entry;
    entry.viewerUid = document.id();
    entry.viewerLabel = textField(document.data, "viewerLabel").value_or(entry.viewerUid);
    entry.viewerPhotoURL = textField(document.data, "viewerPhotoURL").value_or("");
    entry.createdAt = createdAtOf(document.data);
    return entry;
}

nlohmann::ordered_json CalendarShareRequestEntry::toJson() const {
    return {{"viewerUid", viewerUid},
            {"viewerLabel", viewerLabel},
            {"viewerPhotoURL", viewerPhotoURL},
            {"createdAt", timeJson(createdAt)}};
}

// Anything but a map gives the default status "requested".
CalendarShareRedeemResult CalendarShareRedeemResult::fromJson(const nlohmann::json& json) {
    CalendarShareRedeemResult result;
    if (!json.is_object())
        return result;
    // ownerUid and ownerLabel are only checked, not kept: null or absence passes, and any other
    // non-text value throws.
    for (const char* key : {"ownerUid", "ownerLabel"}) {
        const auto found = json.find(key);
        if (found != json.end() && !found->is_null() && !found->is_string())
            throw LumaplanError(std::string("invalid-response: ") + key + " is not text", "invalid-response");
    }
    // A status that is absent or not text leaves "requested".
    if (const auto status = textField(json, "status"))
        result.status = *status;
    return result;
}

}  // namespace lumaplan
