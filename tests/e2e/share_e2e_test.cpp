// Calendar sharing between two accounts on the emulators: the share service and the follower's view
// as the program uses them, and the same walk through lumaplan-cli on two computers.
#include <gtest/gtest.h>

#include "cloud/calendar_share_service.h"
#include "e2e/e2e_support.h"
#include "state/shared_calendar_provider.h"

namespace lumaplan::e2e {
namespace {

// One person's cloud client, signed in to an account the operator made.
struct Person {
    // Members are built in declaration order, so the session gets the transport and secret store
    // first, and the share service and sync service are built last on top of the document client.
    // The sign-in is awaited before remote.init, so the sync service is set up for the uid that
    // signed in.
    Person(const CloudConfig& config, const std::string& uid)
        : session(config, transport, secrets),
          cache(":memory:"),
          documents(session, transport, cache),
          functions(transport, session),
          share(session, documents, functions),
          remote(documents) {
        await(session.signInWithCustomToken(testing::customToken(uid)));
        remote.init(uid);
    }
    // This reads the uid of whoever the session holds now, which after the constructor is the
    // account the operator made.
    std::string uid() const { return session.currentUser()->uid; }
    // Whether a read of the path (a collection or a document) is refused by the rules.
    bool readRefused(const std::string& path, bool collection) {
        try {
            if (collection)
                await(documents.getCollection(path, ReadSource::Server));
            else
                await(documents.getDocument(path, ReadSource::Server));
            // Reaching here means the read succeeded, which counts as not refused.
            return false;
        } catch (const CloudError& e) {
            // Only "permission-denied" counts as a refusal. Any other CloudError code gives false,
            // and exceptions of other types propagate to the test.
            return e.code() == "permission-denied";
        }
    }
    // This tries a merge write of a single text field and uses the same rule as readRefused: true
    // only when the error code is "permission-denied".
    bool writeRefused(const std::string& path) {
        try {
            await(documents.setMerge(path, Json{{"text", "from a follower"}}));
            return false;
        } catch (const CloudError& e) {
            return e.code() == "permission-denied";
        }
    }

    // The order of these fields sets the order they are built in, and the constructor's
    // initializer list depends on it.
    HttpTransport transport;
    MemorySecretStore secrets;
    AuthSession session;
    DocumentCache cache;
    DocumentClient documents;
    CloudFunctions functions;
    CalendarShareService share;
    FirestoreSyncService remote;
};

// Only id, text and the start and end date keys are set, and the other fields keep their defaults.
// For example, memo("m1", "Trip", "2026-05-20", "2026-05-22") spans May 20 to 22.
CalendarMemo memo(const std::string& id, const std::string& text, const std::string& start,
                  std::optional<std::string> end = std::nullopt) {
    CalendarMemo m;
    m.id = id;
    m.text = text;
    m.dateKey = start;
    m.endDateKey = std::move(end);
    return m;
}

class ShareE2eTest : public E2eTest {
protected:
    // A's calendar: two memos (one over three days), a holiday of A's own and a monthly event; and a
    // to-do that no follower may read.
    void fillCalendarOf(Person& a) {
        // Trip covers May 20 to 22 and Dentist is on May 21. The follower's view therefore expects
        // two memos on the 21st and one on the 22nd.
        await(a.remote.upsert(FirestoreSyncService::kMemos,
                              std::vector<CalendarMemo>{memo("m1", "Trip", "2026-05-20", "2026-05-22"),
                                                        memo("m2", "Dentist", "2026-05-21")}));
        CustomHoliday holiday{DateTime::local(2026, 5, 15), "(사용자) Family day", "#FF0000"};
        await(a.remote.upsert(FirestoreSyncService::kHolidays, std::vector<CustomHoliday>{holiday}));
        RecurringEvent rent;
        rent.title = "Rent";
        // A monthly rule on days 5 and 20 gives the one event that the view expects on May 20.
        rent.rule = "FREQ=MONTHLY;BYMONTHDAY=5,20";
        rent.cycleType = RecurringCycleType::monthly;
        rent.id = "r1";
        await(a.remote.upsert(FirestoreSyncService::kRecurring, std::vector<RecurringEvent>{rent}));
        // The operator writes the to-do directly as raw Firestore fields. It exists only so that a
        // follower's read of weeklyTodos has something to be refused.
        m_operator->put("users/" + a.uid() + "/weeklyTodos/t1", {{"id", {{"stringValue", "t1"}}}});
    }
};

TEST_F(ShareE2eTest, AFollowerSeesTheOwnersCalendarAndNothingElseUntilTheFollowingEnds) {
    Person a(m_emulators, m_operator->addUser());
    Person b(m_emulators, m_operator->addUser());
    fillCalendarOf(a);

    // Before any sharing, B reads nothing of A's.
    EXPECT_TRUE(b.readRefused("users/" + a.uid() + "/memos", true));

    // A code must survive normalizeShareCode unchanged. The test then expects the lower-cased form
    // to be accepted as the same code.
    const std::string code = await(a.share.getMyShareCode());
    ASSERT_TRUE(CalendarShareService::normalizeShareCode(QString::fromStdString(code)).has_value()) << code;
    EXPECT_EQ(*CalendarShareService::normalizeShareCode(QString::fromStdString(code)), code);
    EXPECT_EQ(await(b.share.redeemShareCode(QString::fromStdString(code).toLower())).status, "requested");
    EXPECT_EQ(await(b.share.redeemShareCode(QString::fromStdString(code))).status, "requested")
        << "a repeated redeem is the same request";
    // Two redeems by B leave exactly one incoming request on A's side.
    const auto incoming = await(a.share.listIncomingRequests());
    ASSERT_EQ(incoming.size(), 1u);
    EXPECT_EQ(incoming[0].viewerUid, b.uid());
    EXPECT_TRUE(incoming[0].createdAt.has_value());
    const auto outgoing = await(b.share.listOutgoingRequests());
    ASSERT_EQ(outgoing.size(), 1u);
    EXPECT_EQ(outgoing[0].ownerUid, a.uid());
    // A pending request alone still gives no read access to A's memos.
    EXPECT_TRUE(b.readRefused("users/" + a.uid() + "/memos", true)) << "a request is no following";

    await(a.share.acceptRequest(b.uid()));
    EXPECT_TRUE(await(a.share.listIncomingRequests()).empty());
    const auto following = await(b.share.listFollowing());
    ASSERT_EQ(following.size(), 1u);
    EXPECT_EQ(following[0].ownerUid, a.uid());
    // Once accepted, redeeming the same code reports "connected" instead of making a new request.
    EXPECT_EQ(await(b.share.redeemShareCode(QString::fromStdString(code))).status, "connected");

    // B's view of A's May.
    SharedCalendarProvider calendar(b.documents, a.uid(), [] {
        // The callback supplies public holidays. The view is expected to show these next to A's
        // own holidays, so both May 5 and May 15 have one.
        return HolidayMap{{"2026-05-05", "Children's Day"}};
    });
    await(calendar.load());
    ASSERT_FALSE(calendar.error()) << *calendar.error();
    EXPECT_EQ(calendar.memosOn(QDate(2026, 5, 21)).size(), 2u);
    EXPECT_EQ(calendar.memosOn(QDate(2026, 5, 22)).size(), 1u);
    EXPECT_EQ(calendar.holidayOn(QDate(2026, 5, 15)), "(사용자) Family day");
    EXPECT_EQ(calendar.holidayOn(QDate(2026, 5, 5)), "Children's Day");
    ASSERT_EQ(calendar.eventsOn(QDate(2026, 5, 20)).size(), 1u);

    // A deletes a memo: gone from B's view at the next poll.
    CalendarMemo dentist = memo("m2", "Dentist", "2026-05-21");
    // The deletion is sent as a tombstone, an upsert with deleted set to true. The view is
    // expected to drop it at the next poll and leave Trip.
    dentist.deleted = true;
    await(a.remote.upsert(FirestoreSyncService::kMemos, std::vector<CalendarMemo>{dentist}));
    await(calendar.pollNow());
    ASSERT_EQ(calendar.memosOn(QDate(2026, 5, 21)).size(), 1u);
    EXPECT_EQ(calendar.memosOn(QDate(2026, 5, 21))[0].text, "Trip");

    // Nothing else of A's, and no writes.
    const std::string owner = "users/" + a.uid();
    // These collections are outside the three a follower may read. The profile document itself is
    // checked separately below.
    for (const char* collection :
         {"weeklyTodos", "memoPad", "weeklyQuests", "devices", "prefs", "calendarShareRequests"})
        EXPECT_TRUE(b.readRefused(owner + "/" + collection, true)) << collection;
    EXPECT_TRUE(b.readRefused(owner, false)) << "the profile";
    // A follower may read memos, holidays and recurring events but may not write to any of them.
    for (const char* collection : {"memos", "holidays", "recurring"})
        EXPECT_TRUE(b.writeRefused(owner + "/" + collection + "/from-b")) << collection;

    // A removes B: B's reads are refused, and the view says so at its next load.
    await(a.share.removeFollower(b.uid()));
    EXPECT_TRUE(await(b.share.listFollowing()).empty());
    EXPECT_TRUE(b.readRefused(owner + "/memos", true));
    await(calendar.load());
    ASSERT_TRUE(calendar.error());
    // Reloading after removal is expected to surface the server's PERMISSION_DENIED text through
    // calendar.error().
    EXPECT_NE(calendar.error()->find("PERMISSION_DENIED"), std::string::npos) << *calendar.error();
}

TEST_F(ShareE2eTest, RefusalsAndRotation) {
    Person a(m_emulators, m_operator->addUser());
    Person b(m_emulators, m_operator->addUser());
    const std::string code = await(a.share.getMyShareCode());
    // Redeeming one's own code is expected to throw CloudError instead of returning a status.
    EXPECT_THROW(await(a.share.redeemShareCode(QString::fromStdString(code))), CloudError)
        << "one's own code";
    // After rotation the old code is refused and only the rotated one makes a request. A cancelled
    // request and a rejected one both leave the request lists empty.
    const std::string rotated = await(a.share.rotateMyShareCode());
    EXPECT_NE(rotated, code);
    EXPECT_EQ(await(a.share.getMyShareCode()), rotated);
    EXPECT_THROW(await(b.share.redeemShareCode(QString::fromStdString(code))), CloudError) << "the old code";
    EXPECT_EQ(await(b.share.redeemShareCode(QString::fromStdString(rotated))).status, "requested");
    await(b.share.cancelRequest(a.uid()));
    EXPECT_TRUE(await(a.share.listIncomingRequests()).empty());
    EXPECT_TRUE(await(b.share.listOutgoingRequests()).empty());
    EXPECT_EQ(await(b.share.redeemShareCode(QString::fromStdString(rotated))).status, "requested");
    await(a.share.rejectRequest(b.uid()));
    EXPECT_TRUE(await(b.share.listOutgoingRequests()).empty());
}

// Each instance has its own HOME, config and data directories plus a scratch directory, so two
// instances act as two separate computers. Both point lumaplan-cli at the same emulators.
class ShareComputer {
public:
    explicit ShareComputer(const CloudConfig& emulators) : m_emulators(emulators) {}

    // The D-Bus session address is set empty, and the emulator hosts and project id are passed to
    // the CLI through its environment.
    test::CliResult run(const std::vector<std::string>& arguments) {
        const std::string home = m_home.path().string();
        return test::runProgram(
            LUMAPLAN_CLI, arguments, m_home.path(),
            {{"HOME", home},
             {"XDG_CONFIG_HOME", home + "/.config"},
             {"XDG_DATA_HOME", home + "/.local/share"},
             {"DBUS_SESSION_BUS_ADDRESS", ""},
             {"FIREBASE_AUTH_EMULATOR_HOST", m_emulators.authEmulatorHost.toStdString()},
             {"FIRESTORE_EMULATOR_HOST", m_emulators.firestoreEmulatorHost.toStdString()},
             {"LUMAPLAN_FUNCTIONS_EMULATOR_HOST", m_emulators.functionsEmulatorHost.toStdString()},
             {"LUMAPLAN_PROJECT_ID", m_emulators.projectId.toStdString()}},
            m_scratch.path());
    }
    // Any nonzero exit throws, with the first argument and stderr in the message; arguments.at(0)
    // itself throws on an empty argument list. On success, stdout is parsed as JSON.
    Json json(const std::vector<std::string>& arguments) {
        const auto result = run(arguments);
        if (result.status != 0)
            throw std::runtime_error("lumaplan-cli " + arguments.at(0) + " failed: " + result.err);
        return Json::parse(result.out);
    }

private:
    CloudConfig m_emulators;
    testing::TempDir m_home;
    testing::TempDir m_scratch;
};

#ifdef LUMAPLAN_CLI
// This test is compiled only when the build defines LUMAPLAN_CLI as the path of the CLI.
TEST_F(ShareE2eTest, TheCliWalkThroughOnTwoComputers) {
    ShareComputer a(m_emulators);
    ShareComputer b(m_emulators);
    const std::string uidA = m_operator->addUser();
    const std::string uidB = m_operator->addUser();
    a.json({"link", m_operator->issueLinkKey(uidA)});
    b.json({"link", m_operator->issueLinkKey(uidB)});
    a.json({"memo", "add", "2026-05-20", "Trip", "--end", "2026-05-21"});
    a.json({"holiday", "add", "2026-05-15", "Family day"});
    a.json({"recurring", "add", "Rent", "--monthly", "20"});
    // The sync puts A's memo, holiday and recurring event in the cloud before B asks to follow.
    a.json({"sync"});

    // Exit status 2 is expected for a malformed code and for a uid containing "../". The test
    // expects both to be rejected on the command line.
    EXPECT_EQ(b.run({"share", "redeem", "LP-12"}).status, 2) << "a malformed code never leaves";
    EXPECT_EQ(b.run({"share", "show", "../" + uidA}).status, 2);
    const std::string code = a.json({"share", "code"})["code"];
    EXPECT_EQ(b.json({"share", "redeem", code})["status"], "requested");
    const Json requests = a.json({"share", "requests"});
    ASSERT_EQ(requests["incoming"].size(), 1u);
    EXPECT_EQ(requests["incoming"][0]["viewerUid"], uidB);
    EXPECT_EQ(a.json({"share", "accept", uidB})["accepted"], uidB);
    const Json following = b.json({"share", "following"});
    ASSERT_EQ(following.size(), 1u);
    EXPECT_EQ(following[0]["ownerUid"], uidA);

    const Json month = b.json({"share", "show", uidA, "--month", "2026-05"});
    EXPECT_EQ(month["month"], "2026-05");
    // May has 31 days. Index 19 is May 20, index 20 is May 21 (the last day of Trip), and index 14
    // is May 15 (the holiday).
    ASSERT_EQ(month["days"].size(), 31u);
    const Json& may20 = month["days"][19];
    EXPECT_EQ(may20["date"], "2026-05-20");
    EXPECT_EQ(may20["memos"], Json::array({"Trip"}));
    // The recurring event was added with "--monthly 20", so Rent shows on the 20th.
    EXPECT_EQ(may20["recurring"], Json::array({"Rent"}));
    EXPECT_EQ(month["days"][20]["memos"], Json::array({"Trip"}));
    EXPECT_EQ(month["days"][14]["holiday"], "Family day");

    EXPECT_EQ(b.json({"share", "unfollow", uidA})["unfollowed"], uidA);
    const auto refused = b.run({"share", "show", uidA, "--month", "2026-05"});
    // After unfollowing, show exits with status 1 and stderr carries the server's
    // PERMISSION_DENIED.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("PERMISSION_DENIED"), std::string::npos) << refused.err;
}
#endif

}  // namespace
}  // namespace lumaplan::e2e
