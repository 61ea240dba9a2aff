#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"

// Readers and writers that the three quest records share. Quest records are never unreadable: every
// value that does not have the expected form takes its default.
namespace lumaplan::quest_json {

using Json = nlohmann::ordered_json;

// Any JSON number, truncated toward zero (and held within the 64-bit range); anything else: nothing.
std::optional<std::int64_t> integer(const Json& map, std::string_view key);
// Any value but null by its text form (numbers in decimal, true / false, lists and maps as JSON).
std::optional<std::string> text(const Json& map, std::string_view key);
// A time text (or a stored date-time) converted to UTC; unreadable or missing: nothing.
std::optional<DateTime> utcTime(const Json& map, std::string_view key);
// The elements of a list by their text form; not a list: empty.
std::vector<std::string> textList(const Json& map, std::string_view key);

// UTC time text ("…Z"), or null.
Json utcTimeJson(const std::optional<DateTime>& value);
Json optionalJson(const std::optional<std::string>& value);
Json optionalJson(const std::optional<std::int64_t>& value);

// The maps of a JSON array given as text, as the preference entries hold them. Blank text, text that
// is not JSON or not an array give an empty list; elements that are not maps are skipped.
std::vector<Json> mapsOfArrayText(std::string_view text);
// The map of a JSON object given as text; anything else gives nothing.
std::optional<Json> mapOfText(std::string_view text);

}  // namespace lumaplan::quest_json
