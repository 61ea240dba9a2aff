#include "storage/box/box_frame.h"

#include <cstring>

#include "storage/box/box_checksum.h"
#include "storage/box/box_error.h"
#include "storage/box/box_format.h"
#include "storage/box/box_reader.h"
#include "storage/box/box_writer.h"

namespace lumaplan {

namespace {

std::uint32_t loadUint32(const std::uint8_t* p) {
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

void storeUint32(std::uint8_t* p, std::uint32_t value) {
    std::memcpy(p, &value, 4);
}

}  // namespace

std::uint32_t encodeBoxFrame(std::vector<std::uint8_t>& out, const BoxKey& key, const BoxValue* value,
                             const AdapterRegistry* registry) {
    const std::size_t start = out.size();
    try {
        out.resize(start + box::kLengthFieldSize);
        BoxWriter writer(out, registry);
        if (key.isInt()) {
            writer.writeByte(static_cast<std::uint8_t>(box::KeyKind::Integer));
            writer.writeUint32(key.asInt());
        } else {
            const std::string& text = key.asText();
            if (text.size() > box::kMaxTextKeyBytes) {
                throw BoxError("Text key is longer than " + std::to_string(box::kMaxTextKeyBytes) +
                               " bytes in UTF-8.");
            }
            writer.writeByte(static_cast<std::uint8_t>(box::KeyKind::Text));
            writer.writeByte(static_cast<std::uint8_t>(text.size()));
            out.insert(out.end(), text.begin(), text.end());
        }
        if (value != nullptr)
            writer.writeValue(*value);
        const std::size_t length = out.size() - start + box::kChecksumSize;
        if (length > UINT32_MAX)
            throw BoxError("Value too large to write.");
        storeUint32(out.data() + start, static_cast<std::uint32_t>(length));
        writer.writeUint32(boxChecksum(out.data() + start, length - box::kChecksumSize));
        return static_cast<std::uint32_t>(length);
    } catch (...) {
        out.resize(start);
        throw;
    }
}

BoxFrameReader::Status BoxFrameReader::stop(Status status, std::string message) {
    m_stopped = status;
    m_message = std::move(message);
    return status;
}

BoxFrameReader::Status BoxFrameReader::readNext() {
    if (m_stopped)
        return *m_stopped;
    const std::uint64_t remaining = m_bytes.size() - m_offset;
    if (remaining == 0)
        return stop(Status::End, {});
    // Torn length field: the crash came before four bytes reached the file.
    if (remaining < box::kLengthFieldSize) {
        return stop(Status::Damaged,
                    "torn frame: " + std::to_string(remaining) + " bytes, too few for a length");
    }
    const std::uint8_t* start = m_bytes.data() + m_offset;
    const std::uint32_t length = loadUint32(start);
    // A length below the smallest frame: the length field itself is damaged.
    if (length < box::kMinFrameLength) {
        return stop(Status::Damaged, "frame length " + std::to_string(length) + " is below the minimum");
    }
    // Torn frame: the append was cut short (or the length field is damaged and points past the end).
    if (length > remaining) {
        return stop(Status::Damaged, "torn frame: length " + std::to_string(length) + " but " +
                                         std::to_string(remaining) + " bytes remain");
    }
    // Changed bytes: the length may be wrong too, so nothing after this frame can be trusted.
    const std::uint32_t stored = loadUint32(start + length - box::kChecksumSize);
    if (stored != boxChecksum(start, length - box::kChecksumSize)) {
        return stop(Status::Damaged, "checksum mismatch");
    }

    // The frame is as it was written; a body that cannot be read is not damage but an error.
    BoxReader reader(
        std::span(start + box::kLengthFieldSize, length - box::kLengthFieldSize - box::kChecksumSize),
        m_registry);
    try {
        const auto kind = static_cast<box::KeyKind>(reader.readByte());
        if (kind == box::KeyKind::Integer) {
            m_frame.key = reader.readUint32();
        } else if (kind == box::KeyKind::Text) {
            const auto text = reader.readBytes(reader.readByte());
            m_frame.key = std::string(reinterpret_cast<const char*>(text.data()), text.size());
        } else {
            throw BoxError("Unsupported key type. Frame might be corrupted.");
        }
        m_frame.type = 0;
        if (reader.available() == 0) {
            m_frame.value.reset();
        } else if (m_keysOnly) {
            m_frame.type = start[box::kLengthFieldSize + reader.position()];
            m_frame.value.emplace();
        } else {
            m_frame.type = start[box::kLengthFieldSize + reader.position()];
            m_frame.value = reader.readValue();
        }
    } catch (const LumaplanError& error) {
        return stop(Status::Invalid, error.what());
    }
    m_frame.offset = m_offset;
    m_frame.length = length;
    m_offset += length;
    return Status::Frame;
}

}  // namespace lumaplan
