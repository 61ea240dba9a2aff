/*
 * Implements the lenient quest readers on top of record_json, writers that turn absent values into
 * JSON null, and parsers for JSON held as text that report any parse failure as an empty result
 * instead of an exception.
 */
#include "core/quests/quest_json.h"

#include <cmath>
#include <limits>

#include "core/records/record_json.h"
#include "core/time_text.h"

namespace lumaplan::quest_json {

std::optional<std::int64_t> integer(const Json& map, std::string_view key) {
    const Json* value = record_json::present(map, key);
    if (!value || !value->is_number())
        return std::nullopt;
    // Whatever record_json::asInteger accepts is returned unchanged; only the remaining numbers
    // are saturated or truncated below.
    if (const auto whole = record_json::asInteger(*value))
        return whole;
    // An unsigned number that asInteger did not take is saturated to the largest value.
    if (value->is_number_unsigned())
        return std::numeric_limits<std::int64_t>::max();
    const double real = value->get<double>();
    if (std::isnan(real))
        return std::nullopt;
    // Bounds a little inside the 64-bit range keep the cast below in range, and infinities land
    // here too; in range, 2.9 gives 2 and -2.9 gives -2.
    if (real >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (real <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(real));
}

std::optional<std::string> text(const Json& map, std::string_view key) {
    return record_json::optionalTextForm(map, key);
}

std::optional<DateTime> utcTime(const Json& map, std::string_view key) {
    const auto time = record_json::lenientTime(map, key);
    if (!time)
        return std::nullopt;
    return time->toUtc();
}

std::vector<std::string> textList(const Json& map, std::string_view key) {
    std::vector<std::string> out;
    const Json* value = record_json::present(map, key);
    if (!value || !value->is_array())
        return out;
    for (const Json& element : *value)
        out.push_back(record_json::textForm(element));
    return out;
}

Json utcTimeJson(const std::optional<DateTime>& value) {
    return value ? Json(toTimeText(value->toUtc())) : Json(nullptr);
}

Json optionalJson(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json optionalJson(const std::optional<std::int64_t>& value) {
    return value ? Json(*value) : Json(nullptr);
}

std::vector<Json> mapsOfArrayText(std::string_view text) {
    std::vector<Json> out;
    // The null callback and false for exceptions make bad input, blank text included, yield a
    // discarded value instead of throwing.
    const Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return out;
    for (const Json& element : parsed) {
        if (element.is_object())
            out.push_back(element);
    }
    return out;
}

std::optional<Json> mapOfText(std::string_view text) {
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

}  // namespace lumaplan::quest_json
