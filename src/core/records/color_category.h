#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumaplan {

// Colour text and 32-bit alpha-red-green-blue colours: the one home of every reading of a colour text.
// The screens read colour texts in three ways that users' stored texts already rely on, so each keeps
// its own named rule here; "FF0000" (no "#") is the text on which they differ.
class ColorCategory {
public:
    // The toolkit's accent blue, opaque: red 68, green 138, blue 255.
    static constexpr std::uint32_t kFallbackColor = 0xFF448AFF;

    // Every "#" becomes "0xff", then the text is read as an integer (hexadecimal after "0x", decimal
    // otherwise, an optional sign first); its low 32 bits are the colour. "#RRGGBB" is opaque,
    // "#AARRGGBB" keeps its alpha. Text that cannot be read gives kFallbackColor. Never fails.
    static std::uint32_t fromHex(std::string_view text);

    // The calendar memo's reading: the first "#" becomes "0xff" and the text, spaces around it ignored,
    // is read as one hexadecimal number after "0x" that fits 32 bits. Without a "#", or unreadable:
    // nothing (the screen shows its primary colour). "#FF0000" is opaque red, "FF0000" nothing.
    static std::optional<std::uint32_t> readMemoColor(std::string_view text);
    // The to-do dot's reading: spaces removed, letter case ignored; "0x" and one to eight hexadecimal
    // digits are alpha, red, green and blue as written; otherwise one leading "#" is dropped and six
    // digits give an opaque colour, eight alpha, red, green and blue. Anything else: nothing.
    // "FF0000", "#ff0000" and "ff 00 00" are opaque red.
    static std::optional<std::uint32_t> readTodoColor(std::string_view text);
    // "#" and the red, green and blue bytes as six upper-case hexadecimal digits.
    static std::string toHex(std::uint32_t color);
};

}  // namespace lumaplan
