/*
 * Tests BoxFrameReader on byte buffers made from three good frames with single bytes changed,
 * bytes cut or bytes added. readAll calls readNext until it returns something other than Frame or
 * Skipped, collecting frames and skipped damage along the way, then records the reader's final
 * offset, message and damage. The cases separate four outcomes. A bad tail ends reading as
 * Damaged, either torn or changed. Lost frame bounds are skipped as one DamagedSpan and reading
 * resumes at the next whole frame. A changed frame whose length is confirmed is skipped alone as
 * DamagedFrame. A frame whose checksum holds but whose content cannot be read stops reading as
 * Invalid.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "box_test_support.h"
#include "storage/box/box_frame.h"

namespace lumaplan {
namespace {

using namespace testing_box;
using Status = BoxFrameReader::Status;

// Holds the reader's state after its last readNext: status, offset, message and damage describe
// where and why reading ended.
struct ReadBack {
    std::vector<BoxFrame> frames;
    std::vector<BoxDamage> skipped;
    Status status;
    std::uint64_t offset;
    std::string message;
    BoxDamage damage;
};

// Skipped results are collected and reading goes on; Frame results are collected; any other status
// ends the loop.
ReadBack readAll(const Bytes& bytes) {
    BoxFrameReader reader(bytes, nullptr);
    ReadBack result;
    for (;;) {
        result.status = reader.readNext();
        if (result.status == Status::Skipped) {
            result.skipped.push_back(reader.damage());
            continue;
        }
        if (result.status != Status::Frame)
            break;
        result.frames.push_back(reader.frame());
    }
    result.offset = reader.offset();
    result.message = reader.message();
    result.damage = reader.damage();
    return result;
}

// Takes the buffer by value, so each case changes its own copy and kGood stays intact.
Bytes withByte(Bytes b, std::size_t at, std::uint8_t v) {
    b[at] = v;
    return b;
}

// Three good frames: 0 -> "a", "k" -> 1, deletion of 0.
const Bytes kFirst = frame(intKey(0), ByteBuilder().tText("a").bytes());
const Bytes kSecond = frame(textKey("k"), ByteBuilder().tInt(1).bytes());
const Bytes kThird = frame(intKey(0));
// The second frame starts at kFirst.size() and the third at kFirst.size() + kSecond.size(); the
// tests below name these offsets second and third.
const Bytes kGood = concat({kFirst, kSecond, kThird});

TEST(BoxFrameReaderTest, ReadsValueAndDeletionFramesWithTheirPlaces) {
    const ReadBack back = readAll(kGood);
    EXPECT_EQ(back.status, Status::End);
    ASSERT_EQ(back.frames.size(), 3u);
    EXPECT_EQ(back.frames[0].key, BoxKey(0u));
    EXPECT_EQ(*back.frames[0].value, BoxValue("a"));
    EXPECT_EQ(back.frames[1].key, BoxKey("k"));
    // A frame's offset and length are its start and byte size within the buffer.
    EXPECT_EQ(back.frames[1].offset, kFirst.size());
    EXPECT_EQ(back.frames[1].length, kSecond.size());
    EXPECT_FALSE(back.frames[2].value.has_value());
    // After End, the offset equals the buffer size.
    EXPECT_EQ(back.offset, kGood.size());
}

Bytes cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

// Writes a 32-bit value low byte first, the same layout that withByte on a frame's first byte
// changes; for example, 0xFFFFFF00 becomes bytes 00 FF FF FF.
Bytes withLength(Bytes b, std::size_t at, std::uint32_t length) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(length >> (8 * i));
    return b;
}

// Each damaged tail keeps the frames before it and reports where the loss starts. A tail that a crash
// during an append leaves (torn) is told from one whose bytes changed (damaged). Nothing whole follows
// the bad frame in any of these.
TEST(BoxFrameReaderTest, DamagedTailsStopAtTheFirstBadFrame) {
    const std::size_t second = kFirst.size();
    const std::size_t third = kFirst.size() + kSecond.size();
    using Kind = BoxDamage::Kind;
    // lossOffset is where the reader stops and where the reported damage starts; reason is matched
    // as a substring of the message.
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t framesKept;
        std::uint64_t lossOffset;
        Kind kind;
        const char* reason;
    };
    // Bytes{13, 0} gives fewer than the four bytes of a length, so the tail is torn at second.
    // Sixteen zeros read as a length of 0, which is below eight, yet they count as torn rather
    // than changed. cut(kSecond, 9) leaves the middle frame incomplete with nothing after it.
    const std::vector<Case> cases = {
        {"last frame cut short", cut(kGood, kGood.size() - 1), 2, third, Kind::TornTail, "torn frame"},
        {"only two bytes of a length", concat({kFirst, Bytes{13, 0}}), 1, second, Kind::TornTail,
         "torn frame"},
        {"last frame's checksum byte changed", withByte(kGood, kGood.size() - 1, kGood.back() ^ 0x01), 2,
         third, Kind::DamagedTail, "checksum mismatch"},
        {"last frame's length below eight", withByte(kGood, third, 7), 2, third, Kind::DamagedTail,
         "below the minimum"},
        // The frame is all there and its checksum holds for its real length: not a write cut short.
        {"last frame's length past the end", withByte(kGood, third, 200), 2, third, Kind::DamagedTail,
         "damaged frame length"},
        {"zeros after the last frame", concat({kGood, Bytes(16, 0)}), 3, kGood.size(), Kind::TornTail,
         "below the minimum"},
        {"middle frame cut short at the end", concat({kFirst, cut(kSecond, 9)}), 1, second, Kind::TornTail,
         "torn frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadBack back = readAll(c.bytes);
        EXPECT_EQ(back.status, Status::Damaged);
        // None of these damaged tails is skipped over; each one ends reading.
        EXPECT_TRUE(back.skipped.empty());
        EXPECT_EQ(back.frames.size(), c.framesKept);
        EXPECT_EQ(back.offset, c.lossOffset);
        EXPECT_EQ(back.damage.kind, c.kind);
        EXPECT_EQ(back.damage.offset, c.lossOffset);
        // The reported damage covers every byte from the loss to the end of the buffer.
        EXPECT_EQ(back.damage.length, c.bytes.size() - c.lossOffset);
        EXPECT_NE(back.message.find(c.reason), std::string::npos) << back.message;
    }
}

// When a frame's bounds are lost (its length field changed, or bytes cut out of the middle), reading
// goes on at the next whole frame with a good checksum: only the frames that started in the skipped
// bytes are lost, never everything after them.
TEST(BoxFrameReaderTest, LostFrameBoundsResumeAtTheNextWholeFrame) {
    const std::size_t second = kFirst.size();
    const std::size_t third = kFirst.size() + kSecond.size();
    // A fourth good frame, so every damage in these cases has a whole frame after it to resume at.
    const Bytes fourth = frame(textKey("z"), ByteBuilder().tText("kept").bytes());
    const Bytes good = concat({kGood, fourth});
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint64_t skippedOffset;
        std::uint64_t skippedLength;
        std::vector<BoxKey> keysRead;
        const char* reason;
    };
    // In "two damaged frames in a row", byte 14 of the first frame and byte second+8 are both
    // changed. The reader reports one span from 0 that is third bytes long, then reads the
    // deletion of 0 and "z". In "bytes cut out of the middle", only the first 6 bytes of kSecond
    // remain, so the span is 6 bytes long. XOR with 0x40 on the low length byte moves the first
    // length by 64.
    const std::vector<Case> cases = {
        {"middle length far past the end",
         withLength(good, second, 0xFFFFFF00u),
         second,
         kSecond.size(),
         {0u, 0u, "z"},
         "damaged frame length"},
        {"middle length below eight",
         withByte(good, second, 7),
         second,
         kSecond.size(),
         {0u, 0u, "z"},
         "below the minimum"},
        {"first length with a flipped bit",
         withByte(good, 0, good[0] ^ 0x40),
         0,
         kFirst.size(),
         {"k", 0u, "z"},
         "frame length"},
        {"changed length leads into the next frame",
         withByte(good, second, kSecond[0] + 1),
         second,
         kSecond.size(),
         {0u, 0u, "z"},
         "checksum mismatch"},
        {"two damaged frames in a row",
         withByte(withByte(good, 14, 'b'), second + 8, 0xFF),
         0,
         third,
         {0u, "z"},
         "checksum mismatch"},
        {"bytes cut out of the middle",
         concat({kFirst, Bytes(kSecond.begin(), kSecond.begin() + 6), kThird, fourth}),
         second,
         6,
         {0u, 0u, "z"},
         "checksum mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadBack back = readAll(c.bytes);
        EXPECT_EQ(back.status, Status::End);
        EXPECT_EQ(back.offset, c.bytes.size());
        // Exactly one span per case: the bytes between the loss and the resumed frame are reported
        // together, not frame by frame.
        ASSERT_EQ(back.skipped.size(), 1u);
        EXPECT_EQ(back.skipped[0].kind, BoxDamage::Kind::DamagedSpan);
        EXPECT_EQ(back.skipped[0].offset, c.skippedOffset);
        EXPECT_EQ(back.skipped[0].length, c.skippedLength);
        EXPECT_NE(back.skipped[0].reason.find(c.reason), std::string::npos) << back.skipped[0].reason;
        std::vector<BoxKey> keys;
        for (const BoxFrame& frame : back.frames)
            keys.push_back(frame.key);
        EXPECT_EQ(keys, c.keysRead);
    }
}

// A frame whose bytes changed costs only itself when the frame after it is whole: its length is
// confirmed, so reading goes on there. The key is reported as it reads.
TEST(BoxFrameReaderTest, ADamagedFrameBeforeAWholeOneIsSkippedAlone) {
    const std::size_t second = kFirst.size();
    const std::size_t third = kFirst.size() + kSecond.size();
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint64_t skippedOffset;
        std::uint64_t skippedLength;
        std::optional<BoxKey> key;
        std::vector<BoxKey> keysRead;
    };
    // Setting the key kind byte to 7 leaves no readable key, so the reported key is nullopt;
    // changing a key byte to 'j' gives the key "j".
    const std::vector<Case> cases = {
        {"value byte of the first frame", withByte(kGood, 14, 'b'), 0, kFirst.size(), BoxKey(0u), {"k", 0u}},
        {"checksum byte of the middle frame",
         withByte(kGood, third - 1, kGood[third - 1] ^ 0x01),
         second,
         kSecond.size(),
         BoxKey("k"),
         {0u, 0u}},
        {"key kind byte of the middle frame",
         withByte(kGood, second + 4, 7),
         second,
         kSecond.size(),
         std::nullopt,
         {0u, 0u}},
        {"key byte of the middle frame",
         withByte(kGood, second + 6, 'j'),
         second,
         kSecond.size(),
         BoxKey("j"),
         {0u, 0u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadBack back = readAll(c.bytes);
        EXPECT_EQ(back.status, Status::End);
        EXPECT_EQ(back.offset, c.bytes.size());
        ASSERT_EQ(back.skipped.size(), 1u);
        EXPECT_EQ(back.skipped[0].kind, BoxDamage::Kind::DamagedFrame);
        EXPECT_EQ(back.skipped[0].offset, c.skippedOffset);
        EXPECT_EQ(back.skipped[0].length, c.skippedLength);
        EXPECT_EQ(back.skipped[0].key, c.key);
        // The reason is compared in full here, not as a substring as in the tests above.
        EXPECT_EQ(back.skipped[0].reason, "checksum mismatch");
        std::vector<BoxKey> keys;
        for (const BoxFrame& frame : back.frames)
            keys.push_back(frame.key);
        EXPECT_EQ(keys, c.keysRead);
    }
}

// A frame with a good checksum whose content cannot be decoded is not skipped. Reading stops there
// with Invalid and Unreadable damage covering just that frame.
TEST(BoxFrameReaderTest, ChecksumValidFramesThatCannotBeReadAreInvalidNotDamage) {
    struct Case {
        const char* name;
        Bytes frameBytes;
        const char* message;
    };
    // Key kind 2 is rejected; {1, 9, 'a'} declares nine key bytes but holds one; the last case
    // declares a count of 99 that the frame's bytes cannot supply.
    const std::vector<Case> cases = {
        {"unknown type id", frame(intKey(1), {45, 0}),
         "Cannot read, unknown typeId: 45. Did you forget to register an adapter?"},
        {"unsupported key kind", frame(Bytes{2, 0, 0, 0, 0}),
         "Unsupported key type. Frame might be corrupted."},
        {"text key longer than the frame", frame(Bytes{1, 9, 'a'}), "Not enough bytes available."},
        {"value shorter than its count", frame(intKey(1), ByteBuilder().u8(4).u32(99).bytes()),
         "Not enough bytes available."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // kSecond after the bad frame is never read, which frames.size() == 1 shows, unlike the
        // skipping cases above.
        const ReadBack back = readAll(concat({kFirst, c.frameBytes, kSecond}));
        EXPECT_EQ(back.status, Status::Invalid);
        EXPECT_EQ(back.frames.size(), 1u);
        EXPECT_EQ(back.offset, kFirst.size());
        EXPECT_EQ(back.message, c.message);
        EXPECT_EQ(back.damage.kind, BoxDamage::Kind::Unreadable);
        EXPECT_EQ(back.damage.offset, kFirst.size());
        EXPECT_EQ(back.damage.length, c.frameBytes.size());
    }
}

}  // namespace
}  // namespace lumaplan
