/*
 * Turns colour texts into 32-bit alpha-red-green-blue values by three separate readings and writes
 * them back as "#RRGGBB". Each reading builds on the shared digitValue and hexNumber helpers.
 * fromHex also uses parseInteger, which reads signed decimal or "0x" hexadecimal text. The
 * readings end in a colour, nothing, or the fallback colour.
 */
#include "core/records/color_category.h"

#include <cstdio>
#include <optional>

#include "core/records/record_json.h"

namespace lumaplan {

namespace {

// Gives -1 both for a character that is not a digit and for a digit at or above base, so 'a' is
// rejected in base 10.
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
    // The prefix needs at least one character after it; "0x" on its own stays decimal and then
    // fails on the 'x'.
    if (text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    const std::size_t digits = text.size() - i;
    // These length limits keep value from wrapping: sixteen hexadecimal digits fit in 64 bits, and
    // nineteen decimal digits stay below 2^64.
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
    // Decimal input is held to the signed 64-bit range, with one more allowed for a negative sign;
    // "-1" gives ~1 + 1, which has all bits set.
    if (base == 10 && value > 9223372036854775807ULL + (negative ? 1 : 0))
        return std::nullopt;
    return negative ? ~value + 1 : value;
}

// One to sixteen hexadecimal digits and nothing else.
std::optional<std::uint64_t> hexNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 16)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int d = digitValue(c, 16);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(d);
    }
    return value;
}

}  // namespace

std::uint32_t ColorCategory::fromHex(std::string_view text) {
    std::string replaced;
    replaced.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '#') {
            // Each "#" becomes "0xff", so "#FF0000" reads as 0xffFF0000 (opaque red), and
            // "#80FF0000" reads as 0xff80FF0000, whose low 32 bits 0x80FF0000 keep the alpha.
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

std::optional<std::uint32_t> ColorCategory::readMemoColor(std::string_view text) {
    const std::size_t hash = text.find('#');
    if (hash == std::string_view::npos)
        return std::nullopt;
    std::string replaced(text);
    replaced.replace(hash, 1, "0xff");
    const std::string kept = record_json::trimmed(replaced);
    const std::string_view value = kept;
    if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X'))
        return std::nullopt;
    const auto number = hexNumber(value.substr(2));
    // Unlike fromHex, this refuses anything wider than 32 bits, so "#80FF0000" (0xff80FF0000)
    // gives nothing here.
    if (!number || *number > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

std::optional<std::uint32_t> ColorCategory::readTodoColor(std::string_view text) {
    std::string value;
    for (const char c : text)
        if (c != ' ')
            value += c;
    std::string_view digits = value;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        if (digits.empty() || digits.size() > 8)
            return std::nullopt;
        const auto number = hexNumber(digits);
        // "0xFF0000" keeps its unwritten alpha as zero and reads as 0x00FF0000.
        return number ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*number)) : std::nullopt;
    }
    if (!digits.empty() && digits.front() == '#')
        digits.remove_prefix(1);
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const auto number = hexNumber(digits);
    if (!number)
        return std::nullopt;
    const auto color = static_cast<std::uint32_t>(*number);
    // Six digits get an alpha of 0xFF added, so "ff0000" becomes 0xFFFF0000.
    return digits.size() == 6 ? 0xFF000000u | color : color;
}

std::string ColorCategory::toHex(std::uint32_t color) {
    char buf[8];
    // The buffer holds "#", six digits and the terminator; the mask drops the alpha, so the output
    // is always seven characters.
    std::snprintf(buf, sizeof buf, "#%06X", color & 0xFFFFFFu);
    return buf;
}

}  // namespace lumaplan
