/*
 * Tests the weekly to-do and recurring event adapters, both through a store that reads a
 * hand-built box file and directly through the reader and writer. A weekly to-do body is type byte
 * 33, a field count, then pairs of field number and typed value. A recurring event body is type
 * byte 39 followed by items in a fixed order, with plain texts and doubles first and typed values
 * after. The fixture installs a fake clock as the default clock, so fields that default to the
 * current time can be compared with clock.now(). It registers both adapters before any box is
 * opened and removes the clock again on teardown.
 */
#include <gtest/gtest.h>

#include "box_test_support.h"
#include "core/clock.h"
#include "storage/box/box_reader.h"
#include "storage/box/box_store.h"
#include "storage/box/box_writer.h"
#include "storage/box/recurring_event_adapter.h"
#include "storage/box/weekly_todo_adapter.h"

namespace lumaplan {
namespace {

using namespace testing_box;

class RecordAdaptersTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the folder already exists when the store is
    // pointed at it. Registration comes before any openBox call, so the stored records can be
    // decoded.
    RecordAdaptersTest() {
        setDefaultClock(&clock);
        store.setCurrentFolder(folder.path().string());
        store.registerAdapter(std::make_shared<WeeklyTodoAdapter>());
        store.registerAdapter(std::make_shared<RecurringEventAdapter>());
    }
    // Clears the default clock so that nothing after this test uses the fixture's clock once it is
    // destroyed.
    ~RecordAdaptersTest() override { setDefaultClock(nullptr); }

    // Reads one typed value with the store's adapters.
    BoxValue decode(const Bytes& bytes) {
        // Unlike the codec tests, this passes the store's adapter table, so record type bytes 33
        // and 39 decode.
        BoxReader reader(bytes, &store.adapters());
        return reader.readValue();
    }

    // The clock's time is also the value expected in fields that default to "now".
    FakeClock clock{DateTime::local(2025, 3, 1, 9, 30)};
    TempFolder folder;
    BoxStore store;
};

// 2025-03-01T00:30:00Z in milliseconds.
constexpr double kMillis = 1740789000000.0;

// The count of 11 includes the unknown field 42, which the reader must skip. Field 1 comes before
// field 0 to show that order does not matter, field 4 is a local date-time and field 8 a UTC one.
Bytes weeklyTodoBody() {
    // Fields out of order, with an unknown number 42 that readers skip.
    return ByteBuilder()
        .u8(33)
        .u8(11)
        .u8(1)
        .tText("Gym")
        .u8(0)
        .tText("1740789000000")
        .u8(42)
        .tText("from a later version")
        .u8(2)
        .u8(6)
        .u32(2)
        .f64(1)
        .f64(3)
        .u8(3)
        .tBool(false)
        .u8(4)
        .tDate(kMillis, false)
        .u8(5)
        .tNull()
        .u8(6)
        .tText("07:00")
        .u8(7)
        .tText("#FF8800")
        .u8(8)
        .tDate(kMillis, true)
        .u8(9)
        .tBool(true)
        .bytes();
}

// The first four items are the title, the rule (here empty, read as no rule), the start date as
// text and the colour as a double. The full form goes on with the cycle index 4 (read as yearly),
// the month 4, the day 0 (read as none), a lunar byte, the id, an empty note (read as none) and
// the update time as text.
Bytes recurringEventBody(bool cutAfterColor) {
    ByteBuilder b;
    b.u8(39).text("Birthday").text("").text("2025-04-10T00:00:00.000").f64(4294901760.0);
    if (!cutAfterColor) {
        b.f64(4).tInt(4).tInt(0).u8(1).tText("evt-1").tText("").tText("2025-01-02T03:04:05.000Z").u8(0);
    }
    return b.bytes();
}

// The frames are written straight to records.box before the box is opened, so what is checked is
// the store loading a file it did not write.
TEST_F(RecordAdaptersTest, GoldenRecordsInABoxFileReadBack) {
    writeFile(folder / "records.box",
              concat({frame(textKey("w"), weeklyTodoBody()), frame(textKey("r"), recurringEventBody(false)),
                      frame(textKey("old"), recurringEventBody(true))}));
    auto box = store.openBox("records");

    const auto* todo = box->find("w")->recordAs<WeeklyTodo>();
    ASSERT_NE(todo, nullptr);
    EXPECT_EQ(todo->id, "1740789000000");
    EXPECT_EQ(todo->title, "Gym");
    EXPECT_EQ(todo->days, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(todo->startTime, DateTime::local(2025, 3, 1, 9, 30));
    // The zone flag from the body is kept: field 4 stays local while field 8 is UTC.
    EXPECT_FALSE(todo->startTime->isUtc());
    EXPECT_FALSE(todo->endTime.has_value());
    EXPECT_EQ(todo->textTime, "07:00");
    EXPECT_EQ(todo->color, "#FF8800");
    EXPECT_EQ(todo->updatedAt, DateTime::utc(2025, 3, 1, 0, 30));
    EXPECT_TRUE(todo->updatedAt.isUtc());
    EXPECT_TRUE(todo->deleted);

    const auto* event = box->find("r")->recordAs<RecurringEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->title, "Birthday");
    EXPECT_FALSE(event->rule.has_value());
    EXPECT_EQ(event->startDate, DateTime::local(2025, 4, 10));
    EXPECT_EQ(event->color, 4294901760);
    EXPECT_EQ(event->cycleType, RecurringCycleType::yearly);
    EXPECT_EQ(event->yearMonth, 4);
    EXPECT_FALSE(event->yearDay.has_value()) << "0 means none";
    EXPECT_TRUE(event->isLunar);
    EXPECT_EQ(event->id, "evt-1");
    EXPECT_FALSE(event->note.has_value());
    EXPECT_EQ(event->updatedAt, DateTime::utc(2025, 1, 2, 3, 4, 5));

    // A record that ends after its colour: defaults for everything after it.
    const auto* old = box->find("old")->recordAs<RecurringEvent>();
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->cycleType, RecurringCycleType::none);
    EXPECT_FALSE(old->isLunar);
    EXPECT_FALSE(old->deleted);
    EXPECT_FALSE(old->id.has_value());
    // A cut recurring event takes its start date as its update time, while a weekly to-do missing
    // field 8 takes the clock's time.
    EXPECT_EQ(old->updatedAt, old->startDate);
}

// The writer emits fields 0 to 9 in order with a count of 10, so field 42 is dropped, and unset
// fields are still written: field 3 as false and field 5 as null.
TEST_F(RecordAdaptersTest, WrittenRecordsAreTheGoldenBytes) {
    WeeklyTodo todo;
    todo.id = "1740789000000";
    todo.title = "Gym";
    todo.days = {1, 3};
    todo.startTime = DateTime::local(2025, 3, 1, 9, 30);
    todo.textTime = "07:00";
    todo.color = "#FF8800";
    todo.updatedAt = DateTime::utc(2025, 3, 1, 0, 30);
    todo.deleted = true;
    const Bytes expected = ByteBuilder()
                               .u8(33)
                               .u8(10)
                               .u8(0)
                               .tText("1740789000000")
                               .u8(1)
                               .tText("Gym")
                               .u8(2)
                               .u8(6)
                               .u32(2)
                               .f64(1)
                               .f64(3)
                               .u8(3)
                               .tBool(false)
                               .u8(4)
                               .tDate(kMillis, false)
                               .u8(5)
                               .tNull()
                               .u8(6)
                               .tText("07:00")
                               .u8(7)
                               .tText("#FF8800")
                               .u8(8)
                               .tDate(kMillis, true)
                               .u8(9)
                               .tBool(true)
                               .bytes();
    Bytes out;
    BoxWriter(out, &store.adapters()).writeValue(BoxValue::record(todo));
    EXPECT_EQ(out, expected);

    RecurringEvent event;
    event.title = "Birthday";
    event.startDate = DateTime::local(2025, 4, 10);
    event.color = 4294901760;
    event.cycleType = RecurringCycleType::yearly;
    event.yearMonth = 4;
    event.isLunar = true;
    event.id = "evt-1";
    event.updatedAt = DateTime::utc(2025, 1, 2, 3, 4, 5);
    out.clear();
    // Unset optional fields are written as the empty rule, the day 0 and the empty note, so the
    // output equals the full hand-built body.
    BoxWriter(out, &store.adapters()).writeValue(BoxValue::record(event));
    EXPECT_EQ(out, recurringEventBody(false));
}

TEST_F(RecordAdaptersTest, GuardedTailAndRequiredFields) {
    // Cycle index 9 is out of range: it and everything after it take defaults.
    const Bytes badCycle = ByteBuilder()
                               .u8(39)
                               .text("T")
                               .text("FREQ=DAILY")
                               .text("2025-04-10")
                               .f64(1)
                               .f64(9)
                               .tInt(4)
                               .tInt(5)
                               .u8(1)
                               .bytes();
    // Index 9 is past the last cycle type, so the reader stops there: the rule read earlier is
    // kept, while the month and lunar flag after it are not taken from the bytes.
    const BoxValue first = decode(badCycle);
    const auto* event = first.recordAs<RecurringEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->rule, "FREQ=DAILY");
    EXPECT_EQ(event->cycleType, RecurringCycleType::none);
    EXPECT_FALSE(event->yearMonth.has_value());
    EXPECT_FALSE(event->isLunar);

    // A wrong type mid-way keeps what was read before it.
    const Bytes wrongType = ByteBuilder()
                                .u8(39)
                                .text("T")
                                .text("")
                                .text("2025-04-10")
                                .f64(1)
                                .f64(2)
                                .tInt(6)
                                .tText("x")
                                .u8(1)
                                .bytes();
    // Cycle 2 reads as weekly and month 6 is kept. A text where the day's integer belongs ends the
    // reading, so the lunar byte 1 after it is ignored.
    const BoxValue second = decode(wrongType);
    event = second.recordAs<RecurringEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->cycleType, RecurringCycleType::weekly);
    EXPECT_EQ(event->yearMonth, 6);
    EXPECT_FALSE(event->yearDay.has_value());
    EXPECT_FALSE(event->isLunar);

    // The first four items are required, and the start date is read strictly.
    EXPECT_THROW(decode(ByteBuilder().u8(39).text("T").text("").text("someday").f64(1).bytes()), FormatError);
    EXPECT_THROW(decode(ByteBuilder().u8(39).text("T").text("").text("2025-04-10").bytes()), BoxError);

    // A weekly to-do without its colour (field 7) is unreadable; without 8 and 9 it takes defaults.
    const Bytes noColor = ByteBuilder()
                              .u8(33)
                              .u8(4)
                              .u8(0)
                              .tText("i")
                              .u8(1)
                              .tText("t")
                              .u8(2)
                              .u8(6)
                              .u32(0)
                              .u8(3)
                              .tBool(true)
                              .bytes();
    EXPECT_THROW(decode(noColor), BoxError);
    // Field 2 here is a generic list (type 10) holding one typed integer, which is still read as
    // the day list. Fields 4, 5, 6, 8 and 9 are absent and take their defaults.
    const Bytes minimal = ByteBuilder()
                              .u8(33)
                              .u8(5)
                              .u8(0)
                              .tText("i")
                              .u8(1)
                              .tText("t")
                              .u8(2)
                              .u8(10)
                              .u32(1)
                              .tInt(5)
                              .u8(3)
                              .tBool(true)
                              .u8(7)
                              .tText("#000000")
                              .bytes();
    const BoxValue third = decode(minimal);
    const auto* todo = third.recordAs<WeeklyTodo>();
    ASSERT_NE(todo, nullptr);
    EXPECT_EQ(todo->days, (std::vector<std::int64_t>{5}));
    EXPECT_EQ(todo->updatedAt, clock.now());
    EXPECT_FALSE(todo->deleted);
    EXPECT_FALSE(todo->textTime.has_value());
    // The count says 3 fields but only field 0 follows, so the read runs out of bytes.
    try {
        decode(ByteBuilder().u8(33).u8(3).u8(0).tText("i").bytes());
        ADD_FAILURE() << "read a cut record";
    } catch (const BoxError& error) {
        EXPECT_STREQ(error.what(), "Not enough bytes available.");
    }
}

// Registering a second weekly to-do adapter is refused, and the message names type id 1.
// Afterwards id 7 reports as registered and id 2 as not.
TEST_F(RecordAdaptersTest, RegistrationRefusesDuplicatesAndIdsOutOfRange) {
    try {
        store.registerAdapter(std::make_shared<WeeklyTodoAdapter>());
        ADD_FAILURE() << "registered twice";
    } catch (const BoxError& error) {
        EXPECT_STREQ(error.what(), "There is already a TypeAdapter for typeId 1.");
    }
    // A minimal adapter for int whose only relevant part is the type id 224, which registration
    // refuses.
    struct OutOfRange final : RecordAdapter<int> {
        int typeId() const override { return 224; }
        int readRecord(BoxReader&) const override { return 0; }
        void writeRecord(BoxWriter&, const int&) const override {}
        nlohmann::ordered_json describeRecord(const int&) const override { return 0; }
    };
    EXPECT_THROW(store.registerAdapter(std::make_shared<OutOfRange>()), BoxError);
    EXPECT_TRUE(store.isAdapterRegistered(7));
    EXPECT_FALSE(store.isAdapterRegistered(2));
}

// A record is put, the box is closed, and the record is read back through a second openBox on the
// same store.
TEST_F(RecordAdaptersTest, RecordsSurviveAStoreRoundTrip) {
    auto box = store.openBox("weekly_todos_dialog__guest");
    WeeklyTodo todo;
    todo.id = "7";
    todo.title = "Water plants";
    todo.days = {2, 4, 6};
    todo.endTime = DateTime::utc(2025, 12, 31, 23, 59, 59, 999, 999);
    box->put(todo.id, BoxValue::record(todo));
    // Closing before the second openBox makes the read go through opening the box again, not
    // through this handle.
    box->close();
    const auto* back = store.openBox("weekly_todos_dialog__guest")->find("7")->recordAs<WeeklyTodo>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->title, "Water plants");
    EXPECT_EQ(back->days, todo.days);
    EXPECT_FALSE(back->startTime.has_value());
    // The file keeps whole milliseconds and the zone.
    EXPECT_EQ(back->endTime, DateTime::utc(2025, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(back->updatedAt, clock.now());
}

}  // namespace
}  // namespace lumaplan
