#pragma once

#include <cstdint>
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

// Reads the frames of a box file's bytes (borrowed) one after another.
//
// readNext() gives a frame or stops. It stops for good at:
//   - End: every byte was read;
//   - Damaged: the bytes from offset() on hold no whole frame with a good checksum. Each case is a
//     named tail: a torn frame (a crash during an append: fewer bytes than the length announces, or
//     fewer than 4 bytes), a length below 8, a checksum mismatch (bytes changed after writing; the
//     length is not trusted, so nothing after it is read). Everything from offset() on is lost;
//   - Invalid: a frame with a good checksum whose key or value cannot be read (an unknown type id,
//     an unsupported key kind, counts past its end). The bytes are as written, so the frame is not
//     damage: the caller must not cut it off. message() gives the reason.
class BoxFrameReader {
public:
    enum class Status { Frame, End, Damaged, Invalid };

    BoxFrameReader(std::span<const std::uint8_t> bytes, const AdapterRegistry* registry)
        : m_bytes(bytes), m_registry(registry) {}

    [[nodiscard]] Status readNext();

    // The frame read by the last readNext() that returned Frame.
    BoxFrame& frame() { return m_frame; }
    // Where the next frame starts: after End, the size of the bytes; after Damaged or Invalid, the
    // offset of the frame that stopped the reader (the end of the last good frame).
    std::uint64_t offset() const { return m_offset; }
    // Why the reader stopped (Damaged or Invalid).
    const std::string& message() const { return m_message; }

    // Skips value decoding: frames carry their key only (a value frame then holds a null value).
    void setKeysOnly(bool keysOnly) { m_keysOnly = keysOnly; }

private:
    Status stop(Status status, std::string message);

    std::span<const std::uint8_t> m_bytes;
    const AdapterRegistry* m_registry;
    std::uint64_t m_offset = 0;
    BoxFrame m_frame;
    std::string m_message;
    std::optional<Status> m_stopped;
    bool m_keysOnly = false;
};

}  // namespace lumaplan
