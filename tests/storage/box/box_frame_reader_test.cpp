#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_test_support.h"
#include "storage/box/box_frame.h"

namespace lumaplan {
namespace {

using namespace testing_box;
using Status = BoxFrameReader::Status;

struct ReadBack {
    std::vector<BoxFrame> frames;
    Status status;
    std::uint64_t offset;
    std::string message;
};

ReadBack readAll(const Bytes& bytes) {
    BoxFrameReader reader(bytes, nullptr);
    ReadBack result;
    for (;;) {
        result.status = reader.readNext();
        if (result.status != Status::Frame)
            break;
        result.frames.push_back(reader.frame());
    }
    result.offset = reader.offset();
    result.message = reader.message();
    return result;
}

// Three good frames: 0 -> "a", "k" -> 1, deletion of 0.
const Bytes kFirst = frame(intKey(0), ByteBuilder().tText("a").bytes());
const Bytes kSecond = frame(textKey("k"), ByteBuilder().tInt(1).bytes());
const Bytes kThird = frame(intKey(0));
const Bytes kGood = concat({kFirst, kSecond, kThird});

TEST(BoxFrameReaderTest, ReadsValueAndDeletionFramesWithTheirPlaces) {
    const ReadBack back = readAll(kGood);
    EXPECT_EQ(back.status, Status::End);
    ASSERT_EQ(back.frames.size(), 3u);
    EXPECT_EQ(back.frames[0].key, BoxKey(0u));
    EXPECT_EQ(*back.frames[0].value, BoxValue("a"));
    EXPECT_EQ(back.frames[1].key, BoxKey("k"));
    EXPECT_EQ(back.frames[1].offset, kFirst.size());
    EXPECT_EQ(back.frames[1].length, kSecond.size());
    EXPECT_FALSE(back.frames[2].value.has_value());
    EXPECT_EQ(back.offset, kGood.size());
}

// Each damaged tail keeps the frames before it and reports where the loss starts.
TEST(BoxFrameReaderTest, DamagedTailsStopAtTheFirstBadFrame) {
    const std::size_t second = kFirst.size();
    const std::size_t third = kFirst.size() + kSecond.size();
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t framesKept;
        std::uint64_t lossOffset;
        const char* reason;
    };
    auto withByte = [](Bytes b, std::size_t at, std::uint8_t v) {
        b[at] = v;
        return b;
    };
    auto cut = [](Bytes b, std::size_t size) {
        b.resize(size);
        return b;
    };
    const std::vector<Case> cases = {
        {"last frame cut short", cut(kGood, kGood.size() - 1), 2, third, "torn frame"},
        {"only two bytes of a length", concat({kFirst, Bytes{13, 0}}), 1, second, "torn frame"},
        {"checksum byte changed", withByte(kGood, third - 1, kGood[third - 1] ^ 0x01), 1, second,
         "checksum mismatch"},
        {"value byte changed mid-file", withByte(kGood, 6, 'b'), 0, 0, "checksum mismatch"},
        {"length below eight", withByte(kGood, second, 7), 1, second, "below the minimum"},
        {"length past the end", withByte(kGood, third, 200), 2, third, "torn frame"},
        {"zeros after the last frame", concat({kGood, Bytes(16, 0)}), 3, kGood.size(), "below the minimum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadBack back = readAll(c.bytes);
        EXPECT_EQ(back.status, Status::Damaged);
        EXPECT_EQ(back.frames.size(), c.framesKept);
        EXPECT_EQ(back.offset, c.lossOffset);
        EXPECT_NE(back.message.find(c.reason), std::string::npos) << back.message;
    }
}

TEST(BoxFrameReaderTest, ChecksumValidFramesThatCannotBeReadAreInvalidNotDamage) {
    struct Case {
        const char* name;
        Bytes frameBytes;
        const char* message;
    };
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
        const ReadBack back = readAll(concat({kFirst, c.frameBytes, kSecond}));
        EXPECT_EQ(back.status, Status::Invalid);
        EXPECT_EQ(back.frames.size(), 1u);
        EXPECT_EQ(back.offset, kFirst.size());
        EXPECT_EQ(back.message, c.message);
    }
}

}  // namespace
}  // namespace lumaplan
