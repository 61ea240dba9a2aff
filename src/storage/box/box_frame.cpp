/*
 * Builds frames for appending and reads a box file's bytes back one frame at a time, telling
 * decoded frames apart from damaged spans, the end, and stops. readNext drives the reading:
 * shapeAt checks a frame's bounds and checksum without decoding it. A bad shape picks a damage
 * kind and goes to resync, which either skips ahead to the offset nextWholeFrame finds or calls
 * stop. stop records the damage and latches the status, so every later call returns that status
 * again. Only whole frames reach BoxReader, and a decoding failure there stops as Invalid, not as
 * damage.
 */
#include "storage/box/box_frame.h"

#include <algorithm>
#include <cstring>

#include "storage/box/box_checksum.h"
#include "storage/box/box_error.h"
#include "storage/box/box_format.h"
#include "storage/box/box_reader.h"
#include "storage/box/box_writer.h"

namespace lumaplan {

namespace {

// memcpy lets `p` sit at any alignment, since frames start at arbitrary offsets.
std::uint32_t loadUint32(const std::uint8_t* p) {
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

void storeUint32(std::uint8_t* p, std::uint32_t value) {
    std::memcpy(p, &value, 4);
}

}  // namespace

// The length is known only after the key and value are encoded, so four bytes are reserved first
// and filled in afterwards. Example: integer key 7 with no value gives 4 + 1 + 4 + 4 = 13 bytes.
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
        // Adds the checksum, which is not appended yet, because L counts the whole frame.
        const std::size_t length = out.size() - start + box::kChecksumSize;
        if (length > UINT32_MAX)
            throw BoxError("Value too large to write.");
        storeUint32(out.data() + start, static_cast<std::uint32_t>(length));
        // The length must be stored before this call, because the checksum covers the length field
        // as well as the key and value.
        writer.writeUint32(boxChecksum(out.data() + start, length - box::kChecksumSize));
        return static_cast<std::uint32_t>(length);
    } catch (...) {
        out.resize(start);
        throw;
    }
}

// Damage from the current offset to the end of the bytes; setting m_stopped makes the stop final.
BoxFrameReader::Status BoxFrameReader::stop(Status status, BoxDamage::Kind kind, std::string reason) {
    m_stopped = status;
    m_damage = BoxDamage{kind, m_offset, m_bytes.size() - m_offset, std::nullopt, std::move(reason)};
    return status;
}

// The checks run in an order that keeps every read in bounds: four bytes before loading the
// length, length ≥ 8 and ≤ remaining before reading the checksum at length − 4. Example: 10 bytes
// remain and the length reads 12, so the result is PastTheEnd.
BoxFrameReader::Shape BoxFrameReader::shapeAt(std::uint64_t offset, std::uint32_t& length) const {
    const std::uint64_t remaining = m_bytes.size() - offset;
    length = 0;
    if (remaining < box::kLengthFieldSize)
        return Shape::TornLength;
    const std::uint8_t* start = m_bytes.data() + offset;
    length = loadUint32(start);
    if (length < box::kMinFrameLength)
        return Shape::LengthBelowMinimum;
    if (length > remaining)
        return Shape::PastTheEnd;
    const std::uint32_t stored = loadUint32(start + length - box::kChecksumSize);
    if (stored != boxChecksum(start, length - box::kChecksumSize))
        return Shape::ChecksumMismatch;
    return Shape::Whole;
}

// A best-effort key from possibly damaged bytes; each size test runs before the bytes it guards
// are read. Example: length 13 leaves a 5-byte body, just enough for an integer key.
std::optional<BoxKey> BoxFrameReader::keyOf(std::uint64_t offset, std::uint32_t length) const {
    const std::uint8_t* body = m_bytes.data() + offset + box::kLengthFieldSize;
    const std::size_t size = length - box::kLengthFieldSize - box::kChecksumSize;
    if (size >= 1 + box::kIntegerKeyBodySize && body[0] == static_cast<std::uint8_t>(box::KeyKind::Integer))
        return BoxKey(loadUint32(body + 1));
    if (size >= 2 && body[0] == static_cast<std::uint8_t>(box::KeyKind::Text) && 2u + body[1] <= size)
        return BoxKey(std::string(reinterpret_cast<const char*>(body + 2), body[1]));
    return std::nullopt;
}

std::optional<std::uint64_t> BoxFrameReader::nextWholeFrame(std::uint64_t from) const {
    constexpr std::uint8_t kIntegerKey = static_cast<std::uint8_t>(box::KeyKind::Integer);
    constexpr std::uint8_t kTextKey = static_cast<std::uint8_t>(box::KeyKind::Text);
    const std::uint64_t size = m_bytes.size();
    // Steps one byte at a time, so a long damaged span costs a scan of every offset in it.
    for (std::uint64_t offset = from; offset + box::kMinFrameLength <= size; ++offset) {
        // Only a length that fits and a key kind that exists are worth a checksum: most offsets of
        // damaged bytes fail these at once.
        const std::uint32_t length = loadUint32(m_bytes.data() + offset);
        // `size - offset` cannot underflow, because the loop condition keeps offset + 8 ≤ size.
        if (length < box::kMinFrameLength || length > size - offset)
            continue;
        const std::uint8_t keyKind = m_bytes[offset + box::kLengthFieldSize];
        if (keyKind != kIntegerKey && keyKind != kTextKey)
            continue;
        std::uint32_t checked = 0;
        if (shapeAt(offset, checked) == Shape::Whole)
            return offset;
    }
    return std::nullopt;
}

// Recomputes the checksum as if the length field held the remaining byte count. The CRC of those
// substituted four bytes is continued over the key, value and stored checksum. A match means the
// bytes are intact and only the length changed, which is damage rather than a torn append.
bool BoxFrameReader::wholeButForLength() const {
    const std::uint64_t remaining = m_bytes.size() - m_offset;
    if (remaining < box::kMinFrameLength || remaining > UINT32_MAX)
        return false;
    std::uint8_t length[box::kLengthFieldSize];
    storeUint32(length, static_cast<std::uint32_t>(remaining));
    const std::uint8_t* start = m_bytes.data() + m_offset;
    const std::uint32_t crc =
        boxChecksum(start + box::kLengthFieldSize, remaining - box::kLengthFieldSize - box::kChecksumSize,
                    boxChecksum(length, sizeof length));
    return crc == loadUint32(start + remaining - box::kChecksumSize);
}

// A whole frame found ahead becomes a DamagedSpan and returns Skipped without latching, so reading
// continues. Without one, the original kind and reason become the final stop.
BoxFrameReader::Status BoxFrameReader::resync(BoxDamage::Kind kind, std::string reason,
                                              std::optional<std::string> skipReason) {
    // Starts one byte past the failed offset so the same spot is not found again.
    const std::optional<std::uint64_t> next = nextWholeFrame(m_offset + 1);
    if (!next)
        return stop(Status::Damaged, kind, std::move(reason));
    m_damage = BoxDamage{BoxDamage::Kind::DamagedSpan, m_offset, *next - m_offset, std::nullopt,
                         skipReason.value_or(reason) + "; reading resumed at the next whole frame, offset " +
                             std::to_string(*next)};
    m_offset = *next;
    return Status::Skipped;
}

BoxFrameReader::Status BoxFrameReader::readNext() {
    if (m_stopped)
        return *m_stopped;
    const std::uint64_t remaining = m_bytes.size() - m_offset;
    // Clears the damage so that a clean end reports none.
    if (remaining == 0) {
        m_stopped = Status::End;
        m_damage = BoxDamage{};
        return Status::End;
    }
    std::uint32_t length = 0;
    switch (shapeAt(m_offset, length)) {
        case Shape::Whole:
            break;
        // Torn length field: the crash came before four bytes reached the file.
        case Shape::TornLength:
            return stop(Status::Damaged, BoxDamage::Kind::TornTail,
                        "torn frame: " + std::to_string(remaining) + " bytes, too few for a length");
        // A length below the smallest frame: the length field itself is damaged, unless everything
        // from here is zeros (the file grew but the write never reached the disk: a power cut).
        case Shape::LengthBelowMinimum: {
            const auto tail = m_bytes.subspan(m_offset);
            const bool zeros = std::all_of(tail.begin(), tail.end(), [](std::uint8_t b) { return b == 0; });
            // Even a zero tail goes through resync; the status becomes Damaged only when no whole
            // frame follows.
            return resync(zeros ? BoxDamage::Kind::TornTail : BoxDamage::Kind::DamagedTail,
                          "frame length " + std::to_string(length) + " is below the minimum" +
                              (zeros ? " (zeros to the end: a write that never reached the disk)" : ""));
        }
        // Torn frame: the append was cut short, unless the length field is damaged, which the frames
        // after it or the frame's own checksum show.
        case Shape::PastTheEnd: {
            const bool damagedLength = wholeButForLength();
            const std::string lengths =
                std::to_string(length) + " but " + std::to_string(remaining) + " bytes remain";
            // The third argument applies only when a whole frame is found later; since bytes
            // follow, the cut cannot be a torn append, so the reason names a damaged length.
            return resync(damagedLength ? BoxDamage::Kind::DamagedTail : BoxDamage::Kind::TornTail,
                          (damagedLength ? "damaged frame length " : "torn frame: length ") + lengths,
                          "damaged frame length " + lengths);
        }
        // Changed bytes. The length may be changed too: it is trusted only when a whole frame with a good
        // checksum starts where it says this one ends; then only this frame is lost and reading resumes.
        case Shape::ChecksumMismatch: {
            std::uint32_t nextLength = 0;
            const std::uint64_t next = m_offset + length;
            // A frame that ends exactly at the end of the bytes has no following frame to confirm
            // its length, so it falls through to resync.
            if (next < m_bytes.size() && shapeAt(next, nextLength) == Shape::Whole) {
                m_damage = BoxDamage{BoxDamage::Kind::DamagedFrame, m_offset, length, keyOf(m_offset, length),
                                     "checksum mismatch"};
                m_offset = next;
                return Status::Skipped;
            }
            return resync(BoxDamage::Kind::DamagedTail, "checksum mismatch");
        }
    }
    const std::uint8_t* start = m_bytes.data() + m_offset;

    // The frame is as it was written; a body that cannot be read is not damage but an error.
    BoxReader reader(
        std::span(start + box::kLengthFieldSize, length - box::kLengthFieldSize - box::kChecksumSize),
        m_registry, &m_owner);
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
        // The key used up the whole body, so this is a deletion frame.
        if (reader.available() == 0) {
            m_frame.value.reset();
        } else if (m_keysOnly) {
            // Peeks at the type byte without consuming it; the reader's position counts from after
            // the length field.
            m_frame.type = start[box::kLengthFieldSize + reader.position()];
            m_frame.value.emplace();
        } else {
            m_frame.type = start[box::kLengthFieldSize + reader.position()];
            m_frame.value = reader.readValue();
        }
    } catch (const LumaplanError& error) {
        // stop sets the length to the rest of the bytes, so it is narrowed to this frame's length.
        // m_offset stays at the frame's start, so offset() marks where the good frames end.
        stop(Status::Invalid, BoxDamage::Kind::Unreadable, error.what());
        m_damage.length = length;
        m_damage.key = keyOf(m_offset, length);
        return Status::Invalid;
    }
    // The offset advances only after a successful decode, so a failed frame is returned again by
    // offset().
    m_frame.offset = m_offset;
    m_frame.length = length;
    m_offset += length;
    return Status::Frame;
}

}  // namespace lumaplan
