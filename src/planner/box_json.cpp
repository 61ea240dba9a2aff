/*
 * Converts values between nlohmann ordered JSON and BoxValue in both directions, recursing through
 * arrays and objects on one side and lists and maps on the other. toJson visits the value's
 * variant and turns a record into JSON only through an optional AdapterRegistry. isList and
 * listElements treat the generic list and the typed lists alike. describe builds the short text
 * that listElements puts in its error message.
 */
#include "planner/box_json.h"

#include "core/lumaplan_error.h"
#include "core/time_text.h"
#include "storage/box/adapter_registry.h"

namespace lumaplan {

using Json = nlohmann::ordered_json;

BoxValue BoxJson::toBox(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
        // A discarded value, as a parse callback can leave, is stored like null.
        case Json::value_t::discarded:
            return BoxValue();
        case Json::value_t::boolean:
            return BoxValue(json.get<bool>());
        case Json::value_t::number_integer:
            return BoxValue(json.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            const auto u = json.get<std::uint64_t>();
            // Unsigned numbers above INT64_MAX become doubles and lose precision past 2^53:
            // 18446744073709551615 is stored as 1.8446744073709552e19. Smaller ones stay exact
            // integers.
            if (u > static_cast<std::uint64_t>(INT64_MAX))
                return BoxValue(static_cast<double>(u));
            return BoxValue(static_cast<std::int64_t>(u));
        }
        case Json::value_t::number_float:
            return BoxValue(json.get<double>());
        case Json::value_t::string:
            return BoxValue(json.get<std::string>());
        case Json::value_t::binary: {
            const auto& bytes = json.get_binary();
            return BoxValue(BoxValue::Bytes(bytes.begin(), bytes.end()));
        }
        case Json::value_t::array: {
            BoxValue::List list;
            list.reserve(json.size());
            for (const Json& item : json)
                list.push_back(toBox(item));
            return BoxValue(std::move(list));
        }
        case Json::value_t::object: {
            BoxValue::Map map;
            map.reserve(json.size());
            for (auto it = json.begin(); it != json.end(); ++it)
                map.emplace_back(BoxValue(it.key()), toBox(it.value()));
            return BoxValue(std::move(map));
        }
    }
    return BoxValue();
}

namespace {

// JSON object keys must be strings, so a text key is used as it stands and any other key becomes
// its JSON dump: the integer key 7 gives "7", the list [1,2] gives "[1,2]".
std::string keyText(const BoxValue& key) {
    if (const auto* text = key.get<std::string>())
        return std::string(*text);
    return BoxJson::toJson(key).dump();
}

template <class T>
Json arrayOf(const std::vector<T>& items) {
    Json out = Json::array();
    for (const auto& item : items)
        out.push_back(static_cast<T>(item));
    return out;
}

}  // namespace

Json BoxJson::toJson(const BoxValue& value, const AdapterRegistry* adapters) {
    return std::visit(
        [&](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return Json(nullptr);
            } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> ||
                                 std::is_same_v<T, bool>) {
                return Json(v);
            } else if constexpr (std::is_same_v<T, BoxValue::Text>) {
                // Text is written through its view().
                return Json(v.view());
            } else if constexpr (std::is_same_v<T, BoxValue::ByteList>) {
                Json out = Json::array();
                // Bytes come out as numbers from 0 to 255, not as JSON binary, so toBox reads them
                // back as a generic list of integers.
                for (const std::uint8_t byte : v)
                    out.push_back(byte);
                return out;
            } else if constexpr (std::is_same_v<T, BoxValue::IntList> ||
                                 std::is_same_v<T, BoxValue::RealList> ||
                                 std::is_same_v<T, BoxValue::TextList>) {
                return arrayOf(v);
            } else if constexpr (std::is_same_v<T, BoxValue::FlagList>) {
                Json out = Json::array();
                for (bool b : v)
                    out.push_back(b);
                return out;
            } else if constexpr (std::is_same_v<T, BoxValue::List>) {
                Json out = Json::array();
                for (const BoxValue& item : v)
                    out.push_back(toJson(item, adapters));
                return out;
            } else if constexpr (std::is_same_v<T, BoxValue::Map>) {
                Json out = Json::object();
                for (const auto& [key, item] : v)
                    out[keyText(key)] = toJson(item, adapters);
                return out;
            } else if constexpr (std::is_same_v<T, DateTime>) {
                // A date-time becomes plain time text, and toBox reads it back as text, not as a
                // DateTime.
                return Json(toTimeText(v));
            } else {
                // Keeps the visit exhaustive: a new alternative in the variant stops the build
                // here until it gets a branch.
                static_assert(std::is_same_v<T, BoxRecord>);
                if (adapters != nullptr) {
                    if (const TypeAdapter* adapter = adapters->byRecordType(v.type))
                        return adapter->describe(value);
                }
                // A record with no registry, or of a type the registry does not know, becomes
                // null.
                return Json(nullptr);
            }
        },
        value.data());
}

bool BoxJson::isList(const BoxValue& value) {
    // Maps and byte lists do not count as lists.
    return value.get<BoxValue::List>() || value.get<BoxValue::IntList>() || value.get<BoxValue::RealList>() ||
           value.get<BoxValue::FlagList>() || value.get<BoxValue::TextList>();
}

std::vector<BoxValue> BoxJson::listElements(const BoxValue& value, const std::string& what) {
    // A generic list is copied as it stands, and each typed list is expanded into one BoxValue per
    // element.
    if (const auto* list = value.get<BoxValue::List>())
        return *list;
    std::vector<BoxValue> out;
    if (const auto* ints = value.get<BoxValue::IntList>()) {
        for (auto i : *ints)
            out.emplace_back(i);
    } else if (const auto* reals = value.get<BoxValue::RealList>()) {
        for (auto r : *reals)
            out.emplace_back(r);
    } else if (const auto* flags = value.get<BoxValue::FlagList>()) {
        for (bool f : *flags)
            out.emplace_back(f);
    } else if (const auto* texts = value.get<BoxValue::TextList>()) {
        for (const auto& t : *texts)
            out.emplace_back(t);
    } else {
        // For example, a what of "holidays" with the value 5 gives "holidays is not a list: 5".
        throw LumaplanError(what + " is not a list: " + describe(value), "type");
    }
    return out;
}

std::string BoxJson::describe(const BoxValue& value) {
    // Handled first because toJson is called here without a registry and would print a record as
    // null.
    if (value.get<BoxRecord>())
        return "a record of another type";
    std::string text = toJson(value).dump();
    // The limit counts bytes of the dump: a 250-byte dump keeps its first 200 bytes and gets an
    // ellipsis.
    if (text.size() > 200)
        text = text.substr(0, 200) + "…";
    return text;
}

}  // namespace lumaplan
