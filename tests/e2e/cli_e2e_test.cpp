// lumaplan-cli as two computers would run it: each its own home folder, linked with keys from the
// operator CLI, syncing through the emulators.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace lumaplan::e2e {
namespace {

class CliComputer {
public:
    CliComputer(const CloudConfig& emulators) : m_emulators(emulators) {}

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
    Json json(const std::vector<std::string>& arguments) {
        const auto result = run(arguments);
        if (result.status != 0)
            throw std::runtime_error("lumaplan-cli failed: " + result.err);
        return Json::parse(result.out);
    }

private:
    CloudConfig m_emulators;
    testing::TempDir m_home;
    testing::TempDir m_scratch;
};

class CliE2eTest : public E2eTest {};

TEST_F(CliE2eTest, TwoComputersLinkSyncAndUnlinkHeadless) {
    CliComputer a(m_emulators);
    CliComputer b(m_emulators);
    const std::string uid = m_operator->addUser();

    EXPECT_NE(a.run({"sync"}).status, 0) << "nothing is linked yet";
    const auto wrong = a.run({"link", "0000-0000-0000-0000"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("NOT_FOUND"), std::string::npos) << wrong.err;

    const Json linked = a.json({"link", m_operator->issueLinkKey(uid), "--nickname", "desk"});
    EXPECT_EQ(linked["linked"]["uid"], uid);
    EXPECT_EQ(linked["synced"], true);
    // Without --account the data commands work on the linked account, as the planner does.
    a.json({"memo", "add", "2026-05-01", "from A"});
    a.json({"todo", "weekly", "add", "Swim", "--days", "2"});
    EXPECT_EQ(a.json({"sync"})["synced"], true);
    EXPECT_TRUE(a.json({"--account", "guest", "todo", "weekly", "list"}).empty());

    EXPECT_EQ(b.json({"link", m_operator->issueLinkKey(uid)})["linked"]["uid"], uid);
    const Json memos = b.json({"memo", "list"});
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(memos[0]["text"], "from A");
    const Json todos = b.json({"--account", uid, "todo", "weekly", "list"});
    ASSERT_EQ(todos.size(), 1u);
    EXPECT_EQ(todos[0]["title"], "Swim");

    const std::string deviceB = b.json({"unlink"})["unlinked"]["uid"].get<std::string>();
    EXPECT_EQ(deviceB, uid);
    EXPECT_NE(b.run({"sync"}).status, 0) << "an unlinked computer no longer syncs";

    // A reset on A reaches the cloud; A's local copy is empty too.
    // --account naming the signed-in account is the same scope, and the same reset.
    EXPECT_EQ(a.json({"--account", uid, "reset"})["cloud"], true);
    EXPECT_EQ(m_operator->count("users/" + uid + "/memos"), 0);
    EXPECT_TRUE(a.json({"memo", "list"}).empty());
}

TEST_F(CliE2eTest, CloudWatchExitsWhenTheComputerIsRevoked) {
    CliComputer a(m_emulators);
    const std::string uid = m_operator->addUser();
    a.json({"link", m_operator->issueLinkKey(uid)});
    const Json devices = m_operator->cli({"devices", "list", "--uid", uid});
    ASSERT_EQ(devices["devices"].size(), 1u);
    // Revoked before the watch starts: its first device check signs it out and it exits.
    const auto device = devices["devices"][0];
    const std::string id =
        device.contains("deviceId") ? device["deviceId"].get<std::string>() : device["id"].get<std::string>();
    m_operator->remove("users/" + uid + "/devices/" + id);
    const auto watch = a.run({"cloud", "watch", "--seconds", "60"});
    EXPECT_EQ(watch.status, 0) << watch.err;
    EXPECT_NE(watch.out.find("\"signedOut\""), std::string::npos) << watch.out;
    EXPECT_NE(a.run({"sync"}).status, 0);
}

}  // namespace
}  // namespace lumaplan::e2e
