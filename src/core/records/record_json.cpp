/*
 * Holds the shared readers and writers that the record fromJson and toJson functions are built
 * from. Most readers first call present, so an absent key and a JSON null take the same path.
 * Strict readers throw FormatError through unreadable, which names the record, the key and the
 * expected kind. Lenient readers give nothing or a fallback instead of throwing. timeJson and
 * textJson turn an empty optional back into JSON null for writing.
 */
#include "core/records/record_json.h"

#include <limits>

#include "core/lumaplan_error.h"
#include "core/time_text.h"

namespace lumaplan::record_json {

namespace {

[[noreturn]] void unreadable(std::string_view record, std::string_view key, std::string_view expected) {
    throw FormatError(std::string(record) + ": \"" + std::string(key) + "\" must be " +
                      std::string(expected));
}

}  // namespace

void requireObject(const Json& json, std::string_view record) {
    if (!json.is_object())
        throw FormatError(std::string(record) + ": the JSON form must be an object");
}

// Only a JSON null counts as missing. An empty string, 0 or false is returned as present.
const Json* present(const Json& map, std::string_view key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::string textForm(const Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    // Non-text values use nlohmann's dump, so 5 gives "5", true gives "true" and [1,2] gives
    // "[1,2]".
    return value.dump();
}

std::string textOr(const Json& map, std::string_view key, std::string fallback) {
    const Json* value = present(map, key);
    return value ? textForm(*value) : std::move(fallback);
}

std::optional<std::string> optionalTextForm(const Json& map, std::string_view key) {
    const Json* value = present(map, key);
    if (!value)
        return std::nullopt;
    return textForm(*value);
}

std::optional<std::string> textOrNull(const Json& map, std::string_view key, std::string_view record) {
    const Json* value = present(map, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        unreadable(record, key, "text or null");
    return value->get<std::string>();
}

std::string requireText(const Json& map, std::string_view key, std::string_view record) {
    const Json* value = present(map, key);
    if (!value || !value->is_string())
        unreadable(record, key, "text");
    return value->get<std::string>();
}

// A real such as 42.0 gives nothing even though its value is whole.
std::optional<std::int64_t> asInteger(const Json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    // An unsigned value is kept only up to the int64 maximum, so 18446744073709551615 gives
    // nothing rather than wrapping to -1.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(u);
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> integerOrNull(const Json& map, std::string_view key, std::string_view record) {
    const Json* value = present(map, key);
    if (!value)
        return std::nullopt;
    const auto integer = asInteger(*value);
    if (!integer)
        unreadable(record, key, "an integer or null");
    return integer;
}

// Does not go through present. A null, the string "true" or the number 1 all give false.
bool isTrue(const Json& map, std::string_view key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_boolean() && it->get<bool>();
}

// Only a text is parsed. A number or boolean gives nothing rather than being turned into text.
std::optional<DateTime> lenientTime(const Json& map, std::string_view key) {
    const Json* value = present(map, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return tryParseTimeText(value->get_ref<const std::string&>());
}

std::optional<DateTime> lenientTimeOrMillis(const Json& map, std::string_view key) {
    const Json* value = present(map, key);
    if (value == nullptr)
        return std::nullopt;
    // Integers are tried first, so 0 is the epoch and not a failed parse. Reals fail both branches
    // and give nothing.
    if (const auto millis = asInteger(*value)) {
        // Beyond ±8.64e15 ms no date-time exists.
        if (*millis > 8'640'000'000'000'000 || *millis < -8'640'000'000'000'000)
            return std::nullopt;
        return DateTime::fromMillisecondsSinceEpoch(*millis);
    }
    // Falls through to the text reading, which re-reads the key and parses only a string value.
    return lenientTime(map, key);
}

Json timeJson(const std::optional<DateTime>& value) {
    return value ? Json(toTimeText(*value)) : Json(nullptr);
}

Json textJson(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

std::string trimmed(std::string_view text) {
    // Only the six ASCII white-space characters are cut. Other space characters are kept.
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace lumaplan::record_json
