#include "storage/box/box_key.h"

#include <algorithm>

#include "storage/box/box_error.h"

namespace lumaplan {

namespace {

// Decodes the code point starting at `i`; returns -1 when the bytes there are not valid UTF-8.
long decodeAt(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    long cp = 0;
    if (b0 < 0x80)
        return b0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return -1;
    }
    if (i + extra >= s.size())
        return -1;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

// The first UTF-16 code unit of a code point, then the second (0 when there is none).
std::pair<long, long> utf16Units(long cp) {
    if (cp < 0x10000)
        return {cp, 0};
    const long v = cp - 0x10000;
    return {0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)};
}

}  // namespace

std::strong_ordering compareUtf16(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == n)
        return a.size() <=> b.size();
    // Back up to the start of the character that holds the first differing byte (same in both).
    std::size_t start = i;
    while (start > 0 && (static_cast<unsigned char>(a[start]) & 0xC0) == 0x80)
        --start;
    const long ca = decodeAt(a, start);
    const long cb = decodeAt(b, start);
    if (ca < 0 || cb < 0)
        return static_cast<unsigned char>(a[i]) <=> static_cast<unsigned char>(b[i]);
    // UTF-8 byte order equals code point order; UTF-16 differs only where a surrogate pair meets
    // a code point from U+E000 to U+FFFF.
    const auto order = utf16Units(ca) <=> utf16Units(cb);
    if (order != 0)
        return order;
    // Over-long forms decode alike; keep the order total by falling back to the bytes.
    return static_cast<unsigned char>(a[i]) <=> static_cast<unsigned char>(b[i]);
}

BoxKey::BoxKey(int key) : m_key(static_cast<std::uint32_t>(key)) {
    if (key < 0)
        throw BoxError("Integer keys need to be in the range 0 - 0xFFFFFFFF.");
}

std::strong_ordering operator<=>(const BoxKey& a, const BoxKey& b) {
    if (a.isInt() != b.isInt())
        return a.isInt() ? std::strong_ordering::less : std::strong_ordering::greater;
    if (a.isInt())
        return a.asInt() <=> b.asInt();
    return compareUtf16(a.asText(), b.asText());
}

std::string BoxKey::describe() const {
    if (isInt())
        return std::to_string(asInt());
    return "\"" + asText() + "\"";
}

}  // namespace lumaplan
