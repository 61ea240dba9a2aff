#include "ui/app/my_planner_app.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QPropertyAnimation>

#include "cloud/auth_service.h"
#include "cloud/await_task.h"
#include "cloud/cloud_services.h"
#include "cloud/memory_secret_store.h"
#include "planner/planner_fixture.h"
#include "planner/ui_prefs_cache.h"
#include "state/auth_provider.h"
#include "state/ui_prefs_provider.h"
#include "state/window_call_client.h"
#include "state/window_call_server.h"
#include "ui/l10n/language_rule.h"
#include "ui/theme/font_catalog.h"
#include "ui/theme/theme_applier.h"
#include "ui/widgets/cross_fade.h"
#include "ui/widgets/page_stack.h"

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
        uiPrefs.reset();
        auth.reset();
        MyPlannerApp::setAuthLogSink({});
        CloudServices::setInstance(nullptr);
    }

    // The root over a preference provider whose local copies live in this test's preferences file.
    void makeApp() {
        UiPrefsProvider::Options options;
        options.cache = UiPrefsCache(env());
        options.clock = &m_clock;
        uiPrefs = std::make_unique<UiPrefsProvider>(nullptr, std::move(options));
        MyPlannerApp::Services services;
        services.themeService = &themes;
        services.auth = auth.get();
        services.environment = env();
        services.uiPrefs = uiPrefs.get();
        services.windowCalls = windowCalls;
        services.makeSharePage = makeSharePage;
        app = std::make_unique<MyPlannerApp>(std::move(services));
        app->resize(1200, 800);
    }
    // A local copy of the preferences for a scope ("local" or a user id), as an earlier run left it.
    void storeLocalCopy(const std::string& scope, const std::string& presetId, const std::string& font = "") {
        UiPrefs stored = UiPrefs::defaults();
        stored.themePresetId = presetId;
        stored.fontFamily = font;
        UiPrefsCache(env()).save(scope, stored);
    }
    QString appliedPreset() const {
        return ThemeApplier::current() ? ThemeApplier::current()->presetId : QString();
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
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<UiPrefsProvider> uiPrefs;
    std::unique_ptr<MyPlannerApp> app;
    std::vector<std::string> authLines;
    MemorySecretStore* m_secrets = nullptr;
    WindowCallServer* windowCalls = nullptr;
    std::function<QWidget*()> makeSharePage;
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

// The calendar's share button pushes the share page over the home page; signing out takes both away.
TEST_F(MyPlannerAppTest, TheShareButtonPushesTheSharePageOverTheHome) {
    makeSharePage = [] {
        auto* page = new QWidget;
        page->setObjectName("sharePage");
        return page;
    };
    makeApp();
    signInAs("u1");
    ASSERT_NE(app->homePage(), nullptr);
    app->homePage()->openSharePage();
    ASSERT_NE(app->homeStack(), nullptr);
    EXPECT_EQ(app->homeStack()->depth(), 2);
    EXPECT_EQ(app->homeStack()->top()->objectName(), "sharePage");
    app->homePage()->openSharePage();
    EXPECT_EQ(app->homeStack()->depth(), 2) << "one share page at a time";
    app->homeStack()->pop();
    EXPECT_EQ(app->homeStack()->top(), app->homePage());

    app->homePage()->openSharePage();
    signOut();
    EXPECT_EQ(app->homePage(), nullptr);
    EXPECT_EQ(app->homeStack(), nullptr);
    EXPECT_NE(app->pcLinkPage(), nullptr);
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
    for (const ThemeCase c :
         {ThemeCase{"dark", ThemeMode::Dark, "dark"}, ThemeCase{"light", ThemeMode::Light, "light"},
          ThemeCase{"Dark", ThemeMode::System, "system"}, ThemeCase{"sepia", ThemeMode::System, "system"}}) {
        app->_handleThemeChange(c.given);
        EXPECT_EQ(app->themeMode(), c.mode) << c.given;
        EXPECT_EQ(m_prefs.getString("theme_mode"), c.stored) << c.given;
        ASSERT_NE(ThemeApplier::current(), nullptr);
        EXPECT_EQ(ThemeApplier::current()->isDark(), c.mode == ThemeMode::Dark) << c.given;
    }
}

// On screen, a new look blends in over 200 ms; asking again for the look in force changes nothing.
TEST_F(MyPlannerAppTest, ThemeChangesOnScreenBlendIn) {
    makeApp();
    app->show();
    const auto finishFade = [this] {
        if (CrossFade* fade = CrossFade::runningOver(app.get()))
            fade->animation()->setCurrentTime(fade->animation()->duration());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    EXPECT_EQ(CrossFade::runningOver(app.get()), nullptr);

    app->_handleThemeChange("dark");
    CrossFade* fade = CrossFade::runningOver(app.get());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->animation()->duration(), MyPlannerApp::kThemeChangeMs);
    EXPECT_EQ(MyPlannerApp::kThemeChangeMs, 200);
    EXPECT_TRUE(ThemeApplier::current()->isDark());  // the new theme is in force at once, under the picture
    finishFade();
    EXPECT_EQ(CrossFade::runningOver(app.get()), nullptr);

    app->_handleThemeChange("dark");
    EXPECT_EQ(CrossFade::runningOver(app.get()), nullptr);
    uiPrefs->setThemePresetIdLocal("sunset");
    EXPECT_NE(CrossFade::runningOver(app.get()), nullptr);
    finishFade();
    // A record with a new update time but the same look.
    uiPrefs->setThemePresetIdLocal("sunset");
    EXPECT_EQ(CrossFade::runningOver(app.get()), nullptr);
}

TEST_F(MyPlannerAppTest, UnknownLanguageTagFollowsTheSystem) {
    makeApp();
    const QString system = app->activeLanguage();
    EXPECT_EQ(system, LanguageRule::resolve(""));
    for (const auto& [tag, language] : {std::pair<const char*, QString>{"fr", system},
                                        {"ko", "ko"},
                                        {"en", "en"},
                                        {"ja", "ja"},
                                        {"", system}}) {
        QCoro::waitFor(uiPrefs->setLocaleTag(tag));
        EXPECT_EQ(app->activeLanguage(), language) << tag;
        EXPECT_EQ(app->window()->windowTitle(), "Lumaplan") << tag;
    }
}

TEST_F(MyPlannerAppTest, BlankFontFamilySetsNoFont) {
    storeLocalCopy("local", " sakura ", "   ");
    makeApp();
    ASSERT_NE(ThemeApplier::current(), nullptr);
    EXPECT_TRUE(ThemeApplier::current()->fontFamily.isEmpty());
    EXPECT_EQ(appliedPreset(), "sakura");
}

// Changes made through the provider (the appearance pages, the settings window's calls) reach the
// whole window at once, without a rebuild of the screen on show.
TEST_F(MyPlannerAppTest, PreferenceChangesApplyLive) {
    makeApp();
    const PcLinkPage* page = app->pcLinkPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(appliedPreset(), "default");

    uiPrefs->setThemePresetIdLocal("mintChoco");
    EXPECT_EQ(appliedPreset(), "mintChoco");
    FontCatalog::registerFamily("jua", "BM JUA_TTF");  // as if its file were loaded
    uiPrefs->setFontFamilyLocal("주아");
    ASSERT_NE(ThemeApplier::current(), nullptr);
    EXPECT_EQ(ThemeApplier::current()->fontFamily, "BM JUA_TTF");
    FontCatalog::clearRegisteredFamilies();
    uiPrefs->setTextScaleLocal(2.0);
    EXPECT_EQ(app->appliedUiPrefs().textScale, UiPrefsProvider::kMaxTextScale);
    QCoro::waitFor(uiPrefs->setLocaleTag("ja"));
    EXPECT_EQ(app->activeLanguage(), "ja");
    EXPECT_EQ(app->pcLinkPage(), page);

    // A copy written by the other window is picked up when the provider reloads it.
    storeLocalCopy("local", "lavender");
    uiPrefs->reloadFromCache();
    EXPECT_EQ(appliedPreset(), "lavender");
}

// A guest (nobody signed in, or the offline guest) keeps the "local" copy; an account has its own,
// and the preferences follow the sign-in state both ways. No cloud project is configured here, so an
// account's binding stops at its local copy.
TEST_F(MyPlannerAppTest, PreferencesFollowTheSignedInUser) {
    storeLocalCopy("local", "sakura");
    storeLocalCopy("u1", "soda");
    makeApp();
    EXPECT_EQ(appliedPreset(), "sakura");

    signInAs("u1");
    EXPECT_EQ(uiPrefs->scope(), "u1");
    EXPECT_EQ(appliedPreset(), "soda");
    ASSERT_NE(app->homePage(), nullptr);

    signOut();
    EXPECT_EQ(uiPrefs->scope(), "local");
    EXPECT_EQ(appliedPreset(), "sakura");

    QCoro::waitFor(CloudServices::instance().authService().signInAnonymously());
    ASSERT_NE(app->homePage(), nullptr);
    EXPECT_EQ(uiPrefs->scope(), "local");
    EXPECT_EQ(appliedPreset(), "sakura");
}

// Without a provider of its own the root makes one over the environment's preferences.
TEST_F(MyPlannerAppTest, MakesItsOwnProviderWhenNoneIsGiven) {
    storeLocalCopy("local", "nightSky");
    MyPlannerApp::Services services;
    services.themeService = &themes;
    services.auth = auth.get();
    services.environment = env();
    app = std::make_unique<MyPlannerApp>(std::move(services));
    ASSERT_NE(app->uiPrefsProvider(), nullptr);
    EXPECT_EQ(appliedPreset(), "nightSky");
}

// The settings window's calls reach the root through the planner's socket: the theme mode, the
// interface preferences, and a second start's request to come to the front.
TEST_F(MyPlannerAppTest, AnswersTheSettingsWindowsCallsOnThePlannersSocket) {
    WindowCallServer server(QString::fromStdString((m_dir / "planner.sock").string()));
    ASSERT_EQ(server.listen(), WindowCallServer::Listening::Serving);
    windowCalls = &server;
    makeApp();
    WindowCallClient client(server.path());
    const auto call = [&](const QString& method, const QJsonValue& args) {
        return awaitTask(client.call(method, args));
    };
    const QJsonObject ok{{"ok", true}};

    EXPECT_EQ(call("themeChanged", "dark"), std::nullopt);
    EXPECT_EQ(app->themeMode(), ThemeMode::Dark);
    EXPECT_EQ(call("themeChanged", "blue"), std::nullopt);
    EXPECT_EQ(app->themeMode(), ThemeMode::System);
    EXPECT_EQ(m_prefs.getString("theme_mode"), "system");

    EXPECT_EQ(call("uiPrefsChanged", QJsonObject{{"themePresetId", "sunset"}, {"textScale", 2.0}}), ok);
    EXPECT_EQ(appliedPreset(), "sunset");
    EXPECT_DOUBLE_EQ(app->appliedUiPrefs().textScale, 1.25);

    // No PC link handlers were given: their calls fail, and nothing else changes.
    EXPECT_EQ(call("pcLinkGetStatus", QJsonValue()),
              QJsonObject({{"ok", false}, {"message", "pcLinkGetStatus is not available in this window."}}));

    app->show();
    app->window()->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(call(MyPlannerApp::kRaiseMethod, QJsonValue()), ok);
    EXPECT_FALSE(app->window()->windowState() & Qt::WindowMinimized);
}

}  // namespace
}  // namespace lumaplan
