/*
 * Runs AuthSession on its own against the auth emulator, skipping each test when no emulator
 * configuration is found. The tests cover an anonymous account through sign-up, profile update,
 * reload and deletion, with a second run restored from the same secrets losing its session
 * afterwards. Custom-token sign-in is checked for success and for a refused token, token refresh
 * is driven by the stack's fake clock rather than wall time, and a Google credential is linked to
 * one guest and refused for another.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "cloud/auth_session.h"
#include "cloud/cloud_error.h"
#include "cloud_test_support.h"

namespace lumaplan {
namespace {

using testing::CloudStack;
using testing::EmulatorAdmin;

using testing::customToken;

// The id token is the plain JSON text of the claims, neither encoded nor signed; the last two
// credential fields are left empty.
AuthCredential googleCredential(const std::string& sub, const std::string& email) {
    const nlohmann::json token = {
        {"sub", sub}, {"email", email}, {"email_verified", true}, {"name", "Ann Lee"}};
    return AuthCredential{"google.com", token.dump(), {}, {}};
}

class AuthSessionEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto config = testing::emulatorConfig();
        if (!config)
            GTEST_SKIP() << "emulators not running (use scripts/test-cloud.sh)";
        m_config = *config;
    }
    CloudConfig m_config;
};

TEST_F(AuthSessionEmulatorTest, AnonymousAccountLivesUpdatesAndIsDeleted) {
    CloudStack stack(m_config);
    int changes = 0;
    QObject::connect(&stack.session, &AuthSession::userChanged, [&] { ++changes; });

    testing::await(stack.session.signUpAnonymously());
    ASSERT_TRUE(stack.session.currentUser());
    const std::string uid = stack.session.currentUser()->uid;
    EXPECT_FALSE(uid.empty());
    EXPECT_TRUE(stack.session.currentUser()->isAnonymous);

    // Sets the name only; std::nullopt leaves the photo as it is. The reload then proves the name
    // reached the server.
    testing::await(stack.session.updateProfile(std::string("Guest One"), std::nullopt));
    testing::await(stack.session.reload());
    EXPECT_EQ(stack.session.currentUser()->displayName, "Guest One");
    EXPECT_EQ(stack.session.currentUser()->uid, uid);

    // A second run restored from the same secrets, then the account is deleted by the first one.
    CloudStack other(m_config);
    // The second stack gets a copy of the first stack's stored secret, as if the program were
    // started again on the same machine.
    testing::await(other.secrets.write(*stack.secrets.value()));
    testing::await(other.session.restore());
    ASSERT_TRUE(other.session.currentUser());

    testing::await(stack.session.deleteUser());
    EXPECT_FALSE(stack.session.currentUser());
    EXPECT_EQ(changes, 4);  // sign-up, profile update, reload, deletion

    // The other run's refresh token is now refused: it signs out cleanly.
    try {
        // Passing true forces a refresh, so the refused refresh token is sent to the server at
        // once.
        testing::await(other.session.idToken(true));
        FAIL() << "expected AuthError";
    } catch (const AuthError& error) {
        EXPECT_EQ(error.code(), "user-token-expired");
    }
    EXPECT_FALSE(other.session.currentUser());
}

TEST_F(AuthSessionEmulatorTest, CustomTokenSignsInARealAccount) {
    CloudStack stack(m_config);
    const std::string pcUser = "pc-user-" + testing::uniqueTag();
    testing::await(stack.session.signInWithCustomToken(customToken(pcUser)));
    ASSERT_TRUE(stack.session.currentUser());
    EXPECT_EQ(stack.session.currentUser()->uid, pcUser);
    EXPECT_FALSE(stack.session.currentUser()->isAnonymous);

    try {
        // A refused token leaves the signed-in user as it was.
        testing::await(stack.session.signInWithCustomToken("not-a-token"));
        FAIL() << "expected AuthError";
    } catch (const AuthError& error) {
        EXPECT_EQ(error.code(), "invalid-custom-token");
    }
    EXPECT_EQ(stack.session.currentUser()->uid, pcUser);
}

TEST_F(AuthSessionEmulatorTest, RefreshFollowsTheClientClock) {
    CloudStack stack(m_config);
    testing::await(stack.session.signUpAnonymously());
    const auto before = stack.transport.count("POST", "securetoken");
    testing::await(stack.session.idToken());
    EXPECT_EQ(stack.transport.count("POST", "securetoken"), before);

    // A one-hour token advanced by 56 minutes has 4 left, under the 5-minute margin, so the next
    // idToken refreshes once; the new expiry then lies over 55 minutes ahead of the advanced
    // clock.
    stack.clock.advanceMilliseconds(56 * 60 * 1000);
    const QString token = testing::await(stack.session.idToken());
    EXPECT_FALSE(token.isEmpty());
    EXPECT_EQ(stack.transport.count("POST", "securetoken"), before + 1);
    EXPECT_GT(stack.session.idTokenExpiresAt(), stack.clock.nowMicroseconds() + 55LL * 60 * 1000 * 1000);
}

TEST_F(AuthSessionEmulatorTest, GoogleIdentityLinksToTheGuestAndIsNotLinkedTwice) {
    CloudStack guest(m_config);
    testing::await(guest.session.signUpAnonymously());
    const std::string uid = guest.session.currentUser()->uid;
    const std::string sub = "g-" + testing::uniqueTag();
    const std::string email = sub + "@example.com";

    // Linking keeps the guest's uid and turns the account into a Google one with the given email.
    testing::await(guest.session.linkWithCredential(googleCredential(sub, email)));
    const auto& user = *guest.session.currentUser();
    EXPECT_EQ(user.uid, uid);
    EXPECT_FALSE(user.isAnonymous);
    EXPECT_TRUE(user.hasProvider("google.com"));
    EXPECT_EQ(user.email, email);

    CloudStack second(m_config);
    testing::await(second.session.signUpAnonymously());
    const std::string secondUid = second.session.currentUser()->uid;
    try {
        testing::await(second.session.linkWithCredential(googleCredential(sub, email)));
        FAIL() << "expected AuthError";
    } catch (const AuthError& error) {
        EXPECT_EQ(error.code(), "credential-already-in-use");
    }
    EXPECT_EQ(second.session.currentUser()->uid, secondUid);

    // Signing in with it reaches the linked account.
    testing::await(second.session.signInWithCredential(googleCredential(sub, email)));
    EXPECT_EQ(second.session.currentUser()->uid, uid);
}

}  // namespace
}  // namespace lumaplan
