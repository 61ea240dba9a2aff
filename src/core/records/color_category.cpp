#include "core/records/color_category.h"

#include <cstdio>
#include <optional>

namespace lumaplan {

namespace {

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

// An integer as the planner's colour texts have always been read: an optional sign, then "0x" and
// up to 16 hexadecimal digits (64 bits, wrapping as a signed value) or decimal digits.
std::optional<std::uint64_t> parseInteger(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    const std::size_t digits = text.size() - i;
    if (base == 16 && digits > 16)
        return std::nullopt;
    if (base == 10 && digits > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    if (base == 10 && value > 9223372036854775807ULL + (negative ? 1 : 0))
        return std::nullopt;
    return negative ? ~value + 1 : value;
}

}  // namespace

std::uint32_t ColorCategory::fromHex(std::string_view text) {
    std::string replaced;
    replaced.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '#') {
            replaced += "0xff";
        } else {
            replaced += c;
        }
    }
    const auto value = parseInteger(replaced);
    if (!value)
        return kFallbackColor;
    return static_cast<std::uint32_t>(*value & 0xFFFFFFFFu);
}

std::string ColorCategory::toHex(std::uint32_t color) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", color & 0xFFFFFFu);
    return buf;
}

}  // namespace lumaplan
