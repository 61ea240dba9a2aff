/*
 * Tests the calendar share service and its entry readers against a fake HTTP server. The fixture's
 * answer handler serves anonymous sign-ups with numbered uids and tokens, and token refreshes with
 * a counter-stamped id token. Any other target is looked up by its last path segment in the
 * results table, and a missing name gets a 404. Tests change results or the server handler between
 * calls to steer the service. They then inspect the recorded callable requests for bodies and
 * bearer headers, and advance the stack's clock by hand to drive token reuse and renewal.
 */
#include "cloud/calendar_share_service.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "cloud/cloud_error.h"
#include "cloud/cloud_functions.h"
#include "cloud/firestore_value.h"
#include "cloud_test_support.h"
#include "fake_http_server.h"

namespace lumaplan {
namespace {

using Json = nlohmann::json;
using testing::FakeHttpServer;
using Reply = FakeHttpServer::Reply;

// The share service over a fake server that signs users up (u1, u2, …, each with its own tokens),
// refreshes tokens (a new text each time) and answers callables from a table.
class CalendarShareServiceTest : public ::testing::Test {
protected:
    CalendarShareServiceTest() {
        // The handler captures this, so it reads the fixture's live counters and results table on
        // every request until a test replaces it.
        server.setHandler([this](const FakeHttpServer::Request& request) { return answer(request); });
    }

    Reply answer(const FakeHttpServer::Request& request) {
        const QByteArray target = request.target;
        if (target.contains("accounts:signUp")) {
            // Counting sign-ups gives each account its own uid: the first is u1 with id token
            // id-u1-0, the second u2 with id-u2-0.
            ++users;
            const std::string uid = "u" + std::to_string(users);
            return Reply::json(200, QByteArray::fromStdString(Json{
                                        {"idToken", "id-" + uid + "-0"},
                                        {"refreshToken", "r-" + uid},
                                        {"expiresIn", "3600"},
                                        {"localId", uid}}.dump()));
        }
        if (target.contains("/v1/token")) {
            // Each refresh bumps the counter, so the first refreshed token is id-refreshed-1;
            // tests read refreshes to tell whether the session renewed.
            ++refreshes;
            return Reply::json(200, QByteArray::fromStdString(Json{
                                        {"id_token", "id-refreshed-" + std::to_string(refreshes)},
                                        {"refresh_token", "r"},
                                        {"expires_in", "3600"}}.dump()));
        }
        // The callable name is the text after the last slash, so
        // /demo-lumaplan/us-central1/getCalendarShareCode looks up getCalendarShareCode.
        const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
        const auto found = results.find(name.toStdString());
        if (found == results.end())
            return Reply::json(404, R"({"error":{"status":"NOT_FOUND","message":"no such function"}})");
        // A hit is wrapped in the callable envelope under "result".
        return Reply::json(200, QByteArray::fromStdString(Json{{"result", found->second}}.dump()));
    }

    void signUp() { testing::await(stack.session.signUpAnonymously()); }
    // Only targets with the /us-central1/ segment count, which leaves out the sign-up and token
    // requests.
    QList<FakeHttpServer::Request> callables() const {
        QList<FakeHttpServer::Request> out;
        for (const auto& request : server.requests())
            if (request.target.contains("/us-central1/"))
                out.append(request);
        return out;
    }
    // Needs at least one recorded callable request, because last() is taken on the filtered list.
    QByteArray lastBearer() const { return callables().last().header("Authorization"); }

    FakeHttpServer server;
    // Declaration order matters: the stack needs the server's host and port, and the functions
    // client and the service need the stack, so members are built in this order.
    testing::CloudStack stack{testing::localConfig(server.hostPort())};
    CloudFunctions functions{stack.transport, stack.session};
    CalendarShareService share{stack.session, stack.documents, functions, stack.clock};
    // Default answers for the callables the tests use. removeFollowing's callable is absent, so it
    // gets the 404 answer below.
    std::map<std::string, Json> results = {{"getCalendarShareCode", {{"code", "LP-AAAA-BBBB-CCCC"}}},
                                           {"listCalendarFollowing", Json::object()},
                                           {"redeemCalendarShareCode", Json::object()},
                                           {"acceptCalendarShareRequest", Json::object()}};
    int users = 0;
    int refreshes = 0;
};

TEST(CalendarShareEntries, ReadersFallBackFieldByField) {
    // ownerLabel is a number, so that field alone falls back to empty while the uid and photo are
    // kept.
    const auto following = CalendarFollowingEntry::fromJson(
        Json{{"ownerUid", "o1"}, {"ownerLabel", 7}, {"ownerPhotoUrl", "https://p/x.png"}});
    EXPECT_EQ(following, (CalendarFollowingEntry{"o1", "", "https://p/x.png"}));
    // When both spellings are present, ownerPhotoURL wins over ownerPhotoUrl.
    EXPECT_EQ(
        CalendarFollowingEntry::fromJson(Json{{"ownerPhotoURL", "a"}, {"ownerPhotoUrl", "b"}}).ownerPhotoURL,
        "a");

    const DateTime created = DateTime::utc(2026, 3, 4, 5, 6, 7);
    FirestoreDocument request{"users/me/calendarShareRequests/viewer9",
                              nlohmann::ordered_json{{"createdAt", FirestoreValue::timestamp(created)}}, "t"};
    // The viewer uid is the last segment of the document path.
    const auto incoming = CalendarShareRequestEntry::fromDocument(request);
    EXPECT_EQ(incoming.viewerUid, "viewer9");
    EXPECT_EQ(incoming.viewerLabel, "viewer9") << "no label: the uid";
    EXPECT_EQ(incoming.viewerPhotoURL, "");
    ASSERT_TRUE(incoming.createdAt);
    EXPECT_TRUE(incoming.createdAt->isAtSameMomentAs(created));
    // The instant is kept but no longer held as UTC.
    EXPECT_FALSE(incoming.createdAt->isUtc()) << "shown in local time";

    FirestoreDocument outgoing{"users/me/calendarShareOutgoing/owner3",
                               nlohmann::ordered_json{{"ownerLabel", "Mina"}, {"createdAt", "2026-03-04"}},
                               "t"};
    const auto sent = CalendarShareOutgoingEntry::fromDocument(outgoing);
    EXPECT_EQ(sent.ownerUid, "owner3");
    EXPECT_EQ(sent.ownerLabel, "Mina");
    // A createdAt holding a plain string rather than a timestamp value reads as no time at all.
    EXPECT_FALSE(sent.createdAt) << "a text is no store timestamp";
}

TEST(CalendarShareCodes, TypedCodesAreNormalisedOrRefused) {
    // Each case pairs typed input with its normalised code, or with nullopt when the input must be
    // refused.
    const struct {
        const char* typed;
        std::optional<std::string> expected;
    } cases[] = {
        {"LP-ABCD-EFGH-JKLM", "LP-ABCD-EFGH-JKLM"},
        {"  lp-abcd-efgh-jklm \n", "LP-ABCD-EFGH-JKLM"},
        {"abcd efgh jklm", "LP-ABCD-EFGH-JKLM"},
        {"ABCDEFGHJKLM", "LP-ABCD-EFGH-JKLM"},
        {"LPABCD2345XY", "LP-LPAB-CD23-45XY"},                        // twelve characters are the code itself
        {"ＬＰ－ＡＢＣＤ－ＥＦＧＨ－２３４５", "LP-ABCD-EFGH-2345"},  // full-width forms
        {"LP-ABCD-EFGH-JKL", std::nullopt},                           // too short
        {"LP-ABCD-EFGH-JKLMN", std::nullopt},                         // too long
        {"LP-ABCD-EFGH-JKL!", std::nullopt},
        {"LP-ÄBCD-EFGH-JKLM", std::nullopt},  // not ASCII
        {"LP-ABCD-EFGH-JKL\u0141", std::nullopt},
        {"", std::nullopt},
        {"LP-ABCD/../EFGHIJ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The input goes through QString::fromUtf8 so the full-width and non-ASCII cases reach the
        // normaliser as Unicode text.
        EXPECT_EQ(CalendarShareService::normalizeShareCode(QString::fromUtf8(c.typed)), c.expected);
    }
}

TEST(CalendarShareUids, OnlyPlainIdsPass) {
    // Letters, digits, hyphen and underscore pass.
    for (const char* uid : {"abcDEF123", "a-b_c", "x"})
        EXPECT_TRUE(CalendarShareService::isPlainUid(uid)) << uid;
    // Refused: empty, slashes, dots, spaces, percent escapes, non-ASCII and the double-underscore
    // form.
    for (const char* uid : {"", "a/b", "..", "a.b", "a b", "%2F", "u1/memos", "ü", "__name__"})
        EXPECT_FALSE(CalendarShareService::isPlainUid(uid)) << uid;
    // A 129-character uid is refused for its length alone, since its characters are all plain.
    EXPECT_FALSE(CalendarShareService::isPlainUid(std::string(129, 'a')));
}

TEST_F(CalendarShareServiceTest, NothingIsSentWithoutAUserOrWithBadInput) {
    // Before any sign-up, the service refuses with an auth error.
    try {
        testing::await(share.getMyShareCode());
        ADD_FAILURE() << "expected not-logged-in";
    } catch (const AuthError& e) {
        EXPECT_EQ(e.code(), "not-logged-in");
        EXPECT_STREQ(e.what(), "Login required.");
    }
    signUp();
    // Each call carries a malformed argument: the code lacks its last group, and the uids contain
    // dots, slashes or a space, or are empty.
    const std::function<QCoro::Task<>()> refused[] = {
        [this]() -> QCoro::Task<> { co_await share.redeemShareCode("LP-ABCD-EFGH"); },
        [this]() -> QCoro::Task<> { co_await share.acceptRequest("../u2"); },
        [this]() -> QCoro::Task<> { co_await share.rejectRequest(""); },
        [this]() -> QCoro::Task<> { co_await share.cancelRequest("a/b"); },
        [this]() -> QCoro::Task<> { co_await share.removeFollowing("u 2"); },
    };
    for (const auto& call : refused) {
        try {
            testing::await(call());
            ADD_FAILURE() << "expected invalid-argument";
        } catch (const LumaplanError& e) {
            EXPECT_EQ(e.code(), "invalid-argument") << e.what();
        }
    }
    // Input checks come before any request, so no callable reached the server even after the
    // sign-up.
    EXPECT_TRUE(callables().isEmpty());
}

TEST_F(CalendarShareServiceTest, AnswersAreReadWithTheirFallbacks) {
    signUp();
    EXPECT_EQ(testing::await(share.getMyShareCode()), "LP-AAAA-BBBB-CCCC");
    results["getCalendarShareCode"] = Json::object();
    // An answer without a code reads as an empty string, not as an error.
    EXPECT_EQ(testing::await(share.getMyShareCode()), "") << "no code in the answer";

    // A redeem answer without status reads as "requested"; the code goes out normalised.
    EXPECT_EQ(testing::await(share.redeemShareCode(" lp-abcd-efgh-2345 ")).status, "requested");
    EXPECT_EQ(callables().last().body, R"({"data":{"code":"LP-ABCD-EFGH-2345"}})");
    results["redeemCalendarShareCode"] = {
        {"status", "connected"}, {"ownerUid", "o1"}, {"ownerLabel", "Mina"}};
    // A full connected answer, with a string uid and label, is accepted.
    EXPECT_EQ(testing::await(share.redeemShareCode("LP-ABCD-EFGH-2345")).status, "connected");
    results["redeemCalendarShareCode"] = {{"status", "connected"}, {"ownerUid", 5}};
    // An ownerUid that is a number makes the answer malformed, and the service throws instead of
    // falling back.
    EXPECT_THROW(testing::await(share.redeemShareCode("LP-ABCD-EFGH-2345")), LumaplanError);

    // Entries without ownerUid and entries that are not objects are dropped, and the two that
    // remain keep their order.
    results["listCalendarFollowing"] = {
        {"following",
         Json::array({Json{{"ownerUid", "o1"}, {"ownerLabel", "One"}}, Json{{"ownerLabel", "no uid"}},
                      Json("not a map"), Json{{"ownerUid", "o2"}, {"ownerPhotoUrl", "https://p/2.png"}}})}};
    const auto following = testing::await(share.listFollowing());
    ASSERT_EQ(following.size(), 2u);
    EXPECT_EQ(following[0].ownerUid, "o1");
    EXPECT_EQ(following[1].ownerPhotoURL, "https://p/2.png");
    // A following field that is not an array yields an empty list.
    results["listCalendarFollowing"] = {{"following", "nope"}};
    EXPECT_TRUE(testing::await(share.listFollowing()).empty());

    testing::await(share.acceptRequest("viewer_1"));
    // Accepting sends the viewer uid as the only data field.
    EXPECT_EQ(callables().last().body, R"({"data":{"viewerUid":"viewer_1"}})");
    // An error answer keeps the callable texts, without details.
    try {
        // removeFollowing's callable is not in the results table, so the fake answers 404
        // NOT_FOUND.
        testing::await(share.removeFollowing("o1"));
        ADD_FAILURE() << "expected an error";
    } catch (const CloudError& e) {
        EXPECT_STREQ(e.what(), "NOT_FOUND: no such function (HTTP 404)");
    }
}

TEST_F(CalendarShareServiceTest, TheTokenIsReusedForFiveMinutesAndNeverAcrossAccounts) {
    signUp();
    // 53:20 into the token's hour: the session would not renew it yet.
    stack.clock.advanceMicroseconds(3200LL * 1000 * 1000);
    testing::await(share.getMyShareCode());
    EXPECT_EQ(lastBearer(), "Bearer id-u1-0");
    // 2:30 later the session would renew (within 5 minutes of expiry), but the cached token is sent.
    stack.clock.advanceMicroseconds(150LL * 1000 * 1000);
    testing::await(share.getMyShareCode());
    EXPECT_EQ(lastBearer(), "Bearer id-u1-0");
    EXPECT_EQ(refreshes, 0);
    // Past 300 s from the fetch: fetched again, and the session renews it.
    stack.clock.advanceMicroseconds(151LL * 1000 * 1000);
    testing::await(share.getMyShareCode());
    EXPECT_EQ(lastBearer(), "Bearer id-refreshed-1");

    // Another account: its own token at once, and no overview of the first account.
    share.updateOverviewCache(CalendarShareOverview{"LP-AAAA-BBBB-CCCC", {}, {}, {}});
    ASSERT_TRUE(share.cachedOverview());
    testing::await(stack.session.signOut());
    // Signing out clears the stored overview.
    EXPECT_FALSE(share.cachedOverview());
    share.updateOverviewCache(CalendarShareOverview{"ignored", {}, {}, {}});
    signUp();
    EXPECT_FALSE(share.cachedOverview()) << "nobody was signed in when it was stored";
    testing::await(share.getMyShareCode());
    // The new account's own token is sent, although the clock has not moved since the first
    // account's token was cached.
    EXPECT_EQ(lastBearer(), "Bearer id-u2-0");
}

TEST_F(CalendarShareServiceTest, AFailedCallLeavesTheCachesAsTheyWere) {
    signUp();
    testing::await(share.getMyShareCode());
    const CalendarShareOverview shown{"LP-AAAA-BBBB-CCCC", {{"o1", "One", ""}}, {}, {}};
    share.updateOverviewCache(shown);
    // From here every request is dropped, so both calls below fail at the transport.
    server.setHandler([](const FakeHttpServer::Request&) { return Reply::drop(); });
    EXPECT_THROW(testing::await(share.listFollowing()), CloudError);
    EXPECT_THROW(testing::await(share.listIncomingRequests()), CloudError);
    // The overview stored before the failures is still the one returned.
    EXPECT_EQ(share.cachedOverview(), shown);
}

}  // namespace
}  // namespace lumaplan
