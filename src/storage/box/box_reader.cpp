/*
 * Decodes the box format's typed values from a borrowed byte range, one type byte followed by a
 * body, into BoxValue trees. The primitive readers (readByte, readUint32, readDouble, readBytes)
 * each call need() before moving m_pos, so the position never passes the end. readValue reads the
 * type byte and readValueOfType dispatches on it, recursing through readValue for mixed lists and
 * maps and handing any other byte to a registered TypeAdapter. All readers share m_pos and
 * m_depth, so they must be called in the order the writer wrote the fields.
 */
#include "storage/box/box_reader.h"

#include <cmath>
#include <cstring>

#include "storage/box/adapter_registry.h"
#include "storage/box/box_error.h"
#include "storage/box/box_format.h"

namespace lumaplan {

namespace {

using box::TypeByte;

// The date-time range of the format: ±8.64e15 ms around the epoch.
constexpr double kMaxMillis = 8.64e15;

// Counts one level of nesting for as long as it lives, also when a read throws.
class DepthGuard {
public:
    // The check comes before the increment, so at most kMaxValueDepth levels are entered; when it
    // throws, no level was counted and no destructor runs.
    explicit DepthGuard(int& depth) : m_depth(depth) {
        if (m_depth >= box::kMaxValueDepth)
            throw BoxError("Value nested too deeply.");
        ++m_depth;
    }
    // Runs while a nested read unwinds from a throw, so m_depth goes back to what it was before
    // this level.
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

// Accepts NaN-free values up to ±8.64e15; the cast then drops any fraction, so 1.9 ms becomes 1.
std::int64_t millisToInt(double millis) {
    if (!std::isfinite(millis) || std::fabs(millis) > kMaxMillis)
        throw BoxError("Invalid date-time value.");
    return static_cast<std::int64_t>(millis);
}

}  // namespace

// available() is size minus position, and every read checks here before it advances.
void BoxReader::need(std::size_t n) const {
    if (available() < n)
        throw BoxError("Not enough bytes available.");
}

std::uint8_t BoxReader::readByte() {
    need(1);
    return m_bytes[m_pos++];
}

std::span<const std::uint8_t> BoxReader::readBytes(std::size_t n) {
    need(n);
    const auto bytes = m_bytes.subspan(m_pos, n);
    m_pos += n;
    return bytes;
}

std::uint32_t BoxReader::readUint32() {
    need(4);
    std::uint32_t value;
    std::memcpy(&value, m_bytes.data() + m_pos, 4);
    m_pos += 4;
    return value;
}

double BoxReader::readDouble() {
    need(8);
    double value;
    std::memcpy(&value, m_bytes.data() + m_pos, 8);
    m_pos += 8;
    return value;
}

std::int64_t BoxReader::readInt() {
    const double value = readDouble();
    // 2^63 is the first double outside the range.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0) {
        throw BoxError("Integer value out of range.");
    }
    // The range check above makes this cast defined; the fraction is cut toward zero, so -2.7
    // becomes -2.
    return static_cast<std::int64_t>(value);
}

// Each item needs at least minBytesPerItem bytes, so the count is bounded before any list is
// sized: with 20 bytes left and 8 per item, a count of 3 exceeds 20 / 8 = 2 and throws.
std::size_t BoxReader::readCount(std::size_t minBytesPerItem) {
    const std::uint32_t count = readUint32();
    if (minBytesPerItem > 0 && count > available() / minBytesPerItem)
        throw BoxError("Not enough bytes available.");
    return count;
}

std::string BoxReader::readText() {
    const std::size_t n = readCount(1);
    // readCount(1) has already checked that n bytes remain, so this copy stays inside the range.
    std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_pos), n);
    m_pos += n;
    return text;
}

DateTime BoxReader::readDateTimeBody() {
    const std::int64_t millis = millisToInt(readDouble());
    const bool utc = readBool();
    return DateTime::fromMillisecondsSinceEpoch(millis, utc);
}

BoxValue BoxReader::readValue() {
    return readValueOfType(readByte());
}

BoxValue BoxReader::readValueOfType(std::uint8_t type) {
    switch (static_cast<TypeByte>(type)) {
        case TypeByte::Null:
            return nullptr;
        case TypeByte::Integer:
            return readInt();
        case TypeByte::Real:
            return readDouble();
        case TypeByte::Flag:
            return readBool();
        case TypeByte::Text: {
            if (m_owner == nullptr)
                return readText();
            // With an owner, the text is a view into the shared bytes and keeps the owner alive
            // instead of copying them.
            const auto bytes = readBytes(readCount(1));
            return BoxValue::Text(
                *m_owner, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        case TypeByte::ByteList: {
            const auto bytes = readBytes(readCount(1));
            if (m_owner == nullptr)
                return BoxValue::Bytes(bytes.begin(), bytes.end());
            return BoxValue::ByteList(*m_owner, bytes);
        }
        case TypeByte::IntegerList: {
            // Each integer is an 8-byte double.
            BoxValue::IntList list(readCount(8));
            for (auto& item : list)
                item = readInt();
            return list;
        }
        case TypeByte::RealList: {
            BoxValue::RealList list(readCount(8));
            for (auto& item : list)
                item = readDouble();
            return list;
        }
        case TypeByte::FlagList: {
            const std::size_t n = readCount(1);
            BoxValue::FlagList list(n);
            for (std::size_t i = 0; i < n; ++i)
                list[i] = readBool();
            return list;
        }
        case TypeByte::TextList: {
            // Each text has at least its 4-byte count.
            BoxValue::TextList list(readCount(4));
            for (auto& item : list)
                item = readText();
            return list;
        }
        case TypeByte::MixedList:
        case TypeByte::Map: {
            // One guard covers both kinds, since each element is read through readValue and may
            // nest further.
            const DepthGuard guard(m_depth);
            BoxValue result;
            if (static_cast<TypeByte>(type) == TypeByte::MixedList) {
                BoxValue::List list(readCount(1));
                for (auto& item : list)
                    item = readValue();
                result = std::move(list);
            } else {
                // Each entry has at least a key type byte and a value type byte.
                BoxValue::Map map(readCount(2));
                for (auto& [key, item] : map) {
                    key = readValue();
                    item = readValue();
                }
                result = std::move(map);
            }
            return result;
        }
        case TypeByte::LocalDateTime:
            // Unlike type DateTime, this body has no UTC byte and is always read as local time.
            return DateTime::fromMillisecondsSinceEpoch(millisToInt(readDouble()), false);
        case TypeByte::DateTime:
            return readDateTimeBody();
        default:
            break;
    }
    // Type bytes past the built-in ones carry an adapter's typeId plus kAdapterTypeOffset, the
    // same offset BoxWriter adds.
    const int typeId = static_cast<int>(type) - box::kAdapterTypeOffset;
    const TypeAdapter* adapter = m_registry ? m_registry->byTypeId(typeId) : nullptr;
    if (adapter == nullptr) {
        throw BoxError("Cannot read, unknown typeId: " + std::to_string(type) +
                       ". Did you forget to register an adapter?");
    }
    // Adapters may read nested values through this reader, so their reads count as one level of
    // nesting.
    const DepthGuard guard(m_depth);
    return adapter->read(*this);
}

}  // namespace lumaplan
