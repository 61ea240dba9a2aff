/*
 * Tests a provider that keeps UI preferences (font, theme, locale, text scale) under a scope. The
 * scope is "local" while unbound or anonymous, and the user id once a real account is bound. The
 * fixture builds the provider over a private preferences file, a fake clock and a cloud stack
 * aimed at a closed port, so cloud calls fail and the provider has to rely on its local copy.
 * Tests read and write that copy directly under "ui_prefs__" plus the scope. The emulator fixture
 * signs in for real and checks that the cloud document wins, that setters write it, and that a
 * polling watch brings remote edits back until unbinding.
 */
#include "state/ui_prefs_provider.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QEventLoop>
#include <QTimer>
#include <cmath>

#include "cloud/cloud_error.h"
#include "cloud/cloud_test_support.h"
#include "cloud/ui_prefs_service.h"
#include "storage/preferences.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

using Json = nlohmann::ordered_json;
using testing::CloudStack;
using testing::EmulatorAdmin;

// Builds a signed-in, non-anonymous user that carries only a uid, which is all the binding code
// reads here.
AuthUser account(const std::string& uid) {
    AuthUser user;
    user.uid = uid;
    return user;
}

// Flagged anonymous; the tests show such a user is bound like nobody, keeping scope "local".
AuthUser anonymous(const std::string& uid) {
    AuthUser user;
    user.uid = uid;
    user.isAnonymous = true;
    return user;
}

// A provider over its own preferences file and a cloud client stack (a closed port unless the
// emulators are used).
class UiPrefsProviderFixture : public ::testing::Test {
protected:
    // Members initialise in declaration order, which this list relies on: m_prefs needs m_dir, and
    // m_service takes m_stack->documents. The default closed port makes every cloud call fail.
    explicit UiPrefsProviderFixture(CloudConfig config = testing::localConfig(testing::closedHostPort()))
        : m_prefs(m_dir / "preferences.json"),
          m_clock(DateTime::utc(2030, 1, 1)),
          m_stack(std::make_unique<CloudStack>(std::move(config))),
          m_service(m_stack->documents) {}

    // The 60 s default keeps the watch from polling during the quick offline tests; the emulator
    // tests pass 100 ms so remote edits arrive within waitUntil's two seconds.
    void makeProvider(std::chrono::milliseconds watchInterval = std::chrono::seconds(60)) {
        UiPrefsProvider::Options options;
        // The cache sees only the preferences store and the clock; the other environment slots
        // stay null.
        options.cache = UiPrefsCache(PlannerEnvironment{nullptr, &m_prefs, nullptr, &m_clock});
        options.clock = &m_clock;
        options.watchInterval = watchInterval;
        provider = std::make_unique<UiPrefsProvider>(&m_service, std::move(options));
        // Counts every changed signal so tests can compare counts taken before and after a step.
        QObject::connect(provider.get(), &UiPrefsProvider::changed, [this] { ++changes; });
    }

    // The stored local copy under a scope, as JSON (null when missing).
    Json stored(const std::string& scope) {
        // For scope "u1" the key is "ui_prefs__u1".
        const auto text = m_prefs.getString("ui_prefs__" + scope);
        return text ? Json::parse(*text) : Json(nullptr);
    }
    void storeLocal(const std::string& scope, const Json& json) {
        m_prefs.setString("ui_prefs__" + scope, json.dump());
    }

    // Runs the event loop until `done` holds or two seconds pass.
    static bool waitUntil(const std::function<bool()>& done) {
        // A 20 ms tick re-checks `done`, and a 2 s single shot quits regardless. done() is checked
        // before exec so an already-true condition returns at once, and the final result is false
        // on timeout, which EXPECT_FALSE relies on.
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        tick.start(20);
        if (!done())
            loop.exec();
        return done();
    }

    testing::TempDir m_dir;
    Preferences m_prefs;
    FakeClock m_clock;
    std::unique_ptr<CloudStack> m_stack;
    UiPrefsService m_service;
    // Declared after m_service, so it is destroyed first while the service it points to still
    // exists.
    std::unique_ptr<UiPrefsProvider> provider;
    int changes = 0;
};

class UiPrefsProviderTest : public UiPrefsProviderFixture {
protected:
    UiPrefsProviderTest() { makeProvider(); }
};

TEST_F(UiPrefsProviderTest, StartsUnboundWithTheDefaults) {
    // Before any setUser the provider is unbound and shows the built-in defaults.
    EXPECT_EQ(provider->scope(), "local");
    EXPECT_FALSE(provider->userId());
    EXPECT_EQ(provider->prefs().themePresetId, "default");
    EXPECT_DOUBLE_EQ(provider->prefs().textScale, 1.0);
}

TEST_F(UiPrefsProviderTest, AGuestsSavedChoicesAreReadAtTheFirstBinding) {
    storeLocal("local", Json{{"fontFamily", "Nanum"}, {"themePresetId", "forest"}, {"localeTag", "ja"}});
    // The first binding, even to nobody, loads the stored "local" copy and announces it.
    testing::await(provider->setUser(std::nullopt));
    EXPECT_EQ(provider->prefs().themePresetId, "forest");
    EXPECT_EQ(provider->prefs().localeTag, "ja");
    EXPECT_GT(changes, 0);
    // Bound now: the same binding again does nothing.
    const int before = changes;
    testing::await(provider->setUser(std::nullopt));
    EXPECT_EQ(changes, before);
}

TEST_F(UiPrefsProviderTest, AnAnonymousUserKeepsTheLocalCopyAndNeverWritesTheCloud) {
    storeLocal("local", Json{{"fontFamily", "Nanum"}, {"themePresetId", "forest"}});
    // Offline, this binding ends with the u1 local copy; the anonymous binding then returns to
    // "local".
    testing::await(provider->setUser(account("u1")));  // offline: the binding stops after the local copy
    testing::await(provider->setUser(anonymous("guest-uid")));
    EXPECT_EQ(provider->scope(), "local");
    EXPECT_FALSE(provider->userId());
    EXPECT_EQ(provider->prefs().fontFamily, "Nanum");

    // Cleared so any request sent by the following setters would show up.
    m_stack->transport.sent.clear();
    // Setters trim whitespace: "  Gothic A1 " is stored as "Gothic A1", and " ja " as "ja".
    testing::await(provider->setFontFamily("  Gothic A1 "));
    testing::await(provider->setLocaleTag(" ja "));
    EXPECT_EQ(provider->prefs().fontFamily, "Gothic A1");
    EXPECT_EQ(provider->prefs().localeTag, "ja");
    EXPECT_EQ(stored("local")["fontFamily"], "Gothic A1");
    EXPECT_EQ(stored("local")["localeTag"], "ja");
    // A setter changes only its own field; the stored theme stays "forest".
    EXPECT_EQ(stored("local")["themePresetId"], "forest");
    EXPECT_TRUE(m_stack->transport.sent.empty());
    EXPECT_TRUE(stored("guest-uid").is_null());
}

TEST_F(UiPrefsProviderTest, TheTextScaleIsClamped) {
    // The scale is held to 0.85–1.25: 2.0 becomes 1.25 and 0.5 becomes 0.85, while 1.1 is kept.
    // NaN falls back to the default 1.0.
    testing::await(provider->setTextScale(2.0));
    EXPECT_DOUBLE_EQ(provider->prefs().textScale, 1.25);
    EXPECT_DOUBLE_EQ(stored("local")["textScale"].get<double>(), 1.25);
    testing::await(provider->setTextScale(0.5));
    EXPECT_DOUBLE_EQ(stored("local")["textScale"].get<double>(), 0.85);
    provider->setTextScaleLocal(1.1);
    EXPECT_DOUBLE_EQ(stored("local")["textScale"].get<double>(), 1.1);
    provider->setTextScaleLocal(std::nan(""));
    EXPECT_DOUBLE_EQ(provider->prefs().textScale, 1.0);
}

TEST_F(UiPrefsProviderTest, EveryChangeIsStampedAndAnnounced) {
    // updatedAt comes from the injected clock and is stored as UTC ISO text with milliseconds.
    m_clock.set(DateTime::utc(2031, 5, 6, 7, 8));
    const int before = changes;
    provider->setThemePresetIdLocal(" ocean ");
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(provider->prefs().themePresetId, "ocean");
    EXPECT_EQ(provider->prefs().updatedAt, DateTime::utc(2031, 5, 6, 7, 8));
    EXPECT_EQ(stored("local")["updatedAt"], "2031-05-06T07:08:00.000Z");
    provider->setFontFamilyLocal("Serif");
    EXPECT_EQ(stored("local")["fontFamily"], "Serif");
}

TEST_F(UiPrefsProviderTest, ReloadFromCacheReadsTheLocalCopyAgain) {
    storeLocal("local", Json{{"fontFamily", "Written elsewhere"}, {"textScale", 1.2}});
    const int before = changes;
    // Re-reads the stored copy and emits exactly one changed signal.
    provider->reloadFromCache();
    EXPECT_EQ(provider->prefs().fontFamily, "Written elsewhere");
    EXPECT_DOUBLE_EQ(provider->prefs().textScale, 1.2);
    EXPECT_EQ(changes, before + 1);

    // An unreadable copy counts as missing: nothing changes.
    storeLocal("local", Json{{"fontFamily", "Broken"}, {"textScale", "1.2"}});
    provider->reloadFromCache();
    EXPECT_EQ(provider->prefs().fontFamily, "Written elsewhere");
    EXPECT_EQ(changes, before + 1);
}

TEST_F(UiPrefsProviderTest, BindingWithoutTheCloudKeepsTheUsersLocalCopy) {
    storeLocal("u1", Json{{"fontFamily", "Mine"}, {"localeTag", "en"}});
    storeLocal("local", Json{{"fontFamily", "Guest's"}});
    // The failed cloud fetch leaves the u1 copy in force; the guest's "local" copy is not
    // consulted.
    testing::await(provider->setUser(account("u1")));
    EXPECT_EQ(provider->userId(), "u1");
    EXPECT_EQ(provider->scope(), "u1");
    EXPECT_EQ(provider->prefs().fontFamily, "Mine");
    EXPECT_EQ(stored("u1")["fontFamily"], "Mine");  // the failed fetch changed nothing

    // A cloud write that fails reaches the caller after the local copy is saved.
    EXPECT_THROW(testing::await(provider->setThemePresetId("night")), CloudError);
    EXPECT_EQ(stored("u1")["themePresetId"], "night");
    // The local variant never asks the cloud.
    m_stack->transport.sent.clear();
    provider->setFontFamilyLocal("Local only");
    EXPECT_TRUE(m_stack->transport.sent.empty());
    EXPECT_EQ(stored("u1")["fontFamily"], "Local only");

    // Back to nobody: the "local" copy again.
    testing::await(provider->setUser(std::nullopt));
    EXPECT_EQ(provider->scope(), "local");
    EXPECT_EQ(provider->prefs().fontFamily, "Guest's");
}

TEST_F(UiPrefsProviderTest, BindingTheSameUserAgainDoesNothing) {
    testing::await(provider->setUser(std::nullopt));
    const int before = changes;
    // Anonymous and nobody share the "local" binding, so switching between them emits nothing.
    testing::await(provider->setUser(anonymous("a")));
    testing::await(provider->setUser(std::nullopt));
    EXPECT_EQ(changes, before);
}

// The cloud side against the emulators: a real account's document users/UID/prefs/ui.
class UiPrefsProviderEmulatorTest : public UiPrefsProviderFixture {
protected:
    UiPrefsProviderEmulatorTest()
        : UiPrefsProviderFixture(testing::emulatorConfig().value_or(testing::localConfig(testing::closedHostPort()))) {}

    void SetUp() override {
        if (!testing::emulatorConfig())
            GTEST_SKIP() << "emulators not running (use scripts/test-cloud.sh)";
        // A unique tag gives each test a fresh account, so no earlier document exists.
        testing::await(m_stack->session.signInWithCustomToken(testing::customToken("prefs-" + testing::uniqueTag())));
        m_uid = m_stack->session.currentUser()->uid;
        // The provider is made only after sign-in, with a short watch interval.
        makeProvider(std::chrono::milliseconds(100));
    }


    // The document's fields in the store's wire form; null when there is no document.
    nlohmann::json cloudFields() {
        // Read with admin access; "fields" holds typed wire values such as {"stringValue": "en"}.
        const auto document = EmulatorAdmin(*testing::emulatorConfig()).document(UiPrefsService::path(m_uid));
        return document.is_object() ? document.value("fields", nlohmann::json()) : nlohmann::json();
    }

    std::string m_uid;
};

TEST_F(UiPrefsProviderEmulatorTest, ASignedInUserWithoutACloudDocumentGetsTheDefaults) {
    storeLocal("local", Json{{"fontFamily", "Guest's"}, {"textScale", 1.2}});
    storeLocal(m_uid, Json{{"fontFamily", "Stale"}});
    // With no cloud document the defaults replace the stale user copy, while the "local" copy is
    // left as is.
    testing::await(provider->setUser(account(m_uid)));
    EXPECT_EQ(provider->scope(), m_uid);
    EXPECT_EQ(provider->prefs().fontFamily, "");
    EXPECT_DOUBLE_EQ(provider->prefs().textScale, 1.0);
    EXPECT_EQ(stored(m_uid)["fontFamily"], "");  // the local copy follows the cloud
    EXPECT_EQ(stored("local")["fontFamily"], "Guest's");
}

TEST_F(UiPrefsProviderEmulatorTest, TheCloudRecordReplacesTheLocalOneAndChangesFollowIt) {
    UiPrefs inCloud = UiPrefs::defaults();
    inCloud.fontFamily = "Cloud font";
    inCloud.localeTag = "ko";
    // The cloud record replaces the local one even though its updatedAt is older.
    inCloud.updatedAt = DateTime::utc(2020, 1, 1);  // older than the local copy: still wins
    testing::await(m_service.upsert(m_uid, inCloud));
    storeLocal(m_uid, Json{{"fontFamily", "Local font"}, {"updatedAt", "2029-01-01T00:00:00.000Z"}});

    testing::await(provider->setUser(account(m_uid)));
    EXPECT_EQ(provider->prefs().fontFamily, "Cloud font");
    EXPECT_EQ(stored(m_uid)["fontFamily"], "Cloud font");

    // The setters write the document too.
    testing::await(provider->setTextScale(3.0));
    testing::await(provider->setLocaleTag("en"));
    auto fields = cloudFields();
    EXPECT_DOUBLE_EQ(fields["textScale"]["doubleValue"].get<double>(), 1.25);
    EXPECT_EQ(fields["localeTag"]["stringValue"], "en");
    EXPECT_EQ(fields["fontFamily"]["stringValue"], "Cloud font");

    // Another computer changes the document: the watch brings it here.
    inCloud.fontFamily = "From the phone";
    testing::await(m_service.upsert(m_uid, inCloud));
    // Waits for the watch's next poll to pick up the edit made behind the provider's back.
    EXPECT_TRUE(waitUntil([&] { return provider->prefs().fontFamily == "From the phone"; }));
    EXPECT_EQ(stored(m_uid)["fontFamily"], "From the phone");

    // The document is deleted: back to the defaults.
    testing::await(m_stack->documents.deleteDocument(UiPrefsService::path(m_uid)));
    EXPECT_TRUE(waitUntil([&] { return provider->prefs().fontFamily.empty(); }));
    EXPECT_EQ(provider->prefs().localeTag, "");

    // Unbound, the document is no longer watched.
    testing::await(provider->setUser(std::nullopt));
    inCloud.fontFamily = "Too late";
    testing::await(m_service.upsert(m_uid, inCloud));
    // Two seconds pass without the edit arriving, so waitUntil returns false.
    EXPECT_FALSE(waitUntil([&] { return provider->prefs().fontFamily == "Too late"; }));
}

TEST_F(UiPrefsProviderEmulatorTest, TheLocalVariantsLeaveTheCloudDocumentAlone) {
    testing::await(provider->setUser(account(m_uid)));
    provider->setFontFamilyLocal("Only here");
    provider->setThemePresetIdLocal("ocean");
    // A null result means no document was ever created by the local setters.
    EXPECT_TRUE(cloudFields().is_null());
    EXPECT_EQ(stored(m_uid)["fontFamily"], "Only here");
}

}  // namespace
}  // namespace lumaplan
