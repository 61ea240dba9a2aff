/*
 * Checks AuthService, which signs in on top of an AuthSession, a UserProfileService and a Google
 * chooser, replaced here by FakeGoogleSignIn whose calls are counted. Emulator tests skip unless
 * emulators are configured; they check that a guest keeps its uid when Google is linked, that a
 * Google identity already linked elsewhere switches to that account, and that an unchanged profile
 * is not written again. Offline tests use an empty config, a closed port or a FakeHttpServer to
 * cover local guests, LocalScope naming and sign-out. The deletion fixture scripts the server so
 * the first delete is refused as too old, so renewal and retry can be watched.
 */
#include "cloud/auth_service.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "cloud/cloud_error.h"
#include "cloud/session_account_source.h"
#include "cloud/user_profile_service.h"
#include "cloud_test_support.h"
#include "fake_google_sign_in.h"
#include "fake_http_server.h"

namespace lumaplan {
namespace {

using testing::CloudStack;
using testing::EmulatorAdmin;
using testing::FakeGoogleSignIn;
using testing::FakeHttpServer;
using Reply = FakeHttpServer::Reply;

// One client with its sign-in services.
struct AuthStack : CloudStack {
    // service is declared after google and profiles, so both are constructed before service is
    // given them; reordering the fields would hand it objects not yet built.
    explicit AuthStack(CloudConfig config)
        : CloudStack(std::move(config)), profiles(documents), service(session, profiles, google) {}

    // accounts:update requests that set the display name or the photo.
    int profileUpdates(const char* field) const {
        // Counts the requests the transport recorded whose URL names accounts:update and whose
        // body contains the given field; tests read it before and after a sign-in to prove no new
        // write was made.
        int n = 0;
        for (const auto& request : transport.sent)
            if (request.url.toString().contains("accounts:update") && request.body.contains(field))
                ++n;
        return n;
    }

    FakeGoogleSignIn google;
    UserProfileService profiles;
    AuthService service;
};

// The values of a stored document's fields, in the store's wire form.
std::vector<std::string> providersOf(const nlohmann::json& document) {
    std::vector<std::string> providers;
    for (const auto& value : document["fields"]["providers"]["arrayValue"].value("values", nlohmann::json::array()))
        providers.push_back(value["stringValue"]);
    return providers;
}

using testing::customToken;

class AuthServiceEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Absent when no emulator configuration is found; the test is then skipped rather than
        // failed.
        const auto config = testing::emulatorConfig();
        if (!config)
            GTEST_SKIP() << "emulators not running (use scripts/test-cloud.sh)";
        m_config = *config;
    }
    CloudConfig m_config;
};

TEST_F(AuthServiceEmulatorTest, GuestThenGoogleKeepsTheUidAndWritesTheProfile) {
    AuthStack stack(m_config);
    testing::await(stack.service.signInAnonymously());
    const std::string guestUid = stack.session.currentUser()->uid;
    ASSERT_TRUE(stack.session.currentUser()->isAnonymous);

    const std::string sub = "g-" + testing::uniqueTag();
    // The name and the photo address carry spaces on both sides, so the checks below prove they
    // are trimmed before they are stored on the user and in the profile document.
    stack.google.account = FakeGoogleSignIn::emulatorAccount(sub, "  Ann Lee ", " https://example.com/ann.png ");
    const UserCredential result = testing::await(stack.service.signInWithGoogle());
    ASSERT_TRUE(result.user);
    EXPECT_EQ(result.user->uid, guestUid);

    const auto& user = *stack.session.currentUser();
    EXPECT_EQ(user.uid, guestUid);
    EXPECT_FALSE(user.isAnonymous);
    EXPECT_TRUE(user.hasProvider("google.com"));
    EXPECT_EQ(user.displayName, "Ann Lee");
    EXPECT_EQ(user.photoURL, "https://example.com/ann.png");

    // Reads the stored profile straight from the emulator, bypassing the client, so the checks see
    // what was really written under the guest's uid.
    const auto profile = EmulatorAdmin(m_config).document("users/" + guestUid);
    ASSERT_TRUE(profile.is_object());
    EXPECT_EQ(profile["fields"]["uid"]["stringValue"], guestUid);
    EXPECT_EQ(profile["fields"]["email"]["stringValue"], sub + "@example.com");
    EXPECT_EQ(profile["fields"]["displayName"]["stringValue"], "Ann Lee");
    EXPECT_EQ(profile["fields"]["photoURL"]["stringValue"], "https://example.com/ann.png");
    EXPECT_EQ(providersOf(profile), std::vector<std::string>{"google.com"});
    EXPECT_TRUE(profile["fields"]["updatedAt"].contains("timestampValue"));

    // Signing in again with the same name and picture (after trimming) rewrites neither.
    testing::await(stack.service.signOut());
    EXPECT_FALSE(stack.session.currentUser());
    // Counts of profile writes so far; the same name and picture, padded differently, must add
    // none.
    const int names = stack.profileUpdates("displayName");
    const int photos = stack.profileUpdates("photoUrl");
    stack.google.account = FakeGoogleSignIn::emulatorAccount(sub, "Ann Lee  ", "https://example.com/ann.png");
    testing::await(stack.service.signInWithGoogle());
    EXPECT_EQ(stack.session.currentUser()->uid, guestUid);
    EXPECT_EQ(stack.profileUpdates("displayName"), names);
    EXPECT_EQ(stack.profileUpdates("photoUrl"), photos);
}

TEST_F(AuthServiceEmulatorTest, AGoogleIdentityLinkedElsewhereSignsInToThatAccount) {
    const std::string sub = "g-" + testing::uniqueTag();
    AuthStack first(m_config);
    testing::await(first.service.signInAnonymously());
    first.google.account = FakeGoogleSignIn::emulatorAccount(sub, "Ann");
    testing::await(first.service.signInWithGoogle());
    const std::string accountUid = first.session.currentUser()->uid;

    AuthStack second(m_config);
    testing::await(second.service.signInAnonymously());
    const std::string guestUid = second.session.currentUser()->uid;
    // The second client presents the identity the first client already linked to its account.
    second.google.account = first.google.account;
    const UserCredential result = testing::await(second.service.signInWithGoogle());
    ASSERT_TRUE(result.user);
    EXPECT_EQ(result.user->uid, accountUid);
    EXPECT_EQ(second.session.currentUser()->uid, accountUid);
    EXPECT_FALSE(second.session.currentUser()->isAnonymous);
    EXPECT_NE(guestUid, accountUid);
    // The link was tried first and refused.
    EXPECT_EQ(second.transport.count("POST", "accounts:signInWithIdp"), 2);
}

TEST_F(AuthServiceEmulatorTest, GuestSignInSignsARealAccountOutFirst) {
    AuthStack stack(m_config);
    const std::string uid = "pc-" + testing::uniqueTag();
    testing::await(stack.session.signInWithCustomToken(customToken(uid)));
    ASSERT_FALSE(stack.session.currentUser()->isAnonymous);

    // Records the user after every change signal, so the order of the sign-out and the new sign-in
    // can be checked.
    std::vector<std::optional<AuthUser>> seen;
    QObject::connect(&stack.session, &AuthSession::userChanged,
                     [&] { seen.push_back(stack.session.currentUser()); });
    testing::await(stack.service.signInAnonymously());
    // Exactly two changes: the real account signed out first, then the new anonymous account.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0]);  // signed out first
    ASSERT_TRUE(seen[1]);
    EXPECT_TRUE(seen[1]->isAnonymous);
    // The emulator answered, so the new guest is a cloud anonymous account and not a local guest.
    EXPECT_FALSE(seen[1]->isLocalGuest);
    EXPECT_NE(seen[1]->uid, uid);
}

TEST_F(AuthServiceEmulatorTest, ACancelledChooserLeavesTheGuestAsItWas) {
    AuthStack stack(m_config);
    testing::await(stack.service.signInAnonymously());
    const auto before = stack.session.currentUser();
    // With no account set on the fake chooser, the Google sign-in ends in a LumaplanError carrying
    // the cancellation text checked below.
    try {
        testing::await(stack.service.signInWithGoogle());
        FAIL() << "expected LumaplanError";
    } catch (const LumaplanError& error) {
        EXPECT_STREQ(error.what(), "로그인이 취소되었습니다.");
    }
    // The guest is unchanged, and the chooser was opened exactly once.
    EXPECT_EQ(stack.session.currentUser(), before);
    EXPECT_EQ(stack.google.signInCalls, 1);
}

TEST(AuthServiceOffline, AGuestWithoutACloudIsALocalGuest) {
    // Nothing configured.
    CloudStack unconfigured{CloudConfig{}};
    FakeGoogleSignIn google;
    UserProfileService profiles(unconfigured.documents);
    AuthService service(unconfigured.session, profiles, google);
    const UserCredential credential = testing::await(service.signInAnonymously());
    ASSERT_TRUE(credential.user);
    EXPECT_TRUE(credential.user->isLocalGuest);
    EXPECT_TRUE(unconfigured.transport.sent.empty());
    // Google sign-in is refused as operation-not-allowed before the chooser is opened, which is
    // why signInCalls stays 0.
    try {
        testing::await(service.signInWithGoogle());
        FAIL() << "expected AuthError";
    } catch (const AuthError& error) {
        EXPECT_EQ(error.code(), "operation-not-allowed");
    }
    EXPECT_EQ(google.signInCalls, 0);

    // Configured, but nothing answers.
    CloudStack unreachable{testing::localConfig(testing::closedHostPort())};
    UserProfileService otherProfiles(unreachable.documents);
    AuthService other(unreachable.session, otherProfiles, google);
    testing::await(other.signInAnonymously());
    ASSERT_TRUE(unreachable.session.currentUser());
    EXPECT_TRUE(unreachable.session.currentUser()->isLocalGuest);
    EXPECT_EQ(unreachable.transport.count("POST", "accounts:signUp"), 1);
}

TEST(AuthServiceOffline, TheLocalScopeFollowsTheSession) {
    FakeHttpServer server;
    CloudStack stack{testing::localConfig(server.hostPort())};
    FakeGoogleSignIn google;
    UserProfileService profiles(stack.documents);
    AuthService service(stack.session, profiles, google);
    // LocalScope takes its account source globally; it is cleared at the end so no later test
    // reads a session that no longer exists.
    LocalScope::setAccountSource(accountSourceOf(stack.session));

    // With no user at all, the weekly box takes the guest name.
    EXPECT_EQ(LocalScope::weeklyMainBox(), "weekly_todos_main__guest");  // nobody
    server.enqueue(Reply::drop());  // the cloud cannot be reached: a local guest
    testing::await(service.signInAnonymously());
    ASSERT_TRUE(stack.session.currentUser()->isLocalGuest);
    EXPECT_EQ(LocalScope::weeklyMainBox(), "weekly_todos_main__guest");
    // A local guest shares the weekly box name with other guests but has its own UI preference
    // key, ending in __local.
    EXPECT_EQ(LocalScope::uiPrefsKey(), "ui_prefs__local");

    // A real account restored from an earlier run.
    testing::await(stack.secrets.write(
        R"({"version":1,"refreshToken":"r1","user":{"uid":"Ab9","isAnonymous":false,"providers":["google.com"]}})"));
    testing::await(stack.session.restore());
    EXPECT_EQ(LocalScope::weeklyMainBox(), "weekly_todos_main__Ab9");
    EXPECT_EQ(LocalScope::uiPrefsKey(), "ui_prefs__Ab9");

    // An anonymous account of the cloud is a guest too.
    testing::await(stack.secrets.write(R"({"version":1,"refreshToken":"r1","user":{"uid":"anon1","isAnonymous":true}})"));
    testing::await(stack.session.restore());
    EXPECT_EQ(LocalScope::weeklyMainBox(), "weekly_todos_main__guest");

    testing::await(service.signOut());
    EXPECT_EQ(LocalScope::weeklyMainBox(), "weekly_todos_main__guest");
    LocalScope::setAccountSource({});
}

// Unlike the unreachable case, a server that answers with a refusal gives an error and no local
// guest is made.
TEST(AuthServiceOffline, AGuestRefusedByAWorkingServerIsNotALocalGuest) {
    FakeHttpServer server;
    CloudStack stack{testing::localConfig(server.hostPort())};
    FakeGoogleSignIn google;
    UserProfileService profiles(stack.documents);
    AuthService service(stack.session, profiles, google);
    server.enqueue(Reply::json(400, R"({"error":{"code":400,"message":"OPERATION_NOT_ALLOWED"}})"));
    try {
        testing::await(service.signInAnonymously());
        FAIL() << "expected AuthError";
    } catch (const AuthError& error) {
        EXPECT_EQ(error.code(), "operation-not-allowed");
    }
    EXPECT_FALSE(stack.session.currentUser());
}

TEST(AuthServiceOffline, SignOutIgnoresTheChoosersFailures) {
    CloudStack stack{CloudConfig{}};
    FakeGoogleSignIn google;
    // The fake chooser's sign-out fails; the session is still signed out, and both the chooser's
    // sign-out and its disconnect are called once.
    google.failSignOut = true;
    UserProfileService profiles(stack.documents);
    AuthService service(stack.session, profiles, google);
    testing::await(service.signInAnonymously());
    testing::await(service.signOut());
    EXPECT_FALSE(stack.session.currentUser());
    EXPECT_EQ(google.signOutCalls, 1);
    EXPECT_EQ(google.disconnectCalls, 1);
}

// Account deletion whose sign-in is too old: the server's answers are scripted, since the emulator
// never asks for a recent sign-in.
class AuthServiceDeletionTest : public ::testing::Test {
protected:
    // Builds a token with an {"alg":"none"} header, the claims as its body and an empty signature
    // after the last dot, each part base64url without padding.
    static QByteArray jwt(const nlohmann::json& claims) {
        const auto encode = [](const QByteArray& bytes) {
            return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        };
        return encode(R"({"alg":"none"})") + "." + encode(QByteArray::fromStdString(claims.dump())) + ".";
    }

    void SetUp() override {
        // Answers by substring of the request target, in this order: Google sign-in, account
        // lookup, deletion, document commit; anything else gets a 404 so an unplanned request
        // fails the test.
        server.setHandler([this](const FakeHttpServer::Request& request) {
            const QByteArray target = request.target;
            if (target.contains("accounts:signInWithIdp")) {
                // The token names user u1 signed in through google.com, the identity the lookup
                // answer below repeats.
                const auto token = jwt({{"user_id", "u1"}, {"firebase", {{"sign_in_provider", "google.com"}}}});
                return Reply::json(200, QByteArray::fromStdString(nlohmann::json{{"idToken", token.toStdString()},
                                                                                 {"refreshToken", "r1"},
                                                                                 {"expiresIn", "3600"},
                                                                                 {"localId", "u1"}}
                                                                      .dump()));
            }
            if (target.contains("accounts:lookup"))
                return Reply::json(
                    200, R"({"users":[{"localId":"u1","email":"a@example.com","displayName":"Ann",)"
                         R"("providerUserInfo":[{"providerId":"google.com"}]}]})");
            if (target.contains("accounts:delete")) {
                // Only the first deletion is refused as too old a sign-in; later ones succeed, and
                // deletes counts them all.
                if (++deletes == 1)
                    return Reply::json(400, R"({"error":{"code":400,"message":"CREDENTIAL_TOO_OLD_LOGIN_AGAIN"}})");
                return Reply::json(200, "{}");
            }
            if (target.contains(":commit"))
                return Reply::json(200, R"({"writeResults":[{}]})");
            return Reply::json(404, R"({"error":{"code":404,"message":"unexpected"}})");
        });
        stack.google.account = GoogleAccount{"google-id-token", "", "a@example.com", "Ann", ""};
        // This sign-in is the first signInCalls the deletion tests count.
        testing::await(stack.service.signInWithGoogle());
        ASSERT_EQ(stack.session.currentUser()->uid, "u1");
    }

    // server is declared before stack because stack's initializer reads server.hostPort().
    FakeHttpServer server;
    AuthStack stack{testing::localConfig(server.hostPort())};
    int deletes = 0;
};

TEST_F(AuthServiceDeletionTest, AnOldGoogleSignInIsRenewedSilentlyOnceAndTheDeletionRetried) {
    // With a silent account set, renewal needs no chooser: one silent call, no new sign-in, then
    // the retried delete succeeds.
    stack.google.silentAccount = stack.google.account;
    testing::await(stack.service.deleteAccount());
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(stack.google.silentCalls, 1);
    EXPECT_EQ(stack.google.signInCalls, 1);  // only the sign-in itself
    EXPECT_FALSE(stack.session.currentUser());
}

TEST_F(AuthServiceDeletionTest, WithoutASilentAccountTheChooserOpens) {
    // No silent account is set, so the single silent try gives nothing and the chooser opens,
    // bringing signInCalls to 2 with the one from SetUp.
    testing::await(stack.service.deleteAccount());
    EXPECT_EQ(deletes, 2);
    EXPECT_EQ(stack.google.silentCalls, 1);
    EXPECT_EQ(stack.google.signInCalls, 2);
    EXPECT_FALSE(stack.session.currentUser());
}

TEST_F(AuthServiceDeletionTest, ACancelledRenewalKeepsTheAccount) {
    // The chooser now cancels, so the renewal fails and the deletion is not retried: deletes stays
    // 1 and u1 stays signed in.
    stack.google.account.reset();
    try {
        testing::await(stack.service.deleteAccount());
        FAIL() << "expected AuthError";
    } catch (const AuthError& error) {
        EXPECT_EQ(error.code(), "user-cancelled");
        EXPECT_STREQ(error.what(), "Reauthentication was cancelled.");
    }
    EXPECT_EQ(deletes, 1);
    ASSERT_TRUE(stack.session.currentUser());
    EXPECT_EQ(stack.session.currentUser()->uid, "u1");
}

}  // namespace
}  // namespace lumaplan
