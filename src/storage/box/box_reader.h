#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/date_time.h"
#include "storage/box/box_value.h"

namespace lumaplan {

class AdapterRegistry;

// Reads the typed value encoding from a byte range (borrowed; it must outlive the reader). Every
// read checks the bytes that remain: reading past the end throws BoxError("Not enough bytes
// available."); a type byte without an adapter throws "Cannot read, unknown typeId: …". Counts are
// checked against the bytes left before anything is allocated, and nesting is bounded, so no input
// can make the reader allocate without limit or run out of stack.
//
// With an `owner` that holds the bytes, text and byte-list values point into them and share the
// owner (see BoxSharedBytes); without one they get copies of their bytes.
class BoxReader {
public:
    BoxReader(std::span<const std::uint8_t> bytes, const AdapterRegistry* registry,
              const std::shared_ptr<const void>* owner = nullptr)
        : m_bytes(bytes), m_registry(registry), m_owner(owner != nullptr && *owner ? owner : nullptr) {}

    std::size_t position() const { return m_pos; }
    std::size_t available() const { return m_bytes.size() - m_pos; }

    std::uint8_t readByte();
    std::uint32_t readUint32();
    double readDouble();
    // A double that must hold an integer in the 64-bit range; the fraction is cut.
    std::int64_t readInt();
    bool readBool() { return readByte() != 0; }
    // The next n bytes, borrowed from the reader's range.
    std::span<const std::uint8_t> readBytes(std::size_t n);
    // Byte count, then the UTF-8 bytes.
    std::string readText();
    // Milliseconds as a double and the UTC byte (type 18's body).
    DateTime readDateTimeBody();

    // Type byte and body.
    BoxValue readValue();

private:
    BoxValue readValueOfType(std::uint8_t type);
    void need(std::size_t n) const;
    std::size_t readCount(std::size_t minBytesPerItem);

    std::span<const std::uint8_t> m_bytes;
    const AdapterRegistry* m_registry;
    const std::shared_ptr<const void>* m_owner;
    std::size_t m_pos = 0;
    int m_depth = 0;
};

}  // namespace lumaplan
