#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/date_time.h"

namespace lumaplan {

// Conversion between plain JSON maps (what records read and write) and Firestore's typed Value form.
//
// Plain JSON has no timestamp type, so a store timestamp is carried in plain JSON as the one-key map
// {"@timestamp": "<RFC 3339 UTC text>"}; everything else maps one to one (integers <-> integerValue,
// reals <-> doubleValue, texts, flags, null, lists, maps). Bytes, references and geo points, which the
// planner never writes, are read as their text or map.
class FirestoreValue {
public:
    using Json = nlohmann::ordered_json;

    static Json toValue(const Json& plain);
    static Json fromValue(const Json& value);
    // A plain map to Document.fields and back (a missing "fields" reads as an empty map).
    static Json toFields(const Json& map);
    static Json fromFields(const Json& fields);

    static Json timestamp(const DateTime& value);
    static bool isTimestamp(const Json& plain);
    // The instant of a timestamp value (in UTC), or nothing when the value is no timestamp.
    static std::optional<DateTime> timestampOf(const Json& plain);

    // A field path segment: simple names as they are, anything else in backticks.
    static std::string fieldPathSegment(const std::string& key);

    static constexpr const char* kTimestampKey = "@timestamp";
};

}  // namespace lumaplan
