#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "storage/box/box_key.h"
#include "storage/box/box_value.h"

namespace lumaplan {

class AdapterRegistry;

// One frame of a box file as read: a value frame, or a deletion frame (no value).
struct BoxFrame {
    BoxKey key = 0u;
    std::optional<BoxValue> value;
    // The value's type byte (0 for a deletion frame).
    std::uint8_t type = 0;
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
};

// Appends one frame (length, key, value or nothing for a deletion, checksum) to `out` and returns its
// length. Throws BoxError for a text key over 255 bytes or a value that cannot be encoded; `out` is
// then as it was.
std::uint32_t encodeBoxFrame(std::vector<std::uint8_t>& out, const BoxKey& key, const BoxValue* value,
                             const AdapterRegistry* registry);

// A span of a box file that could not be read, as the reader found it.
struct BoxDamage {
    enum class Kind {
        // The file ends inside a frame: an append cut short by a crash (fewer bytes than the length
        // announces, fewer than 4 bytes, or zeros that never became a write). It held nothing that was
        // acknowledged.
        TornTail,
        // From `offset` to the end nothing can be read: whole frames are lost.
        DamagedTail,
        // One frame whose bytes changed, skipped: the frame after it is whole, so its bounds are known.
        DamagedFrame,
        // Bytes whose frame bounds are lost (a damaged length field, bytes cut out of the middle), skipped
        // up to the next whole frame with a good checksum: every frame that started in them is lost.
        DamagedSpan,
        // A frame with a good checksum whose key or value this version cannot read (a newer version
        // may): not damage, and never dropped.
        Unreadable,
    };
    Kind kind = Kind::TornTail;
    std::uint64_t offset = 0;
    // Bytes from `offset` that are lost (for Unreadable, the frame's length).
    std::uint64_t length = 0;
    // The frame's key as it reads, when its key bytes make one (they may be the damaged ones).
    std::optional<BoxKey> key;
    std::string reason;
};

// Reads the frames of a box file's bytes (borrowed) one after another.
//
// readNext() gives a frame, a skipped frame, or stops. The cases, each handled where it is named:
//   - Frame: a whole frame with a good checksum, decoded (frame());
//   - Skipped: a frame whose checksum does not match (bytes changed after writing) but whose length
//     leads to a whole frame with a good checksum: the length is confirmed, so only this frame is lost
//     (damage()), and reading goes on after it.
//     When the frame's bounds are unknown (its length is below 8, points past the end, or leads to no
//     whole frame), the reader searches forward for the next offset where a whole frame with a good
//     checksum starts; if there is one, the bytes up to it are Skipped as a DamagedSpan and reading
//     goes on from there;
//   - End: every byte was read;
//   - Damaged: the bytes from offset() on hold no whole frame with a good checksum anywhere. damage()
//     tells a torn tail (a crash during an append: fewer bytes than the length announces, fewer than 4
//     bytes, or zeros to the end) from a damaged one (a length below 8, a checksum mismatch, or a last
//     frame that is whole but for its length field). Everything from offset() on is lost. Stops for
//     good;
//   - Invalid: a frame with a good checksum whose key or value cannot be read (an unknown type id,
//     an unsupported key kind, counts past its end). The bytes are as written, so the frame is not
//     damage: the caller must not cut it off. message() gives the reason. Stops for good.
class BoxFrameReader {
public:
    enum class Status { Frame, Skipped, End, Damaged, Invalid };

    // With an `owner` that holds `bytes`, the frames' texts and byte lists point into them (see
    // BoxReader).
    BoxFrameReader(std::span<const std::uint8_t> bytes, const AdapterRegistry* registry,
                   std::shared_ptr<const void> owner = nullptr)
        : m_bytes(bytes), m_registry(registry), m_owner(std::move(owner)) {}

    [[nodiscard]] Status readNext();

    // The frame read by the last readNext() that returned Frame.
    BoxFrame& frame() { return m_frame; }
    // What the last readNext() that returned Skipped, Damaged or Invalid found.
    const BoxDamage& damage() const { return m_damage; }
    // Where the next frame starts: after End, the size of the bytes; after Damaged or Invalid, the
    // offset of the frame that stopped the reader (the end of the last good frame).
    std::uint64_t offset() const { return m_offset; }
    // Why the reader stopped (Damaged or Invalid).
    const std::string& message() const { return m_damage.reason; }

    // Skips value decoding: frames carry their key only (a value frame then holds a null value).
    void setKeysOnly(bool keysOnly) { m_keysOnly = keysOnly; }

private:
    // What the bytes at `offset` hold as a frame, without decoding it.
    enum class Shape { Whole, TornLength, LengthBelowMinimum, PastTheEnd, ChecksumMismatch };
    Shape shapeAt(std::uint64_t offset, std::uint32_t& length) const;
    // The first offset after `from` where a whole frame with a good checksum starts, if any.
    std::optional<std::uint64_t> nextWholeFrame(std::uint64_t from) const;
    // Whether the bytes from m_offset to the end are one whole frame but for a changed length field.
    bool wholeButForLength() const;
    // Skips to the next whole frame (Skipped, a DamagedSpan, with `skipReason` when given) or stops as
    // `kind` with `reason` when there is none.
    Status resync(BoxDamage::Kind kind, std::string reason, std::optional<std::string> skipReason = {});
    Status stop(Status status, BoxDamage::Kind kind, std::string reason);
    std::optional<BoxKey> keyOf(std::uint64_t offset, std::uint32_t length) const;

    std::span<const std::uint8_t> m_bytes;
    const AdapterRegistry* m_registry;
    std::shared_ptr<const void> m_owner;
    std::uint64_t m_offset = 0;
    BoxFrame m_frame;
    BoxDamage m_damage;
    std::optional<Status> m_stopped;
    bool m_keysOnly = false;
};

}  // namespace lumaplan
