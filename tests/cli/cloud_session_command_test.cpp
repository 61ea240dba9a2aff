// `lumaplan-cli cloud status|signin-guest|signout`, run as a user would, in a home of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Every cloud setting these tests hand to the tool; run() gives each one a value, copied from this
// process or empty.
const char* const kCloudVariables[] = {"FIREBASE_AUTH_EMULATOR_HOST", "FIRESTORE_EMULATOR_HOST",
                                       "LUMAPLAN_FUNCTIONS_EMULATOR_HOST", "LUMAPLAN_PROJECT_ID",
                                       "LUMAPLAN_API_KEY"};

class CloudSessionCommandTest : public ::testing::Test {
protected:
    // Only the home folder is made here; the XDG folders under it are left for the tool to create.
    void SetUp() override { fs::create_directories(m_dir.path() / "home"); }

    // Runs the tool; `cloud` gives the cloud variables of this process (the emulators), otherwise
    // none is set. No session bus: the session goes to the owner-only file.
    test::CliResult run(const std::vector<std::string>& arguments, bool cloud) {
        const fs::path home = m_dir.path() / "home";
        std::map<std::string, std::string> env = {{"HOME", home.string()},
                                                  {"XDG_DATA_HOME", (home / ".local/share").string()},
                                                  {"XDG_CONFIG_HOME", (home / ".config").string()},
                                                  {"DBUS_SESSION_BUS_ADDRESS", ""},
                                                  {"QT_QPA_PLATFORM", "offscreen"}};
        for (const char* name : kCloudVariables) {
            const char* value = std::getenv(name);
            // If a run has no cloud, or this process lacks the variable, the name still goes into
            // the map, with an empty value.
            env[name] = cloud && value ? value : "";
        }
        return test::runProgram(LUMAPLAN_CLI, arguments, m_dir.path(), env, m_dir.path());
    }

    // The status is checked but parsing goes on anyway. With exceptions off, output that is not
    // JSON becomes a discarded value, so the comparison that follows fails instead of the parse
    // throwing.
    static Json answer(const test::CliResult& result) {
        EXPECT_EQ(result.status, 0) << result.err;
        return Json::parse(result.out, nullptr, false);
    }

    // Matches the XDG_DATA_HOME that run() sets, plus the tool's own folder; the session file is
    // looked for here.
    fs::path sessionFiles() const { return m_dir.path() / "home/.local/share/lumaplan"; }

    testing::TempDir m_dir;
};

// The answer for no session: all four fields are present and null.
const Json kSignedOut = {{"uid", nullptr}, {"isAnonymous", nullptr}, {"email", nullptr}, {"displayName", nullptr}};

// Without emulator variables a guest sign-in still succeeds, but only locally: there is no uid,
// yet the session is marked anonymous and is kept across runs until signout.
TEST_F(CloudSessionCommandTest, WithoutACloudTheGuestIsLocal) {
    EXPECT_EQ(answer(run({"cloud", "status"}, false)), kSignedOut);

    const Json guest = answer(run({"cloud", "signin-guest"}, false));
    EXPECT_TRUE(guest["uid"].is_null());
    EXPECT_EQ(guest["isAnonymous"], true);
    // The next run finds the same session.
    EXPECT_EQ(answer(run({"cloud", "status"}, false)), guest);

    EXPECT_EQ(answer(run({"cloud", "signout"}, false)), kSignedOut);
    EXPECT_EQ(answer(run({"cloud", "status"}, false)), kSignedOut);
}

// A third word after the action is rejected with status 2.
TEST_F(CloudSessionCommandTest, AWrongActionIsAUsageError) {
    EXPECT_EQ(run({"cloud", "status", "extra"}, false).status, 2);
}

class CloudSessionCommandEmulatorTest : public CloudSessionCommandTest {
protected:
    void SetUp() override {
        // Both variables are needed. GTEST_SKIP here skips the test body, and the base SetUp runs
        // only when the emulators are there.
        if (!std::getenv("FIREBASE_AUTH_EMULATOR_HOST") || !std::getenv("LUMAPLAN_PROJECT_ID"))
            GTEST_SKIP() << "emulators not running (use scripts/test-cloud.sh)";
        CloudSessionCommandTest::SetUp();
    }
};

TEST_F(CloudSessionCommandEmulatorTest, AGuestIsAnAnonymousAccountThatSurvivesTheRun) {
    EXPECT_EQ(answer(run({"cloud", "status"}, true)), kSignedOut);

    const Json guest = answer(run({"cloud", "signin-guest"}, true));
    ASSERT_TRUE(guest["uid"].is_string()) << guest.dump();
    EXPECT_FALSE(guest["uid"].get<std::string>().empty());
    EXPECT_EQ(guest["isAnonymous"], true);
    EXPECT_TRUE(guest["email"].is_null());

    // Kept where only the user can read it (no keychain here), and found by the next run.
    bool ownerOnly = false;
    // ownerOnly ends as the result for the last file named cloud-session-*. If there is no such
    // file it stays false, and the expectation below fails.
    for (const auto& entry : fs::directory_iterator(sessionFiles()))
        if (entry.path().filename().string().rfind("cloud-session-", 0) == 0)
            ownerOnly = (entry.status().permissions() & (fs::perms::group_all | fs::perms::others_all)) ==
                        fs::perms::none;
    EXPECT_TRUE(ownerOnly);
    EXPECT_EQ(answer(run({"cloud", "status"}, true)), guest);

    // A second guest sign-in keeps the anonymous account.
    EXPECT_EQ(answer(run({"cloud", "signin-guest"}, true))["uid"], guest["uid"]);

    EXPECT_EQ(answer(run({"cloud", "signout"}, true)), kSignedOut);
    EXPECT_EQ(answer(run({"cloud", "status"}, true)), kSignedOut);
}

}  // namespace
}  // namespace lumaplan
