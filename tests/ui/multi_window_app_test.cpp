/*
 * Tests how the multi-window app reads its command line and how a settings window opened as its
 * own program behaves. The first test calls the static argument parsers directly. The fixture
 * builds a MultiWindowApp from Services whose initCloud coroutine can be made to throw, fills the
 * rest from the settings fixture, and pumps events until the app reports that it has started.
 * Later tests check the page, title, geometry and always-on-top flag, the sign-in text when cloud
 * setup fails, and how a theme change spreads.
 */
#include "ui/app/multi_window_app.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QLabel>

#include "ui/settings/profile_card.h"
#include "ui/settings/settings_fixture.h"
#include "ui/theme/theme_applier.h"

namespace lumaplan {
namespace {

// The cases expect a second window only when the first argument is "multi_window". The JSON comes
// from the third argument, or from the second when there are only two. Text that is not a JSON
// object gives an empty object, and arguments after the third are ignored.
TEST(MultiWindowApp, WindowArgumentsComeFromTheThirdOrOnlySecondArgument) {
    struct Case {
        QStringList arguments;
        bool second;
        QString page;
        int keys;
    };
    const Case cases[] = {
        {{"multi_window", "1", R"({"page":"settings","alwaysOnTop":true})"}, true, "settings", 2},
        {{"multi_window", R"({"page":"settings"})"}, true, "settings", 1},
        {{"multi_window", "1", "{not json"}, true, "", 0},
        {{"multi_window", "1", "[1,2]"}, true, "", 0},
        {{"multi_window", "1", "\"text\""}, true, "", 0},
        {{"multi_window", "1", ""}, true, "", 0},
        {{"multi_window"}, true, "", 0},
        {{"multi_window", "1", R"({"page":"a"})", R"({"page":"b"})"}, true, "a", 1},
        {{}, false, "", 0},
        {{"--other", "multi_window"}, false, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MultiWindowApp::isSecondWindow(c.arguments), c.second)
            << c.arguments.join(' ').toStdString();
        const QJsonObject args = MultiWindowApp::windowArgumentsOf(c.arguments);
        EXPECT_EQ(args.value("page").toString(), c.page) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(args.size(), c.keys) << c.arguments.join(' ').toStdString();
    }
}

// The settings window as its own program shows it, over a stand-in main window.
class MultiWindowAppTest : public testing::SettingsFixture {
protected:
    std::unique_ptr<MultiWindowApp> open(const QJsonObject& arguments, bool cloudWorks = true) {
        MultiWindowApp::Services window;
        // When cloudWorks is false the coroutine throws LumaplanError, so the app must still
        // finish starting after cloud setup fails.
        window.initCloud = [cloudWorks]() -> QCoro::Task<> {
            if (!cloudWorks)
                throw LumaplanError("no cloud project is configured");
            co_return;
        };
        window.preferences = &m_prefs;
        window.uiPrefs = uiPrefs.get();
        window.settings = services;
        // The system theme is fixed to light, so the results do not depend on the machine running
        // the test.
        window.systemPrefersDark = [] { return false; };
        auto app = std::make_unique<MultiWindowApp>(arguments, std::move(window));
        // pumpUntil reports whether isStarted became true. A failure marks the test failed but
        // still returns the app.
        EXPECT_TRUE(testing::pumpUntil([&app] { return app->isStarted(); }));
        return app;
    }
};

// Empty arguments open the settings page without always-on-top. alwaysOnTop counts only as a JSON
// true, so "yes" leaves it off. An unknown page shows "Unknown window type" and no settings home.
// Title and geometry are the same in every case.
TEST_F(MultiWindowAppTest, TheWindowArgumentsChooseThePageAndAlwaysOnTop) {
    struct Case {
        QJsonObject arguments;
        bool settings;
        bool onTop;
    };
    const Case cases[] = {
        {QJsonObject{}, true, false},
        {QJsonObject{{"page", "settings"}, {"alwaysOnTop", true}}, true, true},
        {QJsonObject{{"page", "settings"}, {"alwaysOnTop", "yes"}}, true, false},
        {QJsonObject{{"page", "calendar"}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(c.arguments).toJson().toStdString());
        auto app = open(c.arguments);
        EXPECT_EQ(app->windowTitle(), "Settings - Lumaplan");
        EXPECT_EQ(app->geometry(), QRect(100, 100, 600, 700));
        EXPECT_EQ(bool(app->windowFlags() & Qt::WindowStaysOnTopHint), c.onTop);
        EXPECT_EQ(app->settingsHome() != nullptr, c.settings);
        if (!c.settings) {
            EXPECT_EQ(app->findChild<QLabel*>("pageBody")->text(), "Unknown window type");
        }
    }
}

// Without a cloud client the window still opens, without sign-in.
TEST_F(MultiWindowAppTest, AWindowWithoutACloudClientStillOpens) {
    for (const bool cloudWorks : {true, false}) {
        auto app = open(QJsonObject{}, cloudWorks);
        // isCloudReady follows whether initCloud threw, and the profile card's text changes with
        // it.
        EXPECT_EQ(app->isCloudReady(), cloudWorks);
        ASSERT_NE(app->settingsHome(), nullptr);
        EXPECT_EQ(app->settingsHome()->profileCard()->name(),
                  cloudWorks ? "Login required." : "Login isn't available.");
    }
}

// A theme mode chosen in the settings window takes effect there at once, is stored, and is sent to
// the main window; a main window that cannot be reached changes none of that.
TEST_F(MultiWindowAppTest, AThemeModeTakesAtOnceIsStoredAndToldToTheMainWindow) {
    auto app = open(QJsonObject{});
    EXPECT_EQ(app->themeMode(), ThemeMode::System);
    // The awaited update sets the mode, makes the current ThemeApplier dark, stores "dark" under
    // "theme_mode", and sends themeChanged "dark" to the main window, which appears as the last
    // recorded call.
    awaitTask(app->_updateTheme(ThemeMode::Dark));
    EXPECT_EQ(app->themeMode(), ThemeMode::Dark);
    ASSERT_NE(ThemeApplier::current(), nullptr);
    EXPECT_TRUE(ThemeApplier::current()->isDark());
    EXPECT_EQ(m_prefs.getString("theme_mode"), "dark");
    EXPECT_EQ(calls.back(), R"(themeChanged "dark")");

    // Resetting server takes away the main window, yet the next change must still take effect here
    // and be stored.
    server.reset();
    awaitTask(app->_updateTheme(ThemeMode::Light));
    EXPECT_EQ(app->themeMode(), ThemeMode::Light);
    EXPECT_FALSE(ThemeApplier::current()->isDark());
    EXPECT_EQ(m_prefs.getString("theme_mode"), "light");
}

}  // namespace
}  // namespace lumaplan
