#pragma once

#include <concepts>
#include <nlohmann/json.hpp>

namespace lumaplan {

// A record that travels as its JSON form: `toJson()` and a static `fromJson(map)` that throws when
// the map is unreadable. The planner's records all have this shape; the cloud layer takes them as
// template parameters and so does not depend on which record classes exist.
template <class R>
concept JsonRecord = requires(const R& record, const nlohmann::ordered_json& map) {
    { record.toJson() } -> std::convertible_to<nlohmann::ordered_json>;
    { R::fromJson(map) } -> std::convertible_to<R>;
};

}  // namespace lumaplan
