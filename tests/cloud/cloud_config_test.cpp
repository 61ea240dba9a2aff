/*
 * Tests how CloudConfig is built from a cloud.json file in a given directory and from environment
 * values supplied as a lookup function, and which service URLs it derives. environment() turns a
 * map into that lookup, so each test controls exactly which variables exist. Emulator host
 * variables switch the URLs to plain http on the given host, and a project id from the environment
 * overrides the file's.
 */
#include "cloud/cloud_config.h"

#include <gtest/gtest.h>

#include <map>

#include "support/temp_dir.h"

namespace lumaplan {
namespace {

CloudConfig::Environment environment(std::map<std::string, QString> values) {
    // The map is captured by value, so the lookup outlives the caller's map. A missing name yields
    // nullopt, which is distinct from an empty value.
    return [values](const char* name) -> std::optional<QString> {
        const auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
}

TEST(CloudConfigTest, NothingConfiguredMeansGuestOnly) {
    testing::TempDir dir;
    // An empty directory and no variables leave the config unconfigured.
    const auto config = CloudConfig::load(dir.path(), environment({}));
    EXPECT_FALSE(config.isConfigured());
    // A damaged file counts as empty.
    testing::writeText(dir / "cloud.json", "{not json");
    EXPECT_FALSE(CloudConfig::load(dir.path(), environment({})).isConfigured());
}

TEST(CloudConfigTest, FileThenEnvironment) {
    testing::TempDir dir;
    testing::writeText(dir / "cloud.json", R"({"apiKey": "file-key", "projectId": "file-project",
        "appId": "1:2:web:3", "authDomain": "p.firebaseapp.com", "googleOAuthClientId": "cid.apps",
        "googleOAuthClientSecret": "not-secret"})");
    // The file alone is enough to configure the cloud.
    const auto fromFile = CloudConfig::load(dir.path(), environment({}));
    EXPECT_TRUE(fromFile.isConfigured());
    EXPECT_EQ(fromFile.apiKey, "file-key");
    EXPECT_EQ(fromFile.googleOAuthClientId, "cid.apps");
    EXPECT_EQ(fromFile.identityToolkitUrl("signUp").toString(),
              "https://identitytoolkit.googleapis.com/v1/accounts:signUp?key=file-key");
    EXPECT_EQ(fromFile.secureTokenUrl().toString(),
              "https://securetoken.googleapis.com/v1/token?key=file-key");
    EXPECT_EQ(fromFile.firestoreDocumentsUrl(),
              "https://firestore.googleapis.com/v1/projects/file-project/databases/(default)/documents");
    EXPECT_EQ(fromFile.callableUrl("linkPcWithKey").toString(),
              "https://us-central1-file-project.cloudfunctions.net/linkPcWithKey");

    const auto config =
        CloudConfig::load(dir.path(), environment({{"LUMAPLAN_PROJECT_ID", "demo-lumaplan"},
                                                   {"FIREBASE_AUTH_EMULATOR_HOST", "127.0.0.1:9099"},
                                                   {"FIRESTORE_EMULATOR_HOST", "127.0.0.1:8080"},
                                                   {"LUMAPLAN_FUNCTIONS_EMULATOR_HOST", "127.0.0.1:5001"}}));
    EXPECT_EQ(config.projectId, "demo-lumaplan");
    EXPECT_EQ(config.apiKey, "file-key");
    // The auth emulator URL keeps the real host name as the first path segment after the emulator
    // address.
    EXPECT_EQ(config.identityToolkitUrl("lookup").toString(),
              "http://127.0.0.1:9099/identitytoolkit.googleapis.com/v1/accounts:lookup?key=file-key");
    EXPECT_EQ(config.firestoreDocumentsUrl(),
              "http://127.0.0.1:8080/v1/projects/demo-lumaplan/databases/(default)/documents");
    // Functions emulator URLs put the project and region in the path instead of in the host name.
    EXPECT_EQ(config.callableUrl("revokeDevice").toString(),
              "http://127.0.0.1:5001/demo-lumaplan/us-central1/revokeDevice");
}

TEST(CloudConfigTest, TheAuthEmulatorNeedsNoKey) {
    // No file exists, yet a project id plus the auth emulator host counts as configured.
    const auto config = CloudConfig::load(
        "/nonexistent",
        environment({{"LUMAPLAN_PROJECT_ID", "demo-x"}, {"FIREBASE_AUTH_EMULATOR_HOST", "127.0.0.1:9"}}));
    EXPECT_TRUE(config.isConfigured());
    // A key parameter is still added to the URL although no key was given.
    EXPECT_TRUE(config.identityToolkitUrl("signUp").toString().contains("key="));
    // A project id without any emulator host or key is not enough.
    EXPECT_FALSE(
        CloudConfig::load("/nonexistent", environment({{"LUMAPLAN_PROJECT_ID", "p"}})).isConfigured());
}

}  // namespace
}  // namespace lumaplan
