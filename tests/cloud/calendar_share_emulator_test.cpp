/*
 * Checks against the Firestore emulator how the share service lists calendar share requests. SetUp
 * skips the tests unless emulators are configured. It then builds an admin client and a cloud
 * stack, and wires the callables client and the service onto the stack's session, documents and
 * clock. Last, it signs up an anonymous user, whose uid names the parent path of every request
 * document. putRequest writes documents straight through the admin client, so the test checks only
 * what the service reads back.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "cloud/calendar_share_service.h"
#include "cloud/cloud_functions.h"
#include "cloud_test_support.h"

namespace lumaplan {
namespace {

using Json = nlohmann::json;

// The request lists against the Firestore emulator: the documents are put there as the functions
// would (rules bypassed), the user reads them through the service.
class CalendarShareEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto config = testing::emulatorConfig();
        if (!config)
            GTEST_SKIP() << "emulators not running (use scripts/test-cloud.sh)";
        m_admin = std::make_unique<testing::EmulatorAdmin>(*config);
        m_stack = std::make_unique<testing::CloudStack>(*config);
        m_functions = std::make_unique<CloudFunctions>(m_stack->transport, m_stack->session);
        m_share = std::make_unique<CalendarShareService>(m_stack->session, m_stack->documents, *m_functions,
                                                         m_stack->clock);
        // The sign-up must finish before the uid is read, since currentUser is dereferenced at
        // once and putRequest builds every path from m_uid.
        testing::await(m_stack->session.signUpAnonymously());
        m_uid = m_stack->session.currentUser()->uid;
    }

    // A request document created `second` seconds after 09:00 on 2026-01-05 (UTC).
    void putRequest(const std::string& collection, const std::string& id, int second,
                    const Json& extra = {}) {
        // The minutes and seconds come from `second`: 75 gives 75 / 60 % 60 = 1 and 75 % 60 = 15,
        // so the time is 09:01:15Z.
        Json fields = {
            {"createdAt",
             {{"timestampValue", "2026-01-05T09:" + two(second / 60 % 60) + ":" + two(second % 60) + "Z"}}}};
        // Extra fields are already in the store's typed value form and replace any field of the
        // same name, createdAt included.
        for (const auto& [key, value] : extra.items())
            fields[key] = value;
        m_admin->putDocument("users/" + m_uid + "/" + collection + "/" + id, fields);
    }
    // Pads to two digits: 5 gives "05" and 15 stays "15".
    static std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

    std::unique_ptr<testing::EmulatorAdmin> m_admin;
    std::unique_ptr<testing::CloudStack> m_stack;
    std::unique_ptr<CloudFunctions> m_functions;
    std::unique_ptr<CalendarShareService> m_share;
    std::string m_uid;
};

TEST_F(CalendarShareEmulatorTest, RequestListsAreTheNewestTwentyWithoutWithdrawnOnes) {
    // 21 requests received; the oldest falls off the list.
    for (int i = 0; i < 21; ++i)
        putRequest("calendarShareRequests", "viewer" + std::to_string(i), i,
                   {{"viewerLabel", {{"stringValue", "V" + std::to_string(i)}}}});
    const auto incoming = testing::await(m_share->listIncomingRequests());
    // Of 21 documents only 20 come back, so viewer0, written with the earliest createdAt, is the
    // one cut.
    ASSERT_EQ(incoming.size(), 20u);
    // Newest first: viewer20 has the latest createdAt, at second 20.
    EXPECT_EQ(incoming.front().viewerUid, "viewer20");
    EXPECT_EQ(incoming.front().viewerLabel, "V20");
    EXPECT_EQ(incoming.back().viewerUid, "viewer1");
    ASSERT_TRUE(incoming.front().createdAt);
    EXPECT_TRUE(incoming.front().createdAt->isAtSameMomentAs(DateTime::utc(2026, 1, 5, 9, 0, 20)));

    // Outgoing: one withdrawn (active false), one active, one without the field.
    putRequest("calendarShareOutgoing", "ownerA", 1, {{"active", {{"booleanValue", false}}}});
    putRequest("calendarShareOutgoing", "ownerB", 2, {{"active", {{"booleanValue", true}}}});
    // ownerC has no active field and still lists, while ownerA's false drops it; ownerC comes
    // first because second 3 is the newest.
    putRequest("calendarShareOutgoing", "ownerC", 3, {{"ownerLabel", {{"stringValue", "Mina"}}}});
    const auto outgoing = testing::await(m_share->listOutgoingRequests());
    ASSERT_EQ(outgoing.size(), 2u);
    EXPECT_EQ(outgoing[0].ownerUid, "ownerC");
    EXPECT_EQ(outgoing[0].ownerLabel, "Mina");
    EXPECT_EQ(outgoing[1].ownerUid, "ownerB");
    // ownerB has no ownerLabel, so its label falls back to the uid.
    EXPECT_EQ(outgoing[1].ownerLabel, "ownerB");
}

}  // namespace
}  // namespace lumaplan
