/*
 * Converts the memo pad document to and from a JSON object using the shared record_json readers.
 * Only a non-object stops the read; each missing key falls back to a default.
 */
#include "core/records/memo_pad_doc.h"

#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan {

using namespace record_json;

MemoPadDoc MemoPadDoc::fromJson(const Json& json) {
    requireObject(json, "MemoPadDoc");
    MemoPadDoc doc;
    doc.id = textOr(json, "id", "main");
    doc.text = textOr(json, "text", "");
    std::optional<DateTime> updatedAt;
    // Any non-null value is turned into its text form before parsing, so a number is tried as time
    // text, not as milliseconds.
    if (const Json* value = present(json, "updatedAt"))
        updatedAt = tryParseTimeText(textForm(*value));
    doc.updatedAt = updatedAt.value_or(DateTime());
    doc.deleted = isTrue(json, "deleted");
    return doc;
}

Json MemoPadDoc::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["text"] = text;
    json["updatedAt"] = toTimeText(updatedAt.toUtc());
    json["deleted"] = deleted;
    return json;
}

}  // namespace lumaplan
