#include "core/text/code_unit_order.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lumaplan
