#pragma once

#include <cstdint>
#include <string_view>

namespace lumaplan {

// One tier of the 25: XP from startXp (inclusive) up to nextXp (exclusive). The last tier's nextXp is
// 2^30, meaning no next tier.
struct TierMeta {
    std::string_view key;    // "white_1" … "ultimate"
    std::string_view label;  // "하얀1" … "궁극의 치즈볼"
    std::int64_t startXp;
    std::int64_t nextXp;
};

}  // namespace lumaplan
