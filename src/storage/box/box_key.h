#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace lumaplan {

// A key of a box: an unsigned 32-bit integer or a text (UTF-8, at most 255 bytes when written).
// Integer 5 and text "5" are different keys.
//
// Key order (the order of keys(), values() and of `lumabox dump`): every integer key before every
// text key; integers ascending; texts by their UTF-16 code units (so U+FF5E sorts after U+1F600,
// whose first code unit is a surrogate, D83D).
class BoxKey {
public:
    BoxKey(std::uint32_t key) : m_key(key) {}
    // Integer keys run from 0 to 0xFFFFFFFF: a negative int throws BoxError rather than wrap around.
    BoxKey(int key);
    BoxKey(std::string key) : m_key(std::move(key)) {}
    BoxKey(std::string_view key) : m_key(std::string(key)) {}
    BoxKey(const char* key) : m_key(std::string(key)) {}

    bool isInt() const { return std::holds_alternative<std::uint32_t>(m_key); }
    std::uint32_t asInt() const { return std::get<std::uint32_t>(m_key); }
    const std::string& asText() const { return std::get<std::string>(m_key); }

    friend bool operator==(const BoxKey&, const BoxKey&) = default;
    friend std::strong_ordering operator<=>(const BoxKey& a, const BoxKey& b);

    // Readable form for messages: 5 or "five".
    std::string describe() const;

private:
    std::variant<std::uint32_t, std::string> m_key;
};

// Orders two UTF-8 texts by their UTF-16 code units. Bytes that are not valid UTF-8 compare by value.
std::strong_ordering compareUtf16(std::string_view a, std::string_view b);

}  // namespace lumaplan
