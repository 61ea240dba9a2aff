/*
 * Runs the callable client against the Functions emulator. SetUp skips the tests unless the
 * emulators are configured with a functions host, then builds the stack and a client on its
 * session. failureOf runs one call and returns the error text, or the marker "no failure" when the
 * call returns. Tests compare these texts against the exact refusals the functions produce.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "cloud/cloud_error.h"
#include "cloud/cloud_functions.h"
#include "cloud_test_support.h"

namespace lumaplan {
namespace {

using testing::CloudStack;

using testing::customToken;

// The callable envelope against the Functions emulator and our own functions.
class CloudFunctionsEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto config = testing::emulatorConfig();
        if (!config || config->functionsEmulatorHost.isEmpty())
            GTEST_SKIP() << "emulators not running (use scripts/test-cloud.sh)";
        m_stack = std::make_unique<CloudStack>(*config);
        m_functions = std::make_unique<CloudFunctions>(m_stack->transport, m_stack->session);
    }

    std::string failureOf(const char* name, nlohmann::json payload) {
        try {
            testing::await(m_functions->call(name, std::move(payload)));
        } catch (const CloudError& error) {
            return error.what();
        }
        return "no failure";
    }

    std::unique_ptr<CloudStack> m_stack;
    std::unique_ptr<CloudFunctions> m_functions;
};

TEST_F(CloudFunctionsEmulatorTest, RefusalsKeepTheFunctionsStatusAndMessage) {
    // Without a sign-up there is no bearer token, so the function refuses.
    EXPECT_EQ(failureOf("issuePcLinkKey", nlohmann::json::object()),
              "UNAUTHENTICATED: Sign-in required. (HTTP 401)");
    testing::await(m_stack->session.signUpAnonymously());
    // An anonymous account is signed in but still refused.
    EXPECT_EQ(failureOf("issuePcLinkKey", nlohmann::json::object()),
              "PERMISSION_DENIED: Guest accounts cannot link a PC. (HTTP 403)");
    // An unknown function's answer is not the callable envelope, so only the start of the text is
    // fixed.
    EXPECT_EQ(failureOf("noSuchFunction", nlohmann::json::object()).rfind("Invalid response (404): ", 0), 0u);
}

TEST_F(CloudFunctionsEmulatorTest, ASignedInAccountGetsTheResult) {
    // uniqueTag gives each run its own account.
    testing::await(m_stack->session.signInWithCustomToken(customToken("fn-" + testing::uniqueTag())));
    const auto result = testing::await(m_functions->call("issuePcLinkKey", nlohmann::json::object()));
    ASSERT_TRUE(result.is_object());
    std::string key = result.value("key", std::string());
    // Hyphens are dropped before counting, so the key must have 16 other characters whatever its
    // grouping.
    std::erase(key, '-');
    EXPECT_EQ(key.size(), 16u) << result.dump();
    EXPECT_TRUE(result.contains("expiresAt"));
    // The stack's transport records each request, so the last one is the call just made.
    const auto& sent = m_stack->transport.sent.back();
    EXPECT_TRUE(sent.url.toString().endsWith("/demo-lumaplan/us-central1/issuePcLinkKey"));
}

}  // namespace
}  // namespace lumaplan
