/*
 * Checks the checksum, the value codec and frame encoding against bytes spelled out by hand with
 * the support builders, so the writer is never compared only with itself. Golden rows are checked
 * in both directions, and other cases cover forms that are only read, how date-times lose
 * precision, how a generic list picks its type byte, and the exact message each malformed body
 * raises. The encode and decode helpers pass no adapter table, so any record value fails here. The
 * frame tests check exact bytes, and they check that a failed encode leaves the output buffer as
 * it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_test_support.h"
#include "storage/box/box_checksum.h"
#include "storage/box/box_frame.h"
#include "storage/box/box_reader.h"
#include "storage/box/box_writer.h"

namespace lumaplan {
namespace {

using testing_box::ByteBuilder;
using testing_box::Bytes;

// The writer appends to `out`, and the null adapter table limits it to built-in types.
Bytes encode(const BoxValue& value) {
    Bytes out;
    BoxWriter(out, nullptr).writeValue(value);
    return out;
}

// Besides returning the value, this fails the test when bytes are left over, so a golden string
// with trailing bytes cannot pass just because its first value matches.
BoxValue decode(const Bytes& bytes) {
    BoxReader reader(bytes, nullptr);
    BoxValue value = reader.readValue();
    EXPECT_EQ(reader.available(), 0u) << "the value did not use all of its bytes";
    return value;
}

// An empty input must give 0, because the starting 0xFFFFFFFF and the final inversion cancel when
// no byte is mixed in.
TEST(BoxChecksumTest, MatchesPublishedVectorAndBitwiseReference) {
    const std::string check = "123456789";
    EXPECT_EQ(boxChecksum(check.data(), check.size()), 0xCBF43926u);
    EXPECT_EQ(boxChecksum("", 0), 0u);
    // The bytes mix i*131 with i>>7, which shifts every 128 bytes, so the pattern does not simply
    // repeat every 256 bytes over the 10,007 bytes.
    Bytes noise(10'007);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 131 + (i >> 7));
    EXPECT_EQ(boxChecksum(noise.data(), noise.size()),
              testing_box::referenceCrc32(noise.data(), noise.size()));
}

// One row holds a value and its exact encoding, so the same row drives both the write check and
// the read check.
struct GoldenValue {
    const char* name;
    BoxValue value;
    Bytes bytes;
};

// Every type byte the writer produces, built by hand.
std::vector<GoldenValue> goldenValues() {
    // Integers are stored as type 1 with an 8-byte double, and 2^53 (9007199254740992) is the
    // largest power of two whose neighbours are still exact. Date-times use type 18, with a
    // trailing byte that tells UTC from local.
    return {
        {"null", nullptr, {0}},
        {"integer", BoxValue(std::int64_t{-42}), ByteBuilder().u8(1).f64(-42).bytes()},
        {"large integer", BoxValue(std::int64_t{1} << 53),
         ByteBuilder().u8(1).f64(9007199254740992.0).bytes()},
        {"real", 2.5, ByteBuilder().u8(2).f64(2.5).bytes()},
        {"flag", true, {3, 1}},
        {"text", std::string("h\xC3\xA9llo"), ByteBuilder().u8(4).text("h\xC3\xA9llo").bytes()},
        {"empty text", std::string(), ByteBuilder().u8(4).u32(0).bytes()},
        {"byte list", BoxValue::Bytes{1, 2, 255}, {5, 3, 0, 0, 0, 1, 2, 255}},
        {"integer list", BoxValue::IntList{1, -2}, ByteBuilder().u8(6).u32(2).f64(1).f64(-2).bytes()},
        {"real list", BoxValue::RealList{0.5}, ByteBuilder().u8(7).u32(1).f64(0.5).bytes()},
        {"flag list", BoxValue::FlagList{true, false}, {8, 2, 0, 0, 0, 1, 0}},
        {"text list", BoxValue::TextList{"a", "bc"}, ByteBuilder().u8(9).u32(2).text("a").text("bc").bytes()},
        {"mixed list", BoxValue::List{std::int64_t{1}, "a", nullptr},
         ByteBuilder().u8(10).u32(3).tInt(1).tText("a").tNull().bytes()},
        {"map", BoxValue::Map{{"k", BoxValue::List{true, 2.5}}},
         ByteBuilder().u8(11).u32(1).tText("k").u8(10).u32(2).tBool(true).u8(2).f64(2.5).bytes()},
        {"date-time in UTC", DateTime::utc(2025, 3, 1, 0, 30),
         ByteBuilder().tDate(1740789000000.0, true).bytes()},
        // 09:30 in Seoul is 00:30 UTC.
        {"local date-time", DateTime::local(2025, 3, 1, 9, 30),
         ByteBuilder().tDate(1740789000000.0, false).bytes()},
    };
}

// SCOPED_TRACE adds the row name to any failure, and each row must both encode to its bytes and
// decode to its value.
TEST(BoxValueCodecTest, GoldenValuesWriteAndReadBackExactly) {
    for (const auto& golden : goldenValues()) {
        SCOPED_TRACE(golden.name);
        EXPECT_EQ(encode(golden.value), golden.bytes);
        EXPECT_EQ(decode(golden.bytes), golden.value);
    }
}

// These bodies are accepted on reading but never produced: type 16 has no zone byte, and values
// are normalised, for example 5.7 stored as an integer reads as 5.
TEST(BoxValueCodecTest, ReadsFormsThisProgramDoesNotWrite) {
    // Type 16: a date-time without zone, read as local time.
    const BoxValue local = decode(ByteBuilder().u8(16).f64(1740789000000.0).bytes());
    // Asserted first because the next line dereferences the pointer.
    ASSERT_NE(local.get<DateTime>(), nullptr);
    EXPECT_EQ(*local.get<DateTime>(), DateTime::local(2025, 3, 1, 9, 30));
    // Any non-zero flag byte is true; a fraction in an integer is cut.
    EXPECT_EQ(decode({3, 7}), BoxValue(true));
    EXPECT_EQ(decode(ByteBuilder().u8(1).f64(5.7).bytes()), BoxValue(std::int64_t{5}));
}

// Microseconds become whole milliseconds by flooring: 1,500 µs gives 1 ms, and -1,500 µs gives -2
// ms, not the -1 that cutting towards zero would give. The last case keeps 123 of 123,456 µs,
// which reads back as 123,000 µs.
TEST(BoxValueCodecTest, DateTimeDropsMicrosecondsTowardsNegativeInfinity) {
    const auto micros = [](std::int64_t us, bool utc) {
        return DateTime::fromMicrosecondsSinceEpoch(us, utc);
    };
    EXPECT_EQ(encode(micros(1'500, true)), ByteBuilder().tDate(1, true).bytes());
    EXPECT_EQ(encode(micros(-1'500, false)), ByteBuilder().tDate(-2, false).bytes());
    const BoxValue back = decode(encode(micros(1'740'789'000'123'456, false)));
    EXPECT_EQ(*back.get<DateTime>(), micros(1'740'789'000'123'000, false));
}

// A list whose elements all share one of the integer, real, flag or text types gets the typed list
// bytes 6 to 9. Anything else gets 10, including an empty list, a list with only nulls and a mix
// of integers and reals, which is not promoted to reals.
TEST(BoxValueCodecTest, GenericListTakesTheMostSpecificListType) {
    struct Case {
        const char* name;
        BoxValue::List list;
        std::uint8_t type;
    };
    const std::vector<Case> cases = {
        {"integers", {std::int64_t{1}, std::int64_t{2}}, 6},
        {"reals", {2.5}, 7},
        {"flags", {true, false}, 8},
        {"texts", {"a", "b"}, 9},
        {"integers and a null", {std::int64_t{1}, nullptr}, 10},
        {"only null", {nullptr}, 10},
        {"integers and reals", {std::int64_t{1}, 2.5}, 10},
        {"empty", {}, 10},
        {"nested list", {BoxValue::List{}}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = encode(c.list);
        EXPECT_EQ(bytes[0], c.type);
        // Read back, the same elements come out (in their typed list form).
        BoxReader reader(bytes, nullptr);
        EXPECT_EQ(encode(reader.readValue()), bytes);
    }
    // Even a one-element generic list of integers is written as type 6 with a count of 1.
    EXPECT_EQ(encode(BoxValue::List{std::int64_t{3}}), ByteBuilder().u8(6).u32(1).f64(3).bytes());
}

// Each body must throw BoxError, and the exact text of what() is compared.
TEST(BoxValueCodecTest, UnreadableBodiesFailWithTheirMessage) {
    // Builds 1000 mixed lists nested one inside the next, each with a count of 1, ending in a
    // null. The body is otherwise well formed, so only its depth can make the read fail.
    ByteBuilder nested;
    for (int i = 0; i < 1000; ++i)
        nested.u8(10).u32(1);
    nested.u8(0);

    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    const std::string short_ = "Not enough bytes available.";
    // Counts of 0xFFFFFFFF are reported as short input, just like a text cut short. Type bytes 12
    // and 17 give the same unknown-type message as a record type with no adapter.
    const std::vector<Case> cases = {
        {"empty", {}, short_},
        {"text shorter than its count", ByteBuilder().u8(4).u32(10).raw({'a', 'b'}).bytes(), short_},
        {"huge list count", ByteBuilder().u8(6).u32(0xFFFFFFFF).f64(1).bytes(), short_},
        {"huge mixed count", ByteBuilder().u8(10).u32(0xFFFFFFFF).bytes(), short_},
        {"cut double", {2, 0, 0, 0}, short_},
        {"unknown record type",
         {40},
         "Cannot read, unknown typeId: 40. Did you forget to register an adapter?"},
        {"big integer",
         {17, 1, '5'},
         "Cannot read, unknown typeId: 17. Did you forget to register an adapter?"},
        {"unused type byte", {12}, "Cannot read, unknown typeId: 12. Did you forget to register an adapter?"},
        {"integer not finite", ByteBuilder().u8(1).f64(1.0 / 0.0).bytes(), "Integer value out of range."},
        {"integer beyond 64 bits", ByteBuilder().u8(1).f64(1e19).bytes(), "Integer value out of range."},
        {"date-time out of range", ByteBuilder().tDate(1e300, true).bytes(), "Invalid date-time value."},
        {"nesting deeper than the limit", nested.bytes(), "Value nested too deeply."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxReader reader(c.bytes, nullptr);
        // A try block is used rather than EXPECT_THROW so that the message can be compared.
        try {
            reader.readValue();
            ADD_FAILURE() << "read succeeded";
        } catch (const BoxError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// A deletion under integer key 7 takes 13 bytes: a 4-byte length, a 1-byte key tag, a 4-byte key
// and a 4-byte checksum. The second frame is appended to the same buffer.
TEST(BoxFrameTest, EncodesFramesByteForByte) {
    Bytes out;
    EXPECT_EQ(encodeBoxFrame(out, BoxKey(7u), nullptr, nullptr), 13u);
    const BoxValue value("hi");
    encodeBoxFrame(out, BoxKey("k"), &value, nullptr);
    EXPECT_EQ(out, testing_box::concat(
                       {testing_box::frame(testing_box::intKey(7)),
                        testing_box::frame(testing_box::textKey("k"), ByteBuilder().tText("hi").bytes())}));
}

// Two encodes fail here, one on a 256-character key (the key length must fit in one byte) and one
// on a record with no adapter table. Neither may leave partial bytes behind.
TEST(BoxFrameTest, ValueThatCannotBeEncodedLeavesTheBufferAsItWas) {
    Bytes out = {9, 9};
    const BoxValue value(1);
    EXPECT_THROW(encodeBoxFrame(out, BoxKey(std::string(256, 'x')), &value, nullptr), BoxError);
    const BoxValue record = BoxValue::record(std::string("no adapter for this"));
    try {
        encodeBoxFrame(out, BoxKey(1u), &record, nullptr);
        ADD_FAILURE() << "encoded a record without adapter";
    } catch (const BoxError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Cannot write, unknown type: ", 0), 0u) << error.what();
        EXPECT_NE(std::string(error.what()).find("Did you forget to register an adapter?"),
                  std::string::npos);
    }
    // Only the two bytes placed there before the failed calls remain.
    EXPECT_EQ(out, (Bytes{9, 9}));
    // 255 bytes is the longest text key.
    encodeBoxFrame(out, BoxKey(std::string(255, 'x')), &value, nullptr);
    // 2 existing bytes, then a 4-byte length, 2 bytes of key tag and key length, 255 key bytes, a
    // 9-byte integer value (type byte plus double) and a 4-byte checksum, 276 in all.
    EXPECT_EQ(out.size(), 2u + 4 + 2 + 255 + 9 + 4);
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// The worked example of docs/box-format.md, byte for byte.
TEST(BoxFrameTest, DocumentedExampleMatches) {
    // Three frames appended to one buffer must equal this fixed byte string: a put under a text
    // key, a put of a UTC date-time under an integer key, and a deletion of the first key.
    const Bytes documented = {
        0x16, 0x00, 0x00, 0x00, 0x01, 0x03, 0x64, 0x61, 0x79, 0x04, 0x04, 0x00, 0x00, 0x00, 0x64,
        0x6F, 0x6E, 0x65, 0xF4, 0x72, 0x9C, 0x3F, 0x17, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
        0x00, 0x12, 0x00, 0x00, 0x74, 0xC2, 0xF1, 0x54, 0x79, 0x42, 0x01, 0xDC, 0x2D, 0x74, 0xA6,
        0x0D, 0x00, 0x00, 0x00, 0x01, 0x03, 0x64, 0x61, 0x79, 0x25, 0x85, 0x72, 0x22,
    };
    Bytes out;
    const BoxValue done("done");
    const BoxValue when(DateTime::utc(2025, 3, 1, 0, 30));
    encodeBoxFrame(out, BoxKey("day"), &done, nullptr);
    encodeBoxFrame(out, BoxKey(1u), &when, nullptr);
    // A null value pointer writes a deletion frame, which has no value bytes.
    encodeBoxFrame(out, BoxKey("day"), nullptr, nullptr);
    EXPECT_EQ(out, documented);
}

}  // namespace
}  // namespace lumaplan
