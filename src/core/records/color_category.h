#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumaplan {

// Colour text and 32-bit alpha-red-green-blue colours.
class ColorCategory {
public:
    // The toolkit's accent blue, opaque: red 68, green 138, blue 255.
    static constexpr std::uint32_t kFallbackColor = 0xFF448AFF;

    // Every "#" becomes "0xff", then the text is read as an integer (hexadecimal after "0x", decimal
    // otherwise, an optional sign first); its low 32 bits are the colour. "#RRGGBB" is opaque,
    // "#AARRGGBB" keeps its alpha. Text that cannot be read gives kFallbackColor. Never fails.
    static std::uint32_t fromHex(std::string_view text);
    // "#" and the red, green and blue bytes as six upper-case hexadecimal digits.
    static std::string toHex(std::uint32_t color);
};

}  // namespace lumaplan
