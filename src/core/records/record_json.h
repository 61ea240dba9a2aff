#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"

// The small readers every record's fromJson shares. A "missing" value is an absent key or a JSON
// null. Readers that make a record unreadable throw FormatError naming the record and the key.
namespace lumaplan::record_json {

using Json = nlohmann::ordered_json;

// Throws FormatError unless `json` is an object.
void requireObject(const Json& json, std::string_view record);

// The value under `key`, or nullptr when it is absent or null.
const Json* present(const Json& map, std::string_view key);

// A value's text form: texts as they are, numbers in decimal (reals keep a fraction: 42.0),
// true / false, null, and lists or maps in their JSON text.
std::string textForm(const Json& value);
// textForm of the value, or `fallback` when it is missing.
std::string textOr(const Json& map, std::string_view key, std::string fallback);
std::optional<std::string> optionalTextForm(const Json& map, std::string_view key);

// A text or null; any other value makes the record unreadable.
std::optional<std::string> textOrNull(const Json& map, std::string_view key, std::string_view record);
// A text; anything else (missing included) makes the record unreadable.
std::string requireText(const Json& map, std::string_view key, std::string_view record);
// An integer or null; anything else makes the record unreadable.
std::optional<std::int64_t> integerOrNull(const Json& map, std::string_view key, std::string_view record);
// A JSON integer (not a real), or nothing.
std::optional<std::int64_t> asInteger(const Json& value);

// True only for the JSON boolean true.
bool isTrue(const Json& map, std::string_view key);

// A time text parsed leniently; anything else gives nothing.
std::optional<DateTime> lenientTime(const Json& map, std::string_view key);
// As lenientTime, and an integer counts as milliseconds since the epoch (local time).
std::optional<DateTime> lenientTimeOrMillis(const Json& map, std::string_view key);

// Time text of the value, or null.
Json timeJson(const std::optional<DateTime>& value);
Json textJson(const std::optional<std::string>& value);

// The text with white space cut from both ends.
std::string trimmed(std::string_view text);

}  // namespace lumaplan::record_json
