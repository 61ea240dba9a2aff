#pragma once

#include <cstddef>
#include <cstdint>

// The layout of a box file. Every number of the format lives here; the reader and the writer use
// these names and never restate the numbers.
//
// A box file is a plain sequence of frames, appended at its end, with no header and no trailer.
// All integers are little-endian.
//
//   +----------+----------------------+--------------------------+----------+
//   | length L | key                  | typed value (may be      | CRC-32   |
//   | u32      | kind u8 + body       | missing: deletion frame) | u32      |
//   +----------+----------------------+--------------------------+----------+
//   0          4                                                 L-4        L
//
//   L counts the whole frame, the length field and the checksum included (at least 8).
//   The CRC-32 (IEEE, reflected 0xEDB88320, init 0xFFFFFFFF, final complement) covers bytes
//   0 .. L-5: the length field, the key and the value. Covering the length means a damaged length
//   field is caught by the checksum of the frame it announces.
//
//   key   integer: 0x00, u32 key
//         text:    0x01, u8 n, n bytes of UTF-8 (so at most 255 bytes)
//
//   value one type byte (TypeByte below) then its body. Lists and texts carry u32 counts; integers
//         and reals are IEEE 754 doubles; a record written by an adapter registered under type id t
//         carries type byte t + 32 and the adapter's own body.
//
// A frame that ends right after its key is a deletion frame.
namespace lumaplan::box {

constexpr std::size_t kLengthFieldSize = 4;
constexpr std::size_t kChecksumSize = 4;
// Length field plus checksum: the smallest frame length a reader accepts.
constexpr std::uint32_t kMinFrameLength = 8;

enum class KeyKind : std::uint8_t {
    Integer = 0,
    Text = 1,
};
constexpr std::size_t kIntegerKeyBodySize = 4;
constexpr std::size_t kMaxTextKeyBytes = 255;

enum class TypeByte : std::uint8_t {
    Null = 0,
    Integer = 1,
    Real = 2,
    Flag = 3,
    Text = 4,
    ByteList = 5,
    IntegerList = 6,
    RealList = 7,
    FlagList = 8,
    TextList = 9,
    MixedList = 10,
    Map = 11,
    // Milliseconds since the epoch as a double, read as local time. Written by older versions only.
    LocalDateTime = 16,
    // Never written by this program; a file holding one cannot be read.
    BigInteger = 17,
    // Milliseconds since the epoch as a double (microseconds dropped, floor), then one byte: 1 = UTC.
    DateTime = 18,
};

// Record adapters: type id t is written as type byte t + kAdapterTypeOffset.
constexpr int kAdapterTypeOffset = 32;
constexpr int kMaxAdapterTypeId = 223;

// Compaction: when more than kCompactionMinDeleted frames are dead and dead / live exceeds
// kCompactionRatio. Copies go through buffers of kCompactionBufferSize bytes.
constexpr std::size_t kCompactionMinDeleted = 60;
constexpr double kCompactionRatio = 0.15;
constexpr std::size_t kCompactionBufferSize = 64'000;
// Appends encode into a buffer of this initial size, grown as needed.
constexpr std::size_t kWriteBufferInitialSize = 4'096;

// File names: "<lower-case name>" + extension.
constexpr const char* kBoxFileExtension = ".box";
constexpr const char* kCompactionFileExtension = ".boxc";
constexpr const char* kLockFileExtension = ".lock";

// Deepest nesting of lists and maps a reader follows before it gives up (guards the stack).
constexpr int kMaxValueDepth = 200;

}  // namespace lumaplan::box
