#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "storage/box/box_value.h"

namespace lumaplan {

class AdapterRegistry;

// Moves values between the box store's typed values and the JSON forms of the records.
//
// JSON to box: null, booleans, integers, reals and texts become the matching box values; arrays become
// lists and objects become maps with text keys, in their order. Box to JSON: the reverse, and every
// kind of box list becomes an array, map keys their text form, date-times their time text, bytes an
// array of numbers. A record becomes its adapter's description when `adapters` knows it, else null.
class BoxJson {
public:
    static BoxValue toBox(const nlohmann::ordered_json& json);
    static nlohmann::ordered_json toJson(const BoxValue& value, const AdapterRegistry* adapters = nullptr);

    // Whether the value is a list of any kind (a generic list or a typed one).
    static bool isList(const BoxValue& value);
    // The elements of any kind of list, each as its own value. Throws LumaplanError (code "type")
    // when the value is not a list.
    static std::vector<BoxValue> listElements(const BoxValue& value, const std::string& what);
    static bool isMap(const BoxValue& value) { return value.get<BoxValue::Map>() != nullptr; }
    // Short readable form of a value for error messages.
    static std::string describe(const BoxValue& value);
};

}  // namespace lumaplan
