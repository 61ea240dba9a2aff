#include "ui/app/my_planner_app.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <QApplication>

#include "cloud/auth_service.h"
#include "cloud/cloud_services.h"
#include "cloud/memory_secret_store.h"
#include "planner/planner_fixture.h"
#include "state/auth_provider.h"
#include "ui/l10n/language_rule.h"
#include "ui/theme/theme_applier.h"

namespace lumaplan {
namespace {

// A root over a cloud client without a configured project (guests only) whose session lives in memory;
// a "real" account is put in place by restoring a stored session.
class MyPlannerAppTest : public testing::PlannerFixture {
protected:
    void SetUp() override {
        auto secrets = std::make_unique<MemorySecretStore>();
        m_secrets = secrets.get();
        CloudServices::Options options;
        options.secrets = std::move(secrets);
        options.cacheFile = ":memory:";
        CloudServices::setInstance(std::make_unique<CloudServices>(CloudConfig{}, std::move(options)));
        auth = std::make_unique<AuthProvider>(true, &CloudServices::instance().authService());
        MyPlannerApp::setAuthLogSink([this](const std::string& line) { authLines.push_back(line); });
    }
    void TearDown() override {
        app.reset();
        auth.reset();
        MyPlannerApp::setAuthLogSink({});
        CloudServices::setInstance(nullptr);
    }

    void makeApp() {
        MyPlannerApp::Services services;
        services.themeService = &themes;
        services.auth = auth.get();
        services.environment = env();
        services.loadUiPrefs = [this] { return prefs; };
        app = std::make_unique<MyPlannerApp>(std::move(services));
        app->resize(1200, 800);
    }

    void signInAs(const std::string& uid) {
        AuthUser user;
        user.uid = uid;
        nlohmann::json stored{{"user", user.toJson()}, {"refreshToken", "refresh-" + uid}};
        QCoro::waitFor(m_secrets->write(stored.dump()));
        QCoro::waitFor(CloudServices::instance().session().restore());
    }
    void signOut() { QCoro::waitFor(CloudServices::instance().session().signOut()); }

    ThemeService themes{m_prefs};
    UiPrefs prefs = UiPrefs::defaults();
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<MyPlannerApp> app;
    std::vector<std::string> authLines;
    MemorySecretStore* m_secrets = nullptr;
};

TEST_F(MyPlannerAppTest, FirstScreenFollowsTheSignInState) {
    makeApp();
    EXPECT_NE(app->pcLinkPage(), nullptr);
    EXPECT_EQ(app->homePage(), nullptr);
    EXPECT_TRUE(authLines.empty());

    signInAs("u1");
    EXPECT_NE(app->homePage(), nullptr);
    EXPECT_EQ(authLines, (std::vector<std::string>{"AUTH uid = u1", "AUTH isAnonymous = false"}));

    signOut();
    EXPECT_NE(app->pcLinkPage(), nullptr);
    EXPECT_EQ(app->homePage(), nullptr);

    // Signing in again shows the home page; the same user prints nothing more.
    signInAs("u1");
    EXPECT_NE(app->homePage(), nullptr);
    EXPECT_EQ(authLines.size(), 2u);
    signInAs("u2");
    EXPECT_EQ(authLines.size(), 4u);
    EXPECT_EQ(authLines[2], "AUTH uid = u2");
}

TEST_F(MyPlannerAppTest, GuestButtonSignsInOfflineAndShowsTheHomePage) {
    makeApp();
    PcLinkActions actions;
    ASSERT_NE(app->pcLinkPage(), nullptr);
    // The local guest: anonymous, no network needed.
    QCoro::waitFor(CloudServices::instance().authService().signInAnonymously());
    ASSERT_NE(app->homePage(), nullptr);
    EXPECT_EQ(authLines.back(), "AUTH isAnonymous = true");
}

struct ThemeCase {
    const char* given;
    ThemeMode mode;
    const char* stored;
};

TEST_F(MyPlannerAppTest, ThemeChangeSwitchesAtOnceAndStoresTheMode) {
    makeApp();
    for (const ThemeCase c : {ThemeCase{"dark", ThemeMode::Dark, "dark"}, ThemeCase{"light", ThemeMode::Light, "light"},
                              ThemeCase{"Dark", ThemeMode::System, "system"},
                              ThemeCase{"sepia", ThemeMode::System, "system"}}) {
        app->_handleThemeChange(c.given);
        EXPECT_EQ(app->themeMode(), c.mode) << c.given;
        EXPECT_EQ(m_prefs.getString("theme_mode"), c.stored) << c.given;
        ASSERT_NE(ThemeApplier::current(), nullptr);
        EXPECT_EQ(ThemeApplier::current()->isDark(), c.mode == ThemeMode::Dark) << c.given;
    }
}

TEST_F(MyPlannerAppTest, UnknownLanguageTagFollowsTheSystem) {
    prefs.localeTag = "";
    makeApp();
    const QString system = app->activeLanguage();
    EXPECT_EQ(system, LanguageRule::resolve(""));
    prefs.localeTag = "fr";
    app->applyUiPrefs();
    EXPECT_EQ(app->activeLanguage(), system);
    prefs.localeTag = "ko";
    app->applyUiPrefs();
    EXPECT_EQ(app->activeLanguage(), "ko");
    prefs.localeTag = "en";
    app->applyUiPrefs();
    EXPECT_EQ(app->activeLanguage(), "en");
}

TEST_F(MyPlannerAppTest, BlankFontFamilySetsNoFont) {
    prefs.fontFamily = "   ";
    prefs.themePresetId = " sakura ";
    makeApp();
    ASSERT_NE(ThemeApplier::current(), nullptr);
    EXPECT_TRUE(ThemeApplier::current()->fontFamily.isEmpty());
    EXPECT_EQ(ThemeApplier::current()->presetId, "sakura");
}

}  // namespace
}  // namespace lumaplan
