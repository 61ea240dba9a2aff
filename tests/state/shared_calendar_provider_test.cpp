// The follower's view of another user's calendar: memo ranges, holidays over the public ones,
// recurring events, documents that cannot be read, and the owner's changes arriving by polling.
#include "state/shared_calendar_provider.h"

#include <gtest/gtest.h>

#include "cloud/cloud_test_support.h"
#include "cloud/firestore_sync_service.h"
#include "core/time_text.h"

namespace lumaplan {
namespace {

using Json = nlohmann::ordered_json;

// Memo with its text equal to its id and a fixed createdAt; start and end are optional so a test
// can leave either unset.
CalendarMemo memo(const std::string& id, std::optional<std::string> start, std::optional<std::string> end) {
    CalendarMemo m;
    m.id = id;
    m.text = id;
    m.dateKey = std::move(start);
    m.endDateKey = std::move(end);
    m.createdAt = DateTime::local(2025, 1, 1);
    return m;
}

// Wraps JSON data as a document at the given path for the static readers.
FirestoreDocument doc(const std::string& path, Json data) {
    return FirestoreDocument{path, std::move(data), "t"};
}

TEST(SharedCalendarRules, UnreadableDocumentsAreSkippedAndTheRestShown) {
    const std::vector<FirestoreDocument> memos = {
        doc("users/o/memos/1", Json{{"id", "1"}, {"text", "kept"}, {"dateKey", "2025-03-01"}}),
        doc("users/o/memos/2", Json{{"text", "no id"}}),
        doc("users/o/memos/3", Json{{"id", "3"}, {"text", 42}}),
        doc("users/o/memos/4",
            Json{{"id", "4"}, {"text", "gone"}, {"dateKey", "2025-03-01"}, {"deleted", true}}),
    };
    // skipped is passed by reference and zeroed before each reader call, so each reader's count is
    // checked on its own.
    int skipped = 0;
    const auto read = SharedCalendarProvider::readMemos(memos, skipped);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].text, "kept");
    EXPECT_EQ(skipped, 2);

    skipped = 0;
    const auto holidays = SharedCalendarProvider::readHolidays(
        {doc("users/o/holidays/a",
             Json{{"date", "2025-05-05T00:00:00.000"}, {"title", "Mine"}, {"color", "#FF0000"}}),
         doc("users/o/holidays/b", Json{{"date", "not a date"}, {"title", "x"}, {"color", "#FF0000"}})},
        skipped);
    // A date string that does not parse makes that holiday skipped; the one in date-time form with
    // milliseconds is read.
    EXPECT_EQ(holidays.size(), 1u);
    EXPECT_EQ(skipped, 1);

    skipped = 0;
    const auto events = SharedCalendarProvider::readRecurring(
        {doc("users/o/recurring/b", Json{{"title", "b"},
                                         {"rule", "FREQ=WEEKLY;BYDAY=MO"},
                                         {"cycleType", "weekly"},
                                         {"color", 4283215696}}),
         doc("users/o/recurring/a", Json{{"title", "a"},
                                         {"rule", "FREQ=WEEKLY;BYDAY=MO"},
                                         {"cycleType", "weekly"},
                                         {"color", 4283215696}}),
         doc("users/o/recurring/x", Json{{"title", 5}})},
        skipped);
    // The document whose title is a number is skipped; the two readable events come back sorted by
    // title, so "a" comes first though it was given second.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].title, "a") << "sorted by title";
    EXPECT_EQ(skipped, 1);
}

// The listeners over the owner's own documents on the emulators (the owner may read them; whether a
// follower may is the backend's rules, tested end to end).
class SharedCalendarEmulatorTest : public ::testing::Test {
protected:
    // Skips when no emulator configuration is found; otherwise signs up an anonymous user and
    // starts a sync service under that uid, so each test writes and reads as the owner.
    void SetUp() override {
        const auto config = testing::emulatorConfig();
        if (!config)
            GTEST_SKIP() << "emulators not running (use scripts/test-cloud.sh)";
        m_stack = std::make_unique<testing::CloudStack>(*config);
        testing::await(m_stack->session.signUpAnonymously());
        m_uid = m_stack->session.currentUser()->uid;
        m_sync = std::make_unique<FirestoreSyncService>(m_stack->documents);
        m_sync->init(m_uid);
    }

    std::unique_ptr<testing::CloudStack> m_stack;
    std::unique_ptr<FirestoreSyncService> m_sync;
    std::string m_uid;
};

TEST_F(SharedCalendarEmulatorTest, TheOwnersChangesArriveAtTheNextPoll) {
    // m1 spans March 30 to April 2 and m2 covers April 1 alone, so April 1 shows both until m2 is
    // marked deleted.
    CalendarMemo kept = memo("m1", "2025-03-30", "2025-04-02");
    CalendarMemo dropped = memo("m2", "2025-04-01", std::nullopt);
    testing::await(m_sync->upsert(FirestoreSyncService::kMemos, std::vector<CalendarMemo>{kept, dropped}));
    CustomHoliday own{DateTime::local(2025, 5, 5), "(사용자) Family day", "#FF0000"};
    testing::await(m_sync->upsert(FirestoreSyncService::kHolidays, std::vector<CustomHoliday>{own}));
    RecurringEvent monthly;
    monthly.title = "Rent";
    monthly.rule = "FREQ=MONTHLY;BYMONTHDAY=5,20";
    monthly.cycleType = RecurringCycleType::monthly;
    monthly.id = "r1";
    RecurringEvent lunar;
    lunar.title = "Lantern";
    lunar.cycleType = RecurringCycleType::yearly;
    lunar.yearMonth = 4;
    lunar.yearDay = 8;
    lunar.isLunar = true;
    lunar.id = "r2";
    testing::await(
        m_sync->upsert(FirestoreSyncService::kRecurring, std::vector<RecurringEvent>{monthly, lunar}));
    // A document the memo reader refuses sits beside them.
    testing::EmulatorAdmin(m_stack->session.config())
        .putDocument("users/" + m_uid + "/memos/broken", {{"text", {{"integerValue", "5"}}}});

    // The callback supplies public holidays by date key; the owner's own holiday on May 5 must
    // override the public name, while March 1 keeps it.
    SharedCalendarProvider calendar(m_stack->documents, m_uid, [] {
        return HolidayMap{{"2025-05-05", "Children's Day"}, {"2025-03-01", "Independence"}};
    });
    testing::await(calendar.load());
    ASSERT_FALSE(calendar.error()) << *calendar.error();
    EXPECT_EQ(calendar.skippedDocuments(), 1);
    EXPECT_EQ(calendar.memosOn(QDate(2025, 3, 30)).size(), 1u);
    EXPECT_EQ(calendar.memosOn(QDate(2025, 4, 1)).size(), 2u);
    EXPECT_EQ(calendar.holidayOn(QDate(2025, 5, 5)), "(사용자) Family day") << "the owner's holiday wins";
    EXPECT_EQ(calendar.holidayOn(QDate(2025, 3, 1)), "Independence");
    // The monthly rule falls on the 5th and 20th, so March 5, March 20 and February 20 of the next
    // year each show Rent, and March 6 does not.
    for (const QDate day : {QDate(2025, 3, 5), QDate(2025, 3, 20), QDate(2026, 2, 20)}) {
        ASSERT_EQ(calendar.eventsOn(day).size(), 1u) << day.toString().toStdString();
        EXPECT_EQ(calendar.eventsOn(day)[0].title, "Rent");
    }
    EXPECT_TRUE(calendar.eventsOn(QDate(2025, 3, 6)).empty());
    // Lunar 4/8: 2025-05-05 (also a 5th, so the rent too, sorted by title) and 2026-05-24.
    ASSERT_EQ(calendar.eventsOn(QDate(2025, 5, 5)).size(), 2u);
    EXPECT_EQ(calendar.eventsOn(QDate(2025, 5, 5))[0].title, "Lantern");
    ASSERT_EQ(calendar.eventsOn(QDate(2026, 5, 24)).size(), 1u);
    EXPECT_EQ(calendar.eventsOn(QDate(2026, 5, 24))[0].title, "Lantern");
    EXPECT_TRUE(calendar.eventsOn(QDate(2025, 5, 6)).empty());

    // The owner deletes a memo: gone at the next poll.
    dropped.deleted = true;
    testing::await(m_sync->upsert(FirestoreSyncService::kMemos, std::vector<CalendarMemo>{dropped}));
    // The provider keeps what it loaded until the next poll, so the deletion just written is not
    // yet visible.
    EXPECT_EQ(calendar.memosOn(QDate(2025, 4, 1)).size(), 2u) << "not before the poll";
    int changes = 0;
    QObject::connect(&calendar, &SharedCalendarProvider::changed, [&] { ++changes; });
    testing::await(calendar.pollNow());
    // The check allows more than one changed signal from a single poll.
    EXPECT_GE(changes, 1);
    ASSERT_EQ(calendar.memosOn(QDate(2025, 4, 1)).size(), 1u);
    EXPECT_EQ(calendar.memosOn(QDate(2025, 4, 1))[0].id, "m1");
}

TEST_F(SharedCalendarEmulatorTest, AnOwnerThatIsNotAPlainIdIsRefusedBeforeAnyRead) {
    const auto before = m_stack->transport.sent.size();
    // An owner containing a path separator and "..": load must fail with a "not a user id" error,
    // and the unchanged count of sent requests shows nothing was read.
    SharedCalendarProvider calendar(m_stack->documents, m_uid + "/../other", {});
    testing::await(calendar.load());
    ASSERT_TRUE(calendar.error());
    EXPECT_NE(calendar.error()->find("not a user id"), std::string::npos);
    EXPECT_EQ(m_stack->transport.sent.size(), before);
}

}  // namespace
}  // namespace lumaplan
