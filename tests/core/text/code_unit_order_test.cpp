#include "core/text/code_unit_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lumaplan {
namespace {

TEST(CodeUnitOrderTest, OrdersAsUtf16CodeUnits) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"", "", 0},
        {"a", "b", -1},
        {"B", "a", -1},     // upper case first, as code units go
        {"ab", "abc", -1},  // a prefix first
        {"가", "나", -1},
        {"z", "가", -1},
        {"\U0001D49C", "\uFF5A", -1},  // beyond U+FFFF sorts before U+E000…U+FFFF (byte order says otherwise)
        {"\uD7FB", "\U0001D49C", -1},  // but after everything below the surrogates
        {"\U0001F600", "\U0001F601", -1},
        {"\xFF", "\xC3\xBF", 0},  // a stray byte counts as the character of its value (U+00FF)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareCodeUnits(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(compareCodeUnits(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

// An independent reading: decode to UTF-16 (stray bytes as U+0080…U+00FF) and let std::u16string
// compare code units.
std::u16string utf16Of(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        const int extra = lead >= 0xF0 && lead <= 0xF4   ? 3
                          : lead >= 0xE0 && lead <= 0xEF ? 2
                          : lead >= 0xC2 && lead <= 0xDF ? 1
                                                         : 0;
        bool valid = extra > 0 && i + extra < text.size();
        for (int k = 1; valid && k <= extra; ++k)
            valid = (byte(i + k) & 0xC0) == 0x80;
        if (!valid) {
            out.push_back(lead);
            ++i;
            continue;
        }
        char32_t cp = lead & (extra == 3 ? 0x07 : extra == 2 ? 0x0F : 0x1F);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return out;
}

TEST(CodeUnitOrderTest, AgreesWithUtf16OnMixedAndBrokenText) {
    // Bytes of ASCII, two-, three- and four-byte characters, and strays; pairs share prefixes often.
    const unsigned char alphabet[] = {'a',  'b',  0xC3, 0xA9, 0xBF, 0xC2, 0x80, 0xEF, 0xBD,
                                      0x9A, 0xF0, 0x9D, 0x92, 0x9C, 0xE0, 0xA0, 0xFF, 0xEA};
    std::mt19937 random(20250312);
    std::uniform_int_distribution<int> letter(0, sizeof alphabet - 1);
    std::uniform_int_distribution<int> length(0, 7);
    const auto make = [&](std::string text) {
        for (int n = length(random); n > 0; --n)
            text.push_back(static_cast<char>(alphabet[letter(random)]));
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string a = make("");
        const std::string b = make(a.substr(0, a.size() / 2 + round % 2));
        const std::u16string x = utf16Of(a);
        const std::u16string y = utf16Of(b);
        const int expected = x < y ? -1 : (y < x ? 1 : 0);
        ASSERT_EQ(compareCodeUnits(a, b), expected)
            << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
    }
}

}  // namespace
}  // namespace lumaplan
