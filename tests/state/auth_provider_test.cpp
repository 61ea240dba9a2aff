/*
 * Tests AuthProvider over a real AuthService, which is built from a CloudStack, a fake Google
 * sign-in and a profile service. The cases cover a disabled provider with no service, a provider
 * that mirrors the session's user and emits changed, and an account deletion that fails against a
 * cloud it cannot reach.
 */
#include "state/auth_provider.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "cloud/cloud_error.h"
#include "cloud/cloud_test_support.h"
#include "cloud/fake_google_sign_in.h"
#include "cloud/user_profile_service.h"
#include "core/lumaplan_error.h"

namespace lumaplan {
namespace {

using testing::CloudStack;
using testing::FakeGoogleSignIn;

// The sign-in services over a session; `config` decides whether a cloud is there.
struct Services {
    // Members are built in declaration order, not initializer order. So google exists before auth
    // takes a reference to it, and auth comes last because it uses the session, profiles and
    // google.
    explicit Services(CloudConfig config)
        : stack(std::move(config)), profiles(stack.documents), auth(stack.session, profiles, google) {}

    CloudStack stack;
    FakeGoogleSignIn google;
    UserProfileService profiles;
    AuthService auth;
};

TEST(AuthProviderTest, ADisabledProviderHoldsNoUserAndRefusesToAct) {
    AuthProvider provider(false);
    EXPECT_FALSE(provider.enabled());
    EXPECT_FALSE(provider.user());
    EXPECT_EQ(provider.authService(), nullptr);
    // Both signOut and deleteAccount must throw the same LumaplanError; a call that returns
    // instead records a failure.
    for (int i = 0; i < 2; ++i) {
        try {
            if (i == 0)
                testing::await(provider.signOut());
            else
                testing::await(provider.deleteAccount());
            ADD_FAILURE() << "expected LumaplanError";
        } catch (const LumaplanError& error) {
            EXPECT_STREQ(error.what(), "Auth is disabled on this platform.");
        }
    }
}

TEST(AuthProviderTest, MirrorsTheSessionsUserAndTellsItsListeners) {
    Services services{CloudConfig{}};  // no cloud: a guest is a local guest
    AuthProvider provider(true, &services.auth);
    std::vector<std::optional<AuthUser>> seen;
    QObject::connect(&provider, &AuthProvider::changed, [&] { seen.push_back(provider.user()); });

    // The sign-in goes through the service, not the provider, and still reaches the provider's
    // listeners exactly once.
    testing::await(services.auth.signInAnonymously());
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_TRUE(seen[0]);
    EXPECT_TRUE(seen[0]->isLocalGuest);

    testing::await(provider.signOut());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1]);
    EXPECT_FALSE(provider.user());
    // Signing out through the provider also signs out of the fake Google sign-in once.
    EXPECT_EQ(services.google.signOutCalls, 1);
}

TEST(AuthProviderTest, DeletionTellsListenersBeforeAndAfterAndPassesAFailureOn) {
    // Pointing the config at a closed port makes every cloud request fail to connect.
    Services services{testing::localConfig(testing::closedHostPort())};
    // An account of an earlier run, whose cloud cannot be reached now.
    testing::await(services.stack.secrets.write(
        R"({"version":1,"refreshToken":"r1","user":{"uid":"u1","isAnonymous":false}})"));
    // Restoring from the stored secret signs in user u1 without any request to the cloud.
    testing::await(services.stack.session.restore());
    AuthProvider provider(true, &services.auth);
    ASSERT_TRUE(provider.user());

    int changes = 0;
    QObject::connect(&provider, &AuthProvider::changed, [&] { ++changes; });
    EXPECT_THROW(testing::await(provider.deleteAccount()), CloudError);
    // The failed deletion still emits changed twice, once before and once after, and the
    // CloudError reaches the caller.
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(provider.user());  // still signed in: nothing was deleted
    EXPECT_EQ(provider.user()->uid, "u1");
}

}  // namespace
}  // namespace lumaplan
