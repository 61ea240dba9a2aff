/*
 * Tests AuthSession against a FakeHttpServer that answers from a queue, with a FakeClock fixed at
 * the start of 2030, so expiry times depend only on the test. The tests cover the five-minute
 * refresh margin, sign-out after a refused refresh token, keeping the session when the server
 * cannot be reached, restoring without a network, turning broken answers into CloudError, one
 * renewal and retry after the server refuses a token, local guests that need no server, and the
 * mapping of server codes to client codes.
 */
#include "cloud/auth_session.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "cloud/cloud_error.h"
#include "cloud/memory_secret_store.h"
#include "cloud_test_support.h"
#include "fake_http_server.h"

namespace lumaplan {
namespace {

using testing::FakeHttpServer;
using Reply = FakeHttpServer::Reply;

QByteArray unsignedJwt(const nlohmann::json& claims) {
    return QByteArray(R"({"alg":"none"})")
               .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
           "." +
           QByteArray::fromStdString(claims.dump())
               .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
           ".";
}

// A sign-up answer for user uid whose token is valid for 3600 seconds, the hour the clock
// arithmetic in the tests counts from.
QByteArray anonymousSignUp(const std::string& uid, const std::string& refresh) {
    const auto token = unsignedJwt({{"user_id", uid}, {"firebase", {{"sign_in_provider", "anonymous"}}}});
    return QByteArray::fromStdString(nlohmann::json{
        {"idToken", token.toStdString()},
        {"refreshToken", refresh},
        {"expiresIn", "3600"},
        {"localId", uid}}.dump());
}

// The refresh answer uses snake_case fields and always returns the refresh token "r2", so a test
// can check that the renewed token was stored.
QByteArray refreshAnswer(const std::string& uid, const std::string& idToken) {
    return QByteArray::fromStdString(nlohmann::json{
        {"id_token", idToken},
        {"access_token", idToken},
        {"refresh_token", "r2"},
        {"expires_in", "3600"},
        {"user_id", uid}}.dump());
}

class AuthSessionTest : public ::testing::Test {
protected:
    FakeHttpServer server;
    // The timeout bounds the hung reply, which must end as DEADLINE_EXCEEDED rather than block the
    // test.
    HttpTransport transport{std::chrono::milliseconds(1500)};
    MemorySecretStore secrets;
    FakeClock clock{DateTime::utc(2030, 1, 1)};
    // Declared last, so the server, transport, secrets and clock it takes already exist.
    AuthSession session{testing::localConfig(server.hostPort()), transport, secrets, clock};
};

TEST_F(AuthSessionTest, IdTokenIsRefreshedFiveMinutesBeforeExpiryByTheClientClock) {
    server.enqueue(Reply::json(200, anonymousSignUp("u1", "r1")));
    testing::await(session.signUpAnonymously());
    ASSERT_EQ(server.requests().size(), 1);

    // Example: the token lasts 60 minutes; after 54, 6 are left, more than the 5-minute margin, so
    // no request is sent.
    clock.advanceMilliseconds(54 * 60 * 1000);  // 6 minutes left: the token is used as it is
    const QString first = testing::await(session.idToken());
    EXPECT_EQ(server.requests().size(), 1);

    clock.advanceMilliseconds(2 * 60 * 1000);  // 4 minutes left: renewed first
    server.enqueue(Reply::json(200, refreshAnswer("u1", "fresh")));
    EXPECT_EQ(testing::await(session.idToken()), QStringLiteral("fresh"));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[1].target.startsWith("/securetoken.googleapis.com/v1/token"));
    // The stored refresh token r1 is sent form-encoded to the token endpoint.
    EXPECT_EQ(server.requests()[1].body, "grant_type=refresh_token&refresh_token=r1");
    EXPECT_NE(first, QStringLiteral("fresh"));
    // The renewed refresh token is what a restart will use.
    EXPECT_NE(secrets.value()->find("\"r2\""), std::string::npos);
}

TEST_F(AuthSessionTest, RefusedRefreshTokenSignsOutAndForgetsTheSession) {
    server.enqueue(Reply::json(200, anonymousSignUp("u1", "r1")));
    testing::await(session.signUpAnonymously());
    int changes = 0;
    QObject::connect(&session, &AuthSession::userChanged, [&] { ++changes; });

    // A full hour makes the token expired by the client's clock, so idToken has to refresh, and
    // the server then refuses the refresh token.
    clock.advanceMilliseconds(3600 * 1000);
    server.enqueue(Reply::json(400, R"({"error":{"code":400,"message":"INVALID_REFRESH_TOKEN"}})"));
    try {
        testing::await(session.idToken());
        FAIL() << "expected AuthError";
    } catch (const AuthError& error) {
        EXPECT_EQ(error.code(), "user-token-expired");
    }
    EXPECT_FALSE(session.currentUser());
    // Exactly one change signal, for the sign-out.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(secrets.value());
}

TEST_F(AuthSessionTest, UnreachableRefreshKeepsTheSession) {
    server.enqueue(Reply::json(200, anonymousSignUp("u1", "r1")));
    testing::await(session.signUpAnonymously());
    clock.advanceMilliseconds(3600 * 1000);
    // Every request is dropped, including any repeated one, so the error cannot be rescued by a
    // retry.
    server.setHandler([](const FakeHttpServer::Request&) { return Reply::drop(); });  // also the repeat
    try {
        testing::await(session.idToken());
        FAIL() << "expected CloudError";
    } catch (const CloudError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("UNAVAILABLE: ", 0), 0u) << error.what();
    }
    // Unreachable is not refused: the user and the stored secret are both kept for a later try.
    ASSERT_TRUE(session.currentUser());
    EXPECT_EQ(session.currentUser()->uid, "u1");
    EXPECT_TRUE(secrets.value());
}

TEST_F(AuthSessionTest, SessionSurvivesARestartWithoutNetwork) {
    server.enqueue(Reply::json(200, anonymousSignUp("u1", "r1")));
    testing::await(session.signUpAnonymously());

    // A new run: another session over the same secret store, with nothing listening.
    HttpTransport offline;
    AuthSession restarted(testing::localConfig(testing::closedHostPort()), offline, secrets, clock);
    int changes = 0;
    QObject::connect(&restarted, &AuthSession::userChanged, [&] { ++changes; });
    testing::await(restarted.restore());
    ASSERT_TRUE(restarted.currentUser());
    EXPECT_EQ(restarted.currentUser()->uid, "u1");
    EXPECT_TRUE(restarted.currentUser()->isAnonymous);
    // Restoring from the stored secret alone gives one change signal and the same anonymous user,
    // with nothing listening at the closed port.
    EXPECT_EQ(changes, 1);
}

// Whatever goes wrong on the wire, the caller gets the client's text and the session stays as it was.
TEST_F(AuthSessionTest, BrokenAnswersBecomeClientTextsAndLeaveTheSessionUnchanged) {
    struct Case {
        const char* name;
        Reply reply;
        std::string expected;
    };
    const Case cases[] = {
        {"server fault with html", Reply::json(503, "<html>down</html>"),
         "Invalid response (503): <html>down</html>"},
        {"server fault with json", Reply::json(500, R"({"error":{"code":500,"message":"boom"}})"),
         "INTERNAL: boom (HTTP 500)"},
        {"success that is not json", Reply::json(200, "ok"), "Invalid response (200): ok"},
        {"no answer in time", Reply::hang(), "DEADLINE_EXCEEDED: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.reply);
        try {
            testing::await(session.signUpAnonymously());
            ADD_FAILURE() << "expected CloudError";
        } catch (const CloudError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.expected, 0), 0u) << error.what();
            // Every one of these cases, including a 200 answer that is not JSON, is reported as
            // unreachable.
            EXPECT_TRUE(error.unreachable());
        }
        EXPECT_FALSE(session.currentUser());
        EXPECT_FALSE(secrets.value());
    }
}

TEST_F(AuthSessionTest, AnExpiredIdTokenIsRefreshedOnceAndTheCallRepeated) {
    server.enqueue(Reply::json(200, anonymousSignUp("u1", "r1")));
    testing::await(session.signUpAnonymously());

    // The server no longer takes the token although the client's clock says it is valid.
    server.enqueue(Reply::json(400, R"({"error":{"code":400,"message":"TOKEN_EXPIRED"}})"));
    server.enqueue(Reply::json(200, refreshAnswer("u1", "fresh")));
    server.enqueue(Reply::json(200, R"({"localId":"u1","displayName":"Ann"})"));
    testing::await(session.updateProfile(std::string("Ann"), std::nullopt));
    EXPECT_EQ(session.currentUser()->displayName, "Ann");
    const auto& requests = server.requests();
    // Four requests: 0 the sign-up, 1 the update the server refused, 2 the refresh, 3 the repeated
    // update carrying the fresh token.
    ASSERT_EQ(requests.size(), 4);
    EXPECT_TRUE(requests[1].target.startsWith("/identitytoolkit.googleapis.com/v1/accounts:update"));
    EXPECT_TRUE(requests[2].target.startsWith("/securetoken.googleapis.com/v1/token"));
    EXPECT_EQ(nlohmann::json::parse(requests[3].body.toStdString())["idToken"], "fresh");

    // Refused again after the renewal: the caller gets the error, only one renewal is tried, and the
    // profile stays as it was.
    server.enqueue(Reply::json(400, R"({"error":{"code":400,"message":"INVALID_ID_TOKEN"}})"));
    server.enqueue(Reply::json(200, refreshAnswer("u1", "fresher")));
    server.enqueue(Reply::json(400, R"({"error":{"code":400,"message":"INVALID_ID_TOKEN"}})"));
    try {
        testing::await(session.updateProfile(std::string("Bob"), std::nullopt));
        FAIL() << "expected AuthError";
    } catch (const AuthError& error) {
        EXPECT_EQ(error.code(), "invalid-user-token");
    }
    // Three more requests: the refused update, one refresh, and the repeat also refused; no second
    // renewal is tried.
    EXPECT_EQ(server.requests().size(), 7);
    EXPECT_EQ(session.currentUser()->displayName, "Ann");
}

TEST_F(AuthSessionTest, ALocalGuestNeedsNoServerAndHasNoToken) {
    HttpTransport offline;
    AuthSession local(testing::localConfig(testing::closedHostPort()), offline, secrets, clock);
    testing::await(local.signInLocalGuest());
    ASSERT_TRUE(local.currentUser());
    EXPECT_TRUE(local.currentUser()->isLocalGuest);
    EXPECT_TRUE(local.currentUser()->isAnonymous);
    // A local guest has an empty uid and no token, and reload is refused because there is nothing
    // on a server to reload.
    EXPECT_TRUE(local.currentUser()->uid.empty());
    EXPECT_TRUE(testing::await(local.idToken()).isEmpty());
    EXPECT_THROW(testing::await(local.reload()), AuthError);

    // A new session restores the local guest from the secret store; signing it out then clears the
    // store.
    AuthSession restarted(testing::localConfig(testing::closedHostPort()), offline, secrets, clock);
    testing::await(restarted.restore());
    ASSERT_TRUE(restarted.currentUser());
    EXPECT_TRUE(restarted.currentUser()->isLocalGuest);
    testing::await(restarted.signOut());
    EXPECT_FALSE(restarted.currentUser());
    EXPECT_FALSE(secrets.value());
}

TEST(AuthSessionCodes, ServerCodesMapToClientCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", "requires-recent-login"},
        {"FEDERATED_USER_ID_ALREADY_LINKED", "credential-already-in-use"},
        {"EMAIL_EXISTS", "email-already-in-use"},
        {"INVALID_ID_TOKEN", "invalid-user-token"},
        {"TOKEN_EXPIRED", "user-token-expired"},
        {"USER_NOT_FOUND", "user-token-expired"},
        {"INVALID_CUSTOM_TOKEN : bad format", "invalid-custom-token"},
        {"CREDENTIAL_MISMATCH", "custom-token-mismatch"},
        {"INVALID_IDP_RESPONSE : audience", "invalid-credential"},
        {"TOO_MANY_ATTEMPTS_TRY_LATER", "too-many-requests"},
        {"USER_DISABLED", "user-disabled"},
        {"OPERATION_NOT_ALLOWED", "operation-not-allowed"},
    };
    // The server texts with " : detail" after the code map the same way as the bare codes, and two
    // different codes may share one client code.
    for (const auto& [server, client] : cases)
        EXPECT_EQ(AuthSession::clientCode(server), client) << server;
}

}  // namespace
}  // namespace lumaplan
