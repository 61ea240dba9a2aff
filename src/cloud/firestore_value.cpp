/*
 * Converts between plain JSON and Firestore's typed value JSON in both directions, recursing
 * through lists and maps. toFields and fromFields handle a document's field map by calling toValue
 * or fromValue for each key, and the timestamp helpers build and recognise the one-key @timestamp
 * map that toValue writes as timestampValue and fromValue wraps back.
 */
#include "cloud/firestore_value.h"

#include <cctype>
#include <limits>

#include "core/time_text.h"

namespace lumaplan {

using Json = FirestoreValue::Json;

// Converted to UTC before formatting, so every stored timestamp text is in one zone.
Json FirestoreValue::timestamp(const DateTime& value) {
    Json json = Json::object();
    json[kTimestampKey] = toTimeText(value.toUtc());
    return json;
}

// Exactly one key whose value is a string: a map with @timestamp plus any other field is an
// ordinary map.
bool FirestoreValue::isTimestamp(const Json& plain) {
    return plain.is_object() && plain.size() == 1 && plain.contains(kTimestampKey) &&
           plain[kTimestampKey].is_string();
}

// A well-formed map whose text does not parse also gives nothing, so toValue writes it as a plain
// map.
std::optional<DateTime> FirestoreValue::timestampOf(const Json& plain) {
    if (!isTimestamp(plain))
        return std::nullopt;
    const auto parsed = tryParseTimeText(plain[kTimestampKey].get<std::string>());
    if (!parsed)
        return std::nullopt;
    return parsed->toUtc();
}

// Every plain value becomes a one-member object whose key names its kind.
Json FirestoreValue::toValue(const Json& plain) {
    Json value = Json::object();
    switch (plain.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            value["nullValue"] = nullptr;
            break;
        case Json::value_t::boolean:
            value["booleanValue"] = plain.get<bool>();
            break;
        // Integers travel as decimal text, the form Firestore's REST JSON uses for 64-bit
        // integers.
        case Json::value_t::number_integer:
            value["integerValue"] = std::to_string(plain.get<std::int64_t>());
            break;
        case Json::value_t::number_unsigned:
            value["integerValue"] = std::to_string(plain.get<std::uint64_t>());
            break;
        case Json::value_t::number_float:
            value["doubleValue"] = plain.get<double>();
            break;
        case Json::value_t::string:
            value["stringValue"] = plain.get<std::string>();
            break;
        // Binary data has no plain-JSON reading here and is written as null.
        case Json::value_t::binary:
            value["nullValue"] = nullptr;
            break;
        case Json::value_t::array: {
            Json values = Json::array();
            for (const auto& item : plain)
                values.push_back(toValue(item));
            // An empty list is written as an arrayValue without "values"; fromValue reads that
            // back as an empty list.
            value["arrayValue"] = Json::object();
            if (!values.empty())
                value["arrayValue"]["values"] = std::move(values);
            break;
        }
        case Json::value_t::object:
            if (const auto at = timestampOf(plain)) {
                // The text is formatted again from the parsed UTC instant rather than copied from
                // the map.
                value["timestampValue"] = toTimeText(*at);
            } else {
                value["mapValue"] = Json::object();
                if (!plain.empty())
                    value["mapValue"]["fields"] = toFields(plain);
            }
            break;
    }
    return value;
}

Json FirestoreValue::fromValue(const Json& value) {
    // Anything that is not a non-empty object reads as null.
    if (!value.is_object() || value.empty())
        return nullptr;
    // The first member names the kind. (Binding to *value.items().begin() would refer to a temporary
    // iterator that is gone before the key is read.)
    const auto first = value.begin();
    const std::string kind = first.key();
    const Json& inner = first.value();
    if (kind == "nullValue")
        return nullptr;
    if (kind == "booleanValue")
        return inner.is_boolean() && inner.get<bool>();
    if (kind == "integerValue") {
        if (inner.is_number_integer())
            return inner.get<std::int64_t>();
        if (inner.is_string()) {
            try {
                // Text that std::stoll cannot turn into a number, or that is out of its range,
                // gives null.
                return std::stoll(inner.get<std::string>());
            } catch (...) {
                return nullptr;
            }
        }
        return nullptr;
    }
    if (kind == "doubleValue") {
        if (inner.is_number())
            return inner.get<double>();
        // Non-finite doubles arrive as the texts NaN, Infinity and -Infinity; any other text gives
        // null.
        if (inner.is_string()) {
            const auto text = inner.get<std::string>();
            if (text == "NaN")
                return std::numeric_limits<double>::quiet_NaN();
            if (text == "Infinity")
                return std::numeric_limits<double>::infinity();
            if (text == "-Infinity")
                return -std::numeric_limits<double>::infinity();
        }
        return nullptr;
    }
    // The text is wrapped unparsed, so timestampOf later decides whether it is a valid instant.
    if (kind == "timestampValue") {
        Json json = Json::object();
        json[kTimestampKey] = inner;
        return json;
    }
    if (kind == "stringValue" || kind == "bytesValue" || kind == "referenceValue")
        return inner;
    // A geo point stays as the map it arrives as.
    if (kind == "geoPointValue")
        return inner;
    if (kind == "arrayValue") {
        Json list = Json::array();
        if (inner.is_object() && inner.contains("values") && inner["values"].is_array())
            for (const auto& item : inner["values"])
                list.push_back(fromValue(item));
        return list;
    }
    if (kind == "mapValue") {
        if (inner.is_object() && inner.contains("fields"))
            return fromFields(inner["fields"]);
        return Json::object();
    }
    // Unknown kinds read as null.
    return nullptr;
}

// A non-object gives an empty field map; keys keep their order, since ordered_json preserves
// insertion order.
Json FirestoreValue::toFields(const Json& map) {
    Json fields = Json::object();
    if (!map.is_object())
        return fields;
    for (const auto& [key, plain] : map.items())
        fields[key] = toValue(plain);
    return fields;
}

Json FirestoreValue::fromFields(const Json& fields) {
    Json map = Json::object();
    if (!fields.is_object())
        return map;
    for (const auto& [key, value] : fields.items())
        map[key] = fromValue(value);
    return map;
}

// Simple means a letter or underscore first and only letters, digits and underscores after.
// Anything else is quoted, with a backslash before each backtick and backslash: "due date" becomes
// `due date`, "a`b" becomes `a\`b`, and the empty key becomes ``.
std::string FirestoreValue::fieldPathSegment(const std::string& key) {
    bool simple = !key.empty() && (std::isalpha(static_cast<unsigned char>(key[0])) || key[0] == '_');
    for (const char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            simple = false;
    if (simple)
        return key;
    std::string quoted = "`";
    for (const char c : key) {
        if (c == '`' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "`";
}

}  // namespace lumaplan
