#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "storage/box/box_value.h"

namespace lumaplan {

class AdapterRegistry;

// Appends the typed value encoding to a byte buffer. "Raw" writers give a body without its type byte
// (what record adapters use for fixed fields); writeValue gives the type byte and the body.
// The registry is borrowed and may be null (then records cannot be written).
class BoxWriter {
public:
    BoxWriter(std::vector<std::uint8_t>& out, const AdapterRegistry* registry)
        : m_out(out), m_registry(registry) {}

    void writeByte(std::uint8_t value) { m_out.push_back(value); }
    void writeUint32(std::uint32_t value);
    void writeDouble(double value);
    // An integer is stored as a double (exact up to 2^53).
    void writeInt(std::int64_t value) { writeDouble(static_cast<double>(value)); }
    void writeBool(bool value) { writeByte(value ? 1 : 0); }
    // Byte count, then the UTF-8 bytes.
    void writeText(std::string_view value);
    // Milliseconds (floor) as a double, then the UTC byte.
    void writeDateTimeBody(const DateTime& value);

    // Type byte and body. A generic list takes the most specific list type: a list holding a null is
    // always a mixed list (10); otherwise all integers give 6, all reals 7, all flags 8, all texts 9;
    // anything else, and the empty list, 10. Throws BoxError for a record without an adapter.
    void writeValue(const BoxValue& value);

private:
    std::vector<std::uint8_t>& m_out;
    const AdapterRegistry* m_registry;
};

}  // namespace lumaplan
