#pragma once

#include <string_view>

namespace lumaplan {

// Orders UTF-8 texts as their UTF-16 forms compare code unit by code unit — the order in which the
// planner's lists sort titles on every platform and in the cloud. It differs from byte order only for
// characters beyond U+FFFF, which sort before U+E000…U+FFFF (their surrogates come first). Bytes that
// are not valid UTF-8 count as the characters U+0080…U+00FF.
int compareCodeUnits(std::string_view a, std::string_view b);

inline bool codeUnitLess(std::string_view a, std::string_view b) {
    return compareCodeUnits(a, b) < 0;
}

}  // namespace lumaplan
