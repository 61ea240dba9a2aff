// The three readings of a colour text (memo, to-do dot, category), side by side: each keeps the rule
// its screen has always had, and the table shows where they differ.
#include <gtest/gtest.h>

#include <optional>

#include "core/records/color_category.h"

namespace lumaplan {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF2196F3;

TEST(ColorTextTest, EachScreenReadsColourTextsByItsOwnRule) {
    const std::optional<std::uint32_t> none;
    const struct {
        const char* text;
        std::optional<std::uint32_t> memo, todo;
        std::uint32_t category;
    } cases[] = {
        {"#FF0000", kRed, kRed, kRed},
        {"FF0000", none, kRed, ColorCategory::kFallbackColor},  // no "#": only the to-do dot reads it
        {"#ff0000", kRed, kRed, kRed},
        {" #2196F3 ", kBlue, kBlue, ColorCategory::kFallbackColor},
        {"#802196F3", none, 0x802196F3, 0x802196F3},  // a memo's number must fit 32 bits after "0xff"
        {"21 96 F3", none, kBlue, ColorCategory::kFallbackColor},
        {"0xFF2196F3", none, kBlue, kBlue},
        {"0x2196F3", none, 0x002196F3, 0x002196F3},  // an alpha of zero: invisible, as stored
        {"#2196F", 0x0FF2196F, none, 0x0FF2196F},
        {"#GG2196", none, none, ColorCategory::kFallbackColor},
        {"blue", none, none, ColorCategory::kFallbackColor},
        {"", none, none, ColorCategory::kFallbackColor},
        {"#FFFFFFFFF", none, none, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorCategory::readMemoColor(c.text), c.memo) << c.text;
        EXPECT_EQ(ColorCategory::readTodoColor(c.text), c.todo) << c.text;
        EXPECT_EQ(ColorCategory::fromHex(c.text), c.category) << c.text;
    }
}

}  // namespace
}  // namespace lumaplan
