/*
 * These tests drive the settings home page through SettingsFixture. makeHome builds the page in a
 * shown stack, waits for its first status call and clears the call log. Each test then sets what
 * the main window answers (status, answers, whileCalled, holdAnswers) and what the user answers
 * (agree, linkInput, chosenLanguage, mobileChoice, linkOpens). It runs one of the page's
 * underscore actions to its end with run and compares the logged "method {args}" strings and the
 * floating message's text. Tiles are looked up by object name, so a renamed tile fails every check
 * that uses it.
 */
#include "ui/settings/settings_home_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QToolButton>

#include "cloud/cloud_error.h"
#include "ui/app/app_look.h"
#include "ui/icon_ink.h"
#include "ui/l10n/app_localizations.h"
#include "ui/settings/profile_card.h"
#include "ui/settings/settings_fixture.h"
#include "ui/settings/settings_tile.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {
namespace {

class SettingsHomePageTest : public testing::SettingsFixture {
protected:
    // findChild returns nullptr when no child has that object name, so a wrong name crashes at the
    // call rather than failing an expectation.
    SettingsTile* tile(const char* name) const { return home->findChild<SettingsTile*>(name); }
};

// The settings window follows a live switch of the theme too: its back button and the tiles' icons
// are drawn again in the new theme's colours at once, light to dark and back.
TEST_F(SettingsHomePageTest, IconsFollowALiveThemeSwitchBothWays) {
    makeHome();
    // AppLook is attached to the page stack with a light start and default preferences, so each
    // setThemeMode below reaches the home page inside it.
    AppLook look(*stack, ThemeMode::Light, {});
    look.setPrefs(UiPrefs{});
    // The tile's first QLabel child is taken as its icon, so this depends on the icon label being
    // created before any text label.
    const auto tileIcon = [this](const char* name) { return tile(name)->findChildren<QLabel*>().first(); };
    // Light comes twice so the way back from dark is checked as well as the first light.
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark, ThemeMode::Light}) {
        look.setThemeMode(mode);
        SCOPED_TRACE(themeModeName(mode));
        // The expected colours are read from the active theme after each switch, so the check
        // follows whatever scheme the switch put in force instead of fixed values.
        const ColorScheme& scheme = activeTheme().scheme;
        EXPECT_TRUE(testing::sameInk(testing::inkOf(home->backButton()), scheme.onSurface));
        EXPECT_TRUE(testing::sameInk(testing::inkOf(tileIcon("themeTile")), scheme.onSurfaceVariant));
        EXPECT_TRUE(testing::sameInk(testing::inkOf(tileIcon("resetTile")), scheme.error));
    }
}

// What the main window says of the link decides the account tiles and the profile.
TEST_F(SettingsHomePageTest, TheMainWindowsLinkStateDecidesTheAccountTiles) {
    struct Case {
        const char* what;
        std::optional<QJsonObject> status;  // none: the main window answers nothing
        QString accountSubtitle;
        bool keyEnabled;
        bool unlinkEnabled;
        QString profileName;
    };
    // An account with an empty e-mail falls back to its uid "u1" for both the subtitle and the
    // profile name; a guest uid counts as no linked account.
    const Case cases[] = {
        {"nobody", QJsonObject{{"ok", true}, {"uid", QJsonValue()}, {"isAnonymous", false}},
         "No linked account.", true, false, "Login required."},
        {"a guest", QJsonObject{{"ok", true}, {"uid", "g1"}, {"isAnonymous", true}}, "No linked account.",
         true, false, "Login required."},
        {"an account", linkedStatus("u1", "mina@site.example"), "mina@site.example", false, true,
         "mina@site.example"},
        {"an account without e-mail", linkedStatus("u1", ""), "u1", false, true, "u1"},
        {"no answer", std::nullopt, "No linked account.", true, false, "Login required."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's handler checks answers before status, so a nullopt answer overrides
        // whatever status an earlier case left behind.
        if (c.status)
            status = *c.status;
        else
            answers["pcLinkGetStatus"] = std::nullopt;
        SettingsHomePage::Arguments arguments;
        // With login enabled, an unlinked profile reads "Login required." instead of the text
        // shown where login is not available.
        arguments.loginEnabled = true;
        makeHome(arguments);
        // linkStatus holds a value exactly when the main window answered the first look, whatever
        // the answer said.
        EXPECT_EQ(home->linkStatus().has_value(), c.status.has_value());
        EXPECT_EQ(tile("linkedAccountTile")->subtitle(), c.accountSubtitle);
        EXPECT_EQ(tile("linkKeyTile")->isEnabled(), c.keyEnabled);
        EXPECT_EQ(tile("unlinkTile")->isEnabled(), c.unlinkEnabled);
        EXPECT_EQ(home->profileCard()->name(), c.profileName);
        // Cleared so the fixture's answers start empty again after each case.
        answers.clear();
    }
}

// The state is asked for at once and again 800 ms later, and on demand from its tile.
TEST_F(SettingsHomePageTest, TheLinkStateIsAskedForAgainAMomentLaterAndOnDemand) {
    makeHome();
    // makeHome has already cleared the first call, so the only calls logged from here are the
    // timer's and the click's.
    QTimer& again = home->secondRefreshTimer();
    EXPECT_TRUE(again.isActive());
    EXPECT_TRUE(again.isSingleShot());
    EXPECT_EQ(again.interval(), 800);
    // Changing the answer before the timer fires tells the second look apart from the first one.
    status = linkedStatus("u1", "mina@site.example");
    // Setting the interval to zero and restarting the timer runs the second look on the next pass
    // of the event loop instead of waiting 800 ms.
    again.setInterval(0);
    again.start();
    ASSERT_TRUE(testing::pumpUntil([this] { return home->isLinked(); }));
    // A click on the account tile asks again; together with the timer's look that makes exactly
    // two logged calls.
    tile("linkedAccountTile")->click();
    ASSERT_TRUE(testing::pumpUntil([this] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (QStringList{"pcLinkGetStatus {}", "pcLinkGetStatus {}"}));
}

TEST_F(SettingsHomePageTest, LinkingSendsTheTrimmedKeyAndShowsTheMainWindowsAnswer) {
    struct Case {
        const char* what;
        PcLinkInput typed;
        std::optional<QJsonObject> answer;  // none: ok true (and the PC becomes linked)
        QStringList calls;
        QString message;
    };
    // Key and nickname are trimmed before sending ("  KEY-1 " becomes "KEY-1"), and a blank
    // nickname is left out of the arguments. A blank key sends nothing. The code "unavailable"
    // with HTTP status 0 replaces the main window's own message with the connection text.
    const Case cases[] = {
        {"a key and a nickname",
         {"  KEY-1 ", " desk "},
         std::nullopt,
         {R"(pcLinkWithSecret {"nickname":"desk","secret":"KEY-1"})", "pcLinkGetStatus {}"},
         "Linked successfully."},
        {"no nickname",
         {"KEY-2", "   "},
         QJsonObject{{"ok", false}, {"message", "Invalid or expired key"}},
         {R"(pcLinkWithSecret {"secret":"KEY-2"})"},
         "Invalid or expired key"},
        {"a refusal without a reason",
         {"KEY-3", ""},
         QJsonObject{{"ok", false}},
         {R"(pcLinkWithSecret {"secret":"KEY-3"})"},
         "Link failed."},
        {"offline: the main window never reached the server",
         {"KEY-4", ""},
         QJsonObject{{"ok", false},
                     {"message", QString::fromUtf8("UNAVAILABLE: 호스트 을(를) 찾을 수 없음 (HTTP 0)")},
                     {"code", "unavailable"},
                     {"httpStatus", 0}},
         {R"(pcLinkWithSecret {"secret":"KEY-4"})"},
         "No internet connection. Check your network and try again."},
        {"a blank key", {"   ", "desk"}, std::nullopt, {}, "Please enter a link key."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh page each case, so no message or link state carries over.
        makeHome();
        answers.clear();
        if (c.answer)
            answers["pcLinkWithSecret"] = *c.answer;
        else
            whileCalled = [this](const QString& method) {
                if (method == "pcLinkWithSecret")
                    status = linkedStatus("u9", "new@site.example");
            };
        linkInput = c.typed;
        run(home->_promptPcLinkViaMainWindow());
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(shownMessage(), c.message);
        // Only a successful link is followed by a status call, so two logged calls and a linked
        // page go together.
        EXPECT_EQ(home->isLinked(), c.calls.size() == 2);
        // Hook and status are put back so the next case starts unlinked.
        whileCalled = {};
        status = QJsonObject{{"ok", true}, {"uid", QJsonValue()}};
    }
    // A cancelled dialog does nothing.
    makeHome();
    // An empty input is what a cancelled dialog gives.
    linkInput.reset();
    run(home->_promptPcLinkViaMainWindow());
    EXPECT_TRUE(calls.isEmpty());
}

// Unlinking and going back to the start ask first (only OK goes on) and then sign this PC out in the
// main window.
TEST_F(SettingsHomePageTest, UnlinkAndBackToStartAskFirstAndReportTheMainWindowsAnswer) {
    struct Case {
        const char* what;
        bool backToStart;
        bool agreed;
        std::optional<QJsonObject> answer;
        QStringList calls;
        QString message;
    };
    // A refusal keeps the main window's message after the prefix, or "Unknown error" without one;
    // a cancelled question sends nothing and shows nothing.
    const Case cases[] = {
        {"unlink, cancelled", false, false, std::nullopt, {}, ""},
        {"unlink", false, true, std::nullopt, {"pcLinkSignOut {}", "pcLinkGetStatus {}"}, "Unlinked."},
        {"unlink, refused",
         false,
         true,
         QJsonObject{{"ok", false}, {"message", "offline"}},
         {"pcLinkSignOut {}"},
         "Unlink failed: offline"},
        {"unlink, refused without a reason",
         false,
         true,
         QJsonObject{{"ok", false}},
         {"pcLinkSignOut {}"},
         "Unlink failed: Unknown error"},
        {"back to start",
         true,
         true,
         std::nullopt,
         {"pcLinkSignOut {}", "pcLinkGetStatus {}"},
         "Returned to start screen."},
        {"back to start, refused",
         true,
         true,
         QJsonObject{{"ok", false}, {"message", "offline"}},
         {"pcLinkSignOut {}"},
         "Failed to return: offline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The status is linked before the page is made, so each case starts from a linked PC.
        status = linkedStatus("u1", "mina@site.example");
        makeHome();
        answers.clear();
        if (c.answer)
            answers["pcLinkSignOut"] = *c.answer;
        // makeHome does not clear the recorded questions, so it is done here.
        questions.clear();
        agree = c.agreed;
        run(c.backToStart ? home->_backToStart() : home->_unlink());
        // Exactly one question is asked whether or not the user agrees.
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].title, c.backToStart ? "Back to start" : "Unlink");
        EXPECT_EQ(questions[0].text, c.backToStart
                                         ? "Return to the start screen?\n(You'll be signed out on PC.)"
                                         : "Unlink this PC from the account?");
        // Only unlinking is asked as a destructive question; going back to start is not.
        EXPECT_EQ(questions[0].destructive, !c.backToStart);
        EXPECT_EQ(questions[0].noText, "Cancel");
        EXPECT_EQ(questions[0].yesText, "OK");
        // A refused sign-out is not followed by a status call.
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(shownMessage(), c.message);
    }
}

// The reset asks in red, shows a dialog that cannot be dismissed while the main window works, and says
// how it went.
TEST_F(SettingsHomePageTest, ResetShowsItsProgressUntilTheMainWindowAnswers) {
    // On failure the fixed text is followed by the main window's message on a new line.
    for (const auto& [answer, message] :
         {std::pair{QJsonObject{{"ok", true}}, QString("Data has been reset.")},
          std::pair{QJsonObject{{"ok", false}, {"message", "network unreachable"}},
                    QString("Some data couldn't be deleted. Check your network and try again.\nnetwork "
                            "unreachable")}}) {
        makeHome();
        answers["resetAllData"] = answer;
        bool progressShown = false;
        // The hook runs inside the handler while the reset call is still unanswered, which is when
        // the progress dialog has to be on show. progressShown is captured by reference and read
        // after run returns.
        whileCalled = [&](const QString&) {
            progressShown = home->resetProgressDialog() && home->resetProgressDialog()->isVisible();
        };
        questions.clear();
        run(home->_resetAllData());
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_TRUE(questions[0].destructive);
        EXPECT_EQ(questions[0].title, "Reset data");
        // The reset always asks for remote data to be removed too.
        EXPECT_EQ(calls, QStringList{R"(resetAllData {"includeRemote":true})"});
        EXPECT_TRUE(progressShown);
        // One pass of the event loop is given before checking that the progress dialog has gone.
        QApplication::processEvents();
        EXPECT_FALSE(home->resetProgressDialog() && home->resetProgressDialog()->isVisible());
        EXPECT_EQ(shownMessage(), message);
        whileCalled = {};
    }
}

// A settings window whose main window is gone still works: every call says it could not reach it and
// nothing changes.
TEST_F(SettingsHomePageTest, WithoutAMainWindowEveryActionSaysItCouldNotReachIt) {
    // Dropping the server before makeHome means even the page's first look finds no main window.
    server.reset();
    makeHome();
    EXPECT_EQ(tile("linkedAccountTile")->subtitle(), "No linked account.");
    EXPECT_FALSE(home->linkStatus().has_value());

    // A key is typed so the action gets past its blank-key check to the call itself.
    linkInput = PcLinkInput{"KEY", ""};
    run(home->_promptPcLinkViaMainWindow());
    // Each action keeps its own prefix and appends the transport's reason.
    EXPECT_EQ(shownMessage(), "Couldn't communicate with the main window: the window is not running");
    run(home->_unlink());
    EXPECT_EQ(shownMessage(), "Unlink failed: the window is not running");
    run(home->_backToStart());
    EXPECT_EQ(shownMessage(), "Failed to return: the window is not running");
    run(home->_resetAllData());
    EXPECT_EQ(shownMessage(),
              "Some data couldn't be deleted. Check your network and try again.\nthe window is not running");
    // The progress dialog is closed on this failure path too.
    QApplication::processEvents();
    EXPECT_FALSE(home->resetProgressDialog() && home->resetProgressDialog()->isVisible());
}

// A main window that takes the call but never answers (it is closing, or hangs) costs the wait and no
// more.
TEST_F(SettingsHomePageTest, AMainWindowThatDoesNotAnswerEndsInTheCommunicationMessage) {
    // Short connect and answer waits are set before makeHome, so the page is built with them.
    services.callMainWindow =
        callOverSocket(socket, std::chrono::milliseconds(200), std::chrono::milliseconds(200));
    makeHome();
    // From here the handler waits for the release timer before answering, while the page's first
    // look was answered normally.
    holdAnswers = true;
    linkInput = PcLinkInput{"KEY", ""};
    run(home->_promptPcLinkViaMainWindow());
    EXPECT_EQ(shownMessage(), "Couldn't communicate with the main window: no answer within 200 ms");
    // The status look times out too and leaves the account shown as unlinked.
    run(home->_refreshPcLinkStatus());
    EXPECT_EQ(tile("linkedAccountTile")->subtitle(), "No linked account.");
    // Firing the timer lets the held handlers finish; the wait then checks that every connection
    // they used closes.
    release.start(0);
    EXPECT_TRUE(testing::pumpUntil([this] { return server->openConnections() == 0; }));
}

// The failure of a confirmed action is told by kind.
TEST_F(SettingsHomePageTest, AFailedConfirmedActionSaysWhatWentWrong) {
    makeHome();
    struct Case {
        std::function<void()> fail;
        QString message;
    };
    // Two auth codes get fixed text, other auth errors show their own message, a LumaplanError
    // shows its message unless it is blank, and anything else thrown, even an int, gets the
    // generic text.
    const Case cases[] = {
        {[] { throw AuthError("requires-recent-login", "CREDENTIAL_TOO_OLD"); },
         "For security, please sign in again and try."},
        {[] { throw AuthError("user-cancelled", "cancelled"); }, "Authentication was cancelled."},
        {[] { throw AuthError("network-request-failed", "The network is down."); }, "The network is down."},
        {[] { throw LumaplanError("Disk full"); }, "Disk full"},
        {[] { throw LumaplanError("  "); }, "Operation failed. Please try again."},
        {[] { throw 42; }, "Operation failed. Please try again."},
    };
    for (const Case& c : cases) {
        // agree is still true from the fixture, so the question is answered yes and the throwing
        // action runs.
        run(home->_confirm("Title", "Text", [&c]() -> QCoro::Task<> {
            c.fail();
            co_return;
        }));
        EXPECT_EQ(shownMessage(), c.message);
    }
}

TEST_F(SettingsHomePageTest, AChosenLanguageIsKeptAndSentOnlyWhenItChanges) {
    makeHome();
    EXPECT_EQ(tile("languageTile")->subtitle(), "System");
    // The page starts on the system language, so choosing the empty tag changes nothing and sends
    // nothing.
    chosenLanguage = "";
    run(home->_chooseLanguage());
    EXPECT_TRUE(calls.isEmpty());
    chosenLanguage = "ja";
    run(home->_chooseLanguage());
    EXPECT_EQ(uiPrefs->prefs().localeTag, "ja");
    EXPECT_EQ(calls, QStringList{R"(uiPrefsChanged {"localeTag":"ja"})"});
    // Choosing the same language again sends nothing, so the log stays at one call.
    run(home->_chooseLanguage());
    EXPECT_EQ(calls.size(), 1);
    // The window speaks the chosen language at once (the root installs it); the tile names it.
    EXPECT_EQ(tile("languageTile")->subtitle(), localeLabel("ja"));
}

TEST_F(SettingsHomePageTest, TheMobileVersionDialogCopiesOrOpensTheProjectPage) {
    makeHome();
    const QString page = "https://site.example/projects/lumaplan";
    mobileChoice = MobileVersionChoice::Copy;
    home->_showMobileVersion();
    EXPECT_EQ(shownAddresses.back(), page);
    EXPECT_EQ(QApplication::clipboard()->text(), page);
    EXPECT_EQ(shownMessage(), QString::fromUtf8("링크를 복사했습니다."));

    // Hidden by hand so the next check sees only what the open choice shows.
    home->message()->hide();
    mobileChoice = MobileVersionChoice::Open;
    home->_showMobileVersion();
    EXPECT_EQ(openedLinks, std::vector<QString>{page});
    // An opened link shows no message.
    EXPECT_EQ(shownMessage(), "");
    linkOpens = false;
    home->_showMobileVersion();
    // What could not be opened is named, so that it can be opened by hand.
    EXPECT_EQ(shownMessage(), QString::fromUtf8("링크를 열 수 없습니다.\n") + page);
}

// Every tile with an action opens what it names; the help button opens the tutorial; the locked tile
// does nothing.
TEST_F(SettingsHomePageTest, TilesOpenTheirPagesAndBackReturns) {
    // The home page is built with a linked account.
    status = linkedStatus("u1", "mina@site.example");
    makeHome();
    for (const auto& [name, page] : {std::pair{"themeTile", "themeSettingsPage"},
                                     {"fontTile", "fontSettingsPage"},
                                     {"appInfoTile", "appInfoPage"},
                                     {"releaseNotesTile", "releaseNotesPage"},
                                     {"privacyTile", "privacyPolicyPage"},
                                     {"startupTile", "startUpProgramPage"}}) {
        SCOPED_TRACE(name);
        tile(name)->click();
        // Each tile pushes exactly one page above the home page.
        ASSERT_EQ(stack->depth(), 2);
        EXPECT_EQ(stack->top()->objectName(), page);
        // The pushed page is shown before its back button's visibility is checked.
        QApplication::processEvents();
        auto* back = stack->top()->findChild<QToolButton*>("backButton");
        ASSERT_TRUE(back && back->isVisible());
        back->click();
        EXPECT_EQ(stack->depth(), 1);
    }
    // The locked account tile is checked only for being disabled; it is never clicked.
    EXPECT_FALSE(tile("lockedAccountTile")->isEnabled());
    home->helpButton()->click();
    EXPECT_EQ(tutorials, 1);
    EXPECT_EQ(home->helpButton()->text(), QString::fromUtf8("도움말"));
}

TEST_F(SettingsHomePageTest, TheThemeTileNamesTheModeAndFollowsItsChange) {
    std::vector<ThemeMode> applied;
    SettingsHomePage::Arguments arguments;
    arguments.themeMode = ThemeMode::System;
    // The callback only records modes; the tile's subtitle is what this test checks.
    arguments.onThemeChanged = [&](ThemeMode mode) { applied.push_back(mode); };
    makeHome(arguments);
    // The subtitle is the mode's name, a middle dot, then the tile's description.
    EXPECT_EQ(tile("themeTile")->subtitle(), QString::fromUtf8("System · Change calendar theme."));
    home->setThemeMode(ThemeMode::Dark);
    EXPECT_EQ(tile("themeTile")->subtitle(), QString::fromUtf8("Dark · Change calendar theme."));
}

}  // namespace
}  // namespace lumaplan
