/*
 * Encodes BoxValue trees as the byte stream BoxReader decodes, appending to m_out. writeValue
 * visits the value's alternative, writes its type byte, then its body through the primitive
 * writers: 4-byte little-endian counts, 8-byte doubles, and count-prefixed texts. A generic List
 * takes the narrowest typed list that fits all of its elements, so its items carry no type bytes
 * of their own; records go to the TypeAdapter registered for their C++ type, under a type byte
 * offset by kAdapterTypeOffset.
 */
#include "storage/box/box_writer.h"

#include <cxxabi.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "storage/box/adapter_registry.h"
#include "storage/box/box_error.h"
#include "storage/box/box_format.h"

namespace lumaplan {

namespace {

// Values are copied into the output in native byte order, so the file is little-endian only
// because the machine is.
static_assert(std::endian::native == std::endian::little,
              "the box format is written on little-endian machines");

using box::TypeByte;

void put(std::vector<std::uint8_t>& out, TypeByte type) {
    out.push_back(static_cast<std::uint8_t>(type));
}

std::string typeName(const std::type_index& type) {
    int status = 0;
    // Demangling is used only for the error message; if it fails, the raw type name is returned
    // instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::uint32_t countOf(std::size_t size) {
    // Counts are stored in 4 bytes, so anything longer than 0xFFFFFFFF items or bytes throws
    // rather than being truncated.
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw BoxError("Value too large to write.");
    return static_cast<std::uint32_t>(size);
}

// Which single list type holds every element of a generic list; MixedList when none does.
TypeByte listTypeOf(const BoxValue::List& list) {
    // An empty list has no element to choose a type from, so it is written as a mixed list with a
    // count of 0.
    if (list.empty())
        return TypeByte::MixedList;
    const auto& first = list.front().data();
    TypeByte candidate;
    if (std::holds_alternative<std::int64_t>(first)) {
        candidate = TypeByte::IntegerList;
    } else if (std::holds_alternative<double>(first)) {
        candidate = TypeByte::RealList;
    } else if (std::holds_alternative<bool>(first)) {
        candidate = TypeByte::FlagList;
    } else if (std::holds_alternative<BoxValue::Text>(first)) {
        candidate = TypeByte::TextList;
    } else {
        return TypeByte::MixedList;
    }
    for (const auto& item : list) {
        // Variant indices must match exactly: [1, 2, 3] becomes IntegerList, while [1, 2.0] starts
        // as IntegerList, hits a double, and falls back to MixedList.
        if (item.data().index() != first.index())
            return TypeByte::MixedList;
    }
    return candidate;
}

}  // namespace

void BoxWriter::writeUint32(std::uint32_t value) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    // Appended as the four bytes of the value in memory order, which readUint32 copies back.
    m_out.insert(m_out.end(), bytes, bytes + 4);
}

void BoxWriter::writeDouble(double value) {
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    m_out.insert(m_out.end(), bytes, bytes + 8);
}

void BoxWriter::writeText(std::string_view value) {
    writeUint32(countOf(value.size()));
    m_out.insert(m_out.end(), value.begin(), value.end());
}

void BoxWriter::writeDateTimeBody(const DateTime& value) {
    const std::int64_t micros = value.microsecondsSinceEpoch();
    // Division cuts toward zero, so for -1500 µs millis is -1 and the negative remainder -500
    // lowers it to -2, which is floor(-1.5).
    std::int64_t millis = micros / 1000;
    if (micros % 1000 < 0)
        --millis;  // towards negative infinity
    writeDouble(static_cast<double>(millis));
    writeBool(value.isUtc());
}

void BoxWriter::writeValue(const BoxValue& value) {
    struct Visitor {
        BoxWriter& w;
        void operator()(std::nullptr_t) const { put(w.m_out, TypeByte::Null); }
        void operator()(std::int64_t v) const {
            put(w.m_out, TypeByte::Integer);
            w.writeInt(v);
        }
        void operator()(double v) const {
            put(w.m_out, TypeByte::Real);
            w.writeDouble(v);
        }
        void operator()(bool v) const {
            put(w.m_out, TypeByte::Flag);
            w.writeBool(v);
        }
        void operator()(const BoxValue::Text& v) const {
            put(w.m_out, TypeByte::Text);
            w.writeText(v.view());
        }
        void operator()(const BoxValue::ByteList& v) const {
            put(w.m_out, TypeByte::ByteList);
            w.writeUint32(countOf(v.size()));
            w.m_out.insert(w.m_out.end(), v.begin(), v.end());
        }
        void operator()(const BoxValue::IntList& v) const {
            put(w.m_out, TypeByte::IntegerList);
            w.writeUint32(countOf(v.size()));
            for (const auto item : v)
                w.writeInt(item);
        }
        void operator()(const BoxValue::RealList& v) const {
            put(w.m_out, TypeByte::RealList);
            w.writeUint32(countOf(v.size()));
            for (const auto item : v)
                w.writeDouble(item);
        }
        void operator()(const BoxValue::FlagList& v) const {
            put(w.m_out, TypeByte::FlagList);
            w.writeUint32(countOf(v.size()));
            for (const bool item : v)
                w.writeBool(item);
        }
        void operator()(const BoxValue::TextList& v) const {
            put(w.m_out, TypeByte::TextList);
            w.writeUint32(countOf(v.size()));
            for (const auto& item : v)
                w.writeText(item);
        }
        void operator()(const BoxValue::List& v) const {
            // The chosen type byte makes the reader return a typed list, so a List of integers
            // reads back as an IntList, not a List.
            const TypeByte type = listTypeOf(v);
            put(w.m_out, type);
            w.writeUint32(countOf(v.size()));
            for (const auto& item : v) {
                switch (type) {
                    case TypeByte::IntegerList:
                        // Dereferencing is sound here because listTypeOf confirmed that every item
                        // holds this alternative.
                        w.writeInt(*item.get<std::int64_t>());
                        break;
                    case TypeByte::RealList:
                        w.writeDouble(*item.get<double>());
                        break;
                    case TypeByte::FlagList:
                        w.writeBool(*item.get<bool>());
                        break;
                    case TypeByte::TextList:
                        w.writeText(*item.get<std::string>());
                        break;
                    // Elements of a mixed list carry their own type bytes, so each may nest any
                    // value.
                    default:
                        w.writeValue(item);
                        break;
                }
            }
        }
        void operator()(const BoxValue::Map& v) const {
            put(w.m_out, TypeByte::Map);
            w.writeUint32(countOf(v.size()));
            // Keys and values are written as full values, type byte included, key before value, as
            // the reader expects.
            for (const auto& [key, item] : v) {
                w.writeValue(key);
                w.writeValue(item);
            }
        }
        void operator()(const DateTime& v) const {
            put(w.m_out, TypeByte::DateTime);
            w.writeDateTimeBody(v);
        }
        void operator()(const BoxRecord& v) const {
            const TypeAdapter* adapter = w.m_registry ? w.m_registry->byRecordType(v.type) : nullptr;
            // A null object throws here too, even when its type has an adapter.
            if (adapter == nullptr || !v.object) {
                throw BoxError("Cannot write, unknown type: " + typeName(v.type) +
                               ". Did you forget to register an adapter?");
            }
            // Shifts the adapter's typeId past the built-in type bytes; the reader subtracts the
            // same offset to find the adapter.
            w.writeByte(static_cast<std::uint8_t>(adapter->typeId() + box::kAdapterTypeOffset));
            adapter->write(w, BoxValue(v));
        }
    };
    std::visit(Visitor{*this}, value.data());
}

}  // namespace lumaplan
