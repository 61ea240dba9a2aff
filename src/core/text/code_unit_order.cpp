#include "core/text/code_unit_order.h"

#include <algorithm>
#include <cstdint>

namespace lumaplan {

namespace {

// Decodes one character at `i` and advances past it.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    std::uint32_t cp = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
    }
    if (extra > 0 && i + extra < text.size()) {
        bool valid = true;
        for (int k = 1; valid && k <= extra; ++k)
            valid = (byte(i + k) & 0xC0) == 0x80;
        if (valid) {
            for (int k = 1; k <= extra; ++k)
                cp = (cp << 6) | (byte(i + k) & 0x3F);
            i += extra + 1;
            return cp;
        }
    }
    // Plain ASCII, a stray byte, or a sequence cut short: one byte, one character.
    ++i;
    return lead;
}

// Position of a character in UTF-16 code unit order.
std::uint64_t sortKey(std::uint32_t cp) {
    if (cp < 0xD800)
        return cp;
    if (cp >= 0x10000)
        return 0x10000u + static_cast<std::uint64_t>(cp);
    return 0x200000u + static_cast<std::uint64_t>(cp);
}

}  // namespace

int compareCodeUnits(std::string_view a, std::string_view b) {
    // Everything before the first differing byte is shared. Titles mostly differ in ASCII, where byte
    // order is the answer; otherwise decode from the start of the character holding that byte.
    std::size_t i =
        static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    if (i == a.size() && i == b.size())
        return 0;
    if (i < a.size() && i < b.size()) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x < 0x80 && y < 0x80)
            return x < y ? -1 : 1;
    }
    // Back to a byte before i that no earlier character can have swallowed: one that is not a
    // continuation byte (or the start). Both texts are the same up to i, so it is a boundary in both.
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(a[i]) & 0xC0) != 0x80)
            break;
    }
    std::size_t j = i;
    while (i < a.size() && j < b.size()) {
        const std::uint64_t x = sortKey(nextCodePoint(a, i));
        const std::uint64_t y = sortKey(nextCodePoint(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

}  // namespace lumaplan
