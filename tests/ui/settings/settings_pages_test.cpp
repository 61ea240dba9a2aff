// The settings window's other pages: the profile card, the theme and font pages, the about pages, the
// start-up page, the login page and the link dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <stdexcept>

#include "cloud/auth_user.h"
#include "ui/app/login_page.h"
#include "ui/settings/app_info_page.h"
#include "ui/settings/font_settings_page.h"
#include "ui/settings/pc_link_dialog.h"
#include "ui/settings/privacy_policy_page.h"
#include "ui/settings/profile_card.h"
#include "ui/settings/release_notes_page.h"
#include "ui/settings/settings_fixture.h"
#include "ui/settings/start_up_program.h"
#include "ui/settings/theme_settings_page.h"
#include "ui/settings/theme_variant_card.h"
#include "ui/theme/font_catalog.h"
#include "ui/theme/theme_presets.h"
#include "ui/widgets/busy_circle.h"
#include "ui/widgets/toggle_switch.h"

namespace lumaplan {
namespace {

AuthUser user(std::optional<std::string> name, std::optional<std::string> email, bool anonymous,
              std::vector<std::string> providers = {}) {
    // Every user made here has the uid "u1"; name, e-mail, guest flag and providers vary.
    AuthUser u;
    u.uid = "u1";
    u.displayName = std::move(name);
    u.email = std::move(email);
    u.isAnonymous = anonymous;
    u.providerIds = std::move(providers);
    return u;
}

TEST(ProfileCard, ShowsTheWindowsUserElseTheLinkedAccountElseWhySignInIsMissing) {
    struct Case {
        const char* what;
        std::optional<AuthUser> who;
        std::optional<QString> linked;
        bool loginEnabled;
        QString name;
        QString subtitle;
        QString note;
        bool chip;
    };
    // A display name wins over the e-mail, which wins over "User". The Google chip needs the
    // "google.com" provider. A linked address from the main window is trimmed and used only when
    // no user is given. Only a window without login gets the note.
    const Case cases[] = {
        {"a Google account", user("Mina", "mina@site.example", false, {"google.com"}), std::nullopt, true,
         "Mina", "mina@site.example", "", true},
        {"no display name", user(std::nullopt, "mina@site.example", false), std::nullopt, true,
         "mina@site.example", "mina@site.example", "", false},
        {"a guest", user(std::nullopt, std::nullopt, true), std::nullopt, true, "Guest", "Guest account", "",
         false},
        {"an account with nothing", user(std::nullopt, std::nullopt, false), std::nullopt, true, "User", "",
         "", false},
        {"linked in the main window", std::nullopt, QString("  mina@site.example "), true,
         "mina@site.example", "Linked from mobile", "", false},
        {"nobody", std::nullopt, std::nullopt, true, "Login required.", "Sign in to use sync features.", "",
         false},
        {"no cloud here", std::nullopt, std::nullopt, false, "Login isn't available.",
         "Account features aren't available on this device.", "Social login isn't available on PC.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileCard card;
        // The card is filled only from these three arguments, so each case starts from a new card.
        card.setState(c.who, c.linked, c.loginEnabled);
        EXPECT_EQ(card.name(), c.name);
        EXPECT_EQ(card.subtitle(), c.subtitle);
        EXPECT_EQ(card.note(), c.note);
        EXPECT_EQ(card.showsGoogleChip(), c.chip);
        // None of these users has a photo to show.
        EXPECT_FALSE(card.showsPhoto());
    }
}

class SettingsPagesTest : public testing::SettingsFixture {
protected:
    // A page on show above a first page, as the settings window pushes it.
    template <class Page>
    Page* show(Page* page) {
        // Each call replaces the stack, so the page shown before is deleted with it. A plain
        // widget goes first so the page sits second and has a page to go back to.
        stack = std::make_unique<PageStack>();
        stack->push(new QWidget);
        stack->push(page);
        stack->resize(600, 700);
        stack->show();
        // One pass of the event loop lets the pushed page lay out and show before the test reads
        // it.
        QApplication::processEvents();
        return page;
    }
    // A hidden message counts as no message, even if it still holds earlier text.
    static QString messageOf(SettingsPage* page) {
        return page->message()->isVisible() ? page->message()->text() : QString();
    }
};

// The selected card is the current preset in the brightness in force; choosing a card takes its
// brightness as the theme mode, keeps the preset here and tells the main window.
TEST_F(SettingsPagesTest, ThemeCardsShowTheCurrentLookAndChoosingOneAppliesIt) {
    // The preset is stored locally only, so the page's first look makes no call.
    uiPrefs->setThemePresetIdLocal("sakura");
    std::vector<ThemeMode> modes;
    // The page is given the shared call, and a last callback that returns true stands for the
    // system's brightness, which the comment below takes as dark.
    auto* page = show(new ThemeSettingsPage(
        ThemeMode::System, [&](ThemeMode mode) { modes.push_back(mode); }, uiPrefs.get(),
        services.callMainWindow, [] { return true; }));
    ASSERT_EQ(page->cards().size(), 14u);
    EXPECT_EQ(page->cards()[0]->label(), "Default (Light)");
    EXPECT_EQ(page->cards()[3]->label(), "Sakura (Dark)");
    // System mode with a dark system: the dark card of the current preset.
    ASSERT_NE(page->selectedCard(), nullptr);
    EXPECT_EQ(page->selectedCard()->objectName(), "themeCard-sakura-dark");

    // The second argument picks the variant: false gives the light card, which also moves the
    // theme mode from system to light.
    awaitTask(page->_selectVariant("soda", false));
    EXPECT_EQ(modes, std::vector<ThemeMode>{ThemeMode::Light});
    EXPECT_EQ(page->themeMode(), ThemeMode::Light);
    EXPECT_EQ(uiPrefs->prefs().themePresetId, "soda");
    EXPECT_EQ(page->selectedCard()->objectName(), "themeCard-soda-light");
    // The call carries the preset but not the mode, which goes back through the page's own
    // callback.
    EXPECT_EQ(calls, QStringList{R"(uiPrefsChanged {"source":"themePreset","themePresetId":"soda"})"});
    EXPECT_EQ(messageOf(page), "Theme applied.");

    // Without the main window the choice still holds here and no error is shown.
    server.reset();
    // The preset is kept and the card selected even though the call now fails.
    awaitTask(page->_selectVariant("lavender", true));
    EXPECT_EQ(uiPrefs->prefs().themePresetId, "lavender");
    EXPECT_EQ(page->selectedCard()->objectName(), "themeCard-lavender-dark");
    EXPECT_EQ(messageOf(page), "Theme applied.");
}

TEST(ThemeVariantCard, TheBandUsesTheFixedSurfacesElseThePreviewColours) {
    const ThemePreset& sakura = ThemePresets::byId("sakura");
    const ThemePreset& preset = ThemePresets::byId("default");
    // Each band is compared as a whole three-colour list, so both values and order matter.
    EXPECT_EQ(ThemeVariantCard(sakura, true).bandColours(),
              (std::vector<QColor>{QColor(0xFF0B0B10), QColor(0xFFFFCFDA), QColor(0xFF101217)}));
    EXPECT_EQ(ThemeVariantCard(preset, false).bandColours(),
              (std::vector<QColor>{QColor(0xFF4F7DF0), QColor(0xFF9BB5FF), QColor(0xFFE9EEF9)}));
}

TEST(FontSettingsPage, TheSizeLabelNamesThreeSizesAndGivesThePercentage) {
    // Only 0.9, 1.0 and 1.1 get names; other sizes repeat the percentage. 1.006 rounds to 101% yet
    // is still named Normal, so the name allows more than the rounding does.
    for (const auto& [size, label] :
         {std::pair{0.85, "85% · 85%"}, std::pair{0.9, "Small · 90%"}, std::pair{0.95, "95% · 95%"},
          std::pair{1.0, "Normal · 100%"}, std::pair{1.006, "Normal · 101%"}, std::pair{1.1, "Large · 110%"},
          std::pair{1.25, "125% · 125%"}})
        EXPECT_EQ(FontSettingsPage::_textScaleLabel(size), QString::fromUtf8(label)) << size;
}

TEST_F(SettingsPagesTest, TextSizeStepsStopAtTheEndsAndReachTheMainWindow) {
    struct Case {
        double stored;
        bool minus;
        bool plus;
    };
    // 0.85 and 1.25 are the ends, so one button is disabled at each. The 0.5 below the range
    // behaves like the lower end. 1.0 leaves both enabled.
    for (const Case c :
         {Case{0.85, false, true}, Case{1.25, true, false}, Case{0.5, false, true}, Case{1.0, true, true}}) {
        SCOPED_TRACE(c.stored);
        uiPrefs->setTextScaleLocal(c.stored);
        // The 1.0 case comes last, so its page is the one left on top for the presses below.
        auto* page = show(new FontSettingsPage(true, uiPrefs.get(), services.callMainWindow));
        EXPECT_EQ(page->minusButton()->isEnabled(), c.minus);
        EXPECT_EQ(page->plusButton()->isEnabled(), c.plus);
    }
    // From 1.0, two presses of plus give Large · 110%.
    auto* page = qobject_cast<FontSettingsPage*>(stack->top());
    calls.clear();
    // Each press adds 0.05 (1.0 to 1.05 to 1.1) and sends one call. The wait after each press lets
    // that call reach the log before the next press.
    page->plusButton()->click();
    ASSERT_TRUE(testing::pumpUntil([this] { return calls.size() == 1; }));
    page->plusButton()->click();
    ASSERT_TRUE(testing::pumpUntil([this] { return calls.size() == 2; }));
    EXPECT_EQ(page->sizeLabel()->text(), QString::fromUtf8("Large · 110%"));
    // The stored scale is compared within floating-point tolerance, since 1.0 plus two steps of
    // 0.05 need not be exactly 1.1.
    EXPECT_DOUBLE_EQ(uiPrefs->prefs().textScale, 1.1);
    EXPECT_EQ(calls, (QStringList{R"(uiPrefsChanged {"source":"textScale","textScale":1.05})",
                                  R"(uiPrefsChanged {"source":"textScale","textScale":1.1})"}));
}

TEST_F(SettingsPagesTest, TheFontInForceIsSelectedAndChoosingOneAppliesIt) {
    // Arial is not in the catalogue, so no catalogue entry but the system one fits it.
    uiPrefs->setFontFamilyLocal("Arial");
    auto* page = show(new FontSettingsPage(true, uiPrefs.get(), services.callMainWindow));
    // One entry per catalogue entry; the first is the system font.
    ASSERT_EQ(page->fontEntries().size(), FontCatalog::entries().size());
    EXPECT_EQ(page->fontEntries()[0]->text(), "System");
    // A family outside the catalogue is the system font.
    EXPECT_EQ(page->selectedFontKey(), "");
    awaitTask(page->_applyFontFamily("jua"));
    EXPECT_EQ(uiPrefs->prefs().fontFamily, "jua");
    EXPECT_EQ(page->selectedFontKey(), "jua");
    EXPECT_EQ(calls, QStringList{R"(uiPrefsChanged {"fontFamily":"jua","source":"fontFamily"})"});
    EXPECT_EQ(messageOf(page), "Font applied.");
    // A stored family written in another script still selects "jua", and the page follows the
    // change without being rebuilt.
    uiPrefs->setFontFamilyLocal(QString::fromUtf8("주아").toStdString());
    EXPECT_EQ(page->selectedFontKey(), "jua");
}

TEST_F(SettingsPagesTest, SomeoneNotSignedInIsSentToTheLoginPage) {
    // false means nobody is signed in; the last argument builds the page that the sign-in button
    // pushes.
    auto* page = show(new FontSettingsPage(false, uiPrefs.get(), services.callMainWindow,
                                           [this] { return new LoginPage(auth.get()); }));
    EXPECT_TRUE(page->fontEntries().empty());
    EXPECT_EQ(page->findChild<QLabel*>("signInText")->text(), "Please sign in to continue.");
    auto* signIn = page->findChild<QPushButton*>("signInButton");
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(signIn->text(), "Log in");
    signIn->click();
    EXPECT_EQ(stack->top()->objectName(), "loginPage");
}

TEST_F(SettingsPagesTest, AboutPagesShowTheNotesCopyTheAddressAndOpenThePolicy) {
    auto* notes = show(new ReleaseNotesPage);
    QStringList versions;
    for (QLabel* label : notes->findChildren<QLabel*>("releaseNoteVersion"))
        versions << label->text();
    // The versions keep their order, and the repeated "beta 1.3" is listed twice rather than
    // merged.
    EXPECT_EQ(versions,
              (QStringList{"beta 1.0", "beta 1.1", "beta 1.2", "beta 1.3", "beta 1.3", "beta 1.4"}));
    // Known kinds are trimmed and matched regardless of case; an unknown kind is shown as given.
    for (const auto& [kind, chip] : {std::pair{" Update ", "Update"}, std::pair{"update", "Update"},
                                     std::pair{"BUG FIX", "Bug fix"}, std::pair{"hotfix", "hotfix"}})
        EXPECT_EQ(ReleaseNotesPage::chipLabel(kind), chip) << kind;

    // The contact address comes from the deployment settings the fixture set.
    auto* info = show(new AppInfoPage(services.deployment));
    EXPECT_EQ(info->findChild<QLabel*>("contactEmail")->text(), "hello@site.example");
    info->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "hello@site.example");
    EXPECT_EQ(messageOf(info), "Email copied.");

    // The policy address is the deployment's base address followed by "privacy".
    auto* privacy = show(new PrivacyPolicyPage(services.deployment, services.openLink));
    privacy->openButton()->click();
    EXPECT_EQ(openedLinks, std::vector<QString>{"https://site.example/privacy"});
    EXPECT_EQ(messageOf(privacy), "");
    // From here the fake opener reports failure, so the address is written into the message.
    linkOpens = false;
    privacy->openButton()->click();
    // What could not be opened is named, so that it can be opened by hand.
    EXPECT_EQ(messageOf(privacy),
              "Couldn't open the link. Open this address in your browser:\nhttps://site.example/privacy");
}

// A fake start with the system: `works` says whether a change holds when read back.
struct FakeStartup {
    // What the fake system has stored; only the write callback changes it, and only while works is
    // true.
    bool enabled = false;
    bool works = true;
    int inits = 0;
    std::string readFailure;
    std::function<void()> whileReading;
    // The three callbacks are, by position, an init counter, a read that runs the hook and may
    // throw readFailure, and a write.
    StartupControl control() {
        return StartupControl{[this] { ++inits; },
                              [this] {
                                  if (whileReading)
                                      whileReading();
                                  if (!readFailure.empty())
                                      throw std::runtime_error(readFailure);
                                  return enabled;
                              },
                              [this](bool on) {
                                  if (works)
                                      enabled = on;
                              }};
    }
};

TEST_F(SettingsPagesTest, TheStartUpSwitchShowsTheStateAndSaysWhenAChangeDoesNotHold) {
    FakeStartup startup;
    startup.enabled = true;
    StartUpProgram* page = nullptr;
    // Filled in by the read hook, so it holds the page's state at the moment of its most recent
    // read.
    bool switchLockedWhileBusy = false;
    startup.whileReading = [&] {
        switchLockedWhileBusy = page && page->isBusy() && !page->startupSwitch()->isEnabled() &&
                                !page->refreshButton()->isVisible();
    };
    page = show(new StartUpProgram(startup.control()));
    // The first read runs asynchronously; the checks below need it finished.
    ASSERT_TRUE(testing::pumpUntil([page] { return !page->isBusy(); }));
    EXPECT_EQ(startup.inits, 1);
    EXPECT_TRUE(page->startupSwitch()->isChecked());
    EXPECT_TRUE(page->startupSwitch()->isEnabled());
    EXPECT_EQ(page->descriptionLabel()->text(), "Launch automatically when Windows starts.");

    // Switching off writes and then reads back; the read-back sees the page busy, with its switch
    // disabled and its refresh button hidden.
    page->startupSwitch()->click();
    EXPECT_TRUE(switchLockedWhileBusy);
    EXPECT_FALSE(startup.enabled);
    EXPECT_FALSE(page->startupSwitch()->isChecked());
    EXPECT_EQ(messageOf(page), "");

    // With writes ignored, the switch is clicked on, but the read-back still says off, so the
    // switch falls back and the page says the change did not hold.
    startup.works = false;
    page->startupSwitch()->click();
    EXPECT_FALSE(page->startupSwitch()->isChecked());
    EXPECT_EQ(messageOf(page), "Couldn't apply the setting in this PC environment.");

    // The refresh runs init again before reading, and the thrown text is put into the description.
    startup.readFailure = "access denied";
    page->refreshButton()->click();
    EXPECT_EQ(startup.inits, 2);
    EXPECT_EQ(page->descriptionLabel()->text(), "Failed to apply setting: access denied");
}

class LoginPageTest : public SettingsPagesTest {
protected:
    LoginPage* showLogin() {
        LoginPage::Actions actions;
        // Each action records its name, samples whether the page was busy with both buttons
        // disabled, and throws when failure is set.
        const auto step = [this](const char* name) {
            return [this, name]() -> QCoro::Task<> {
                ran.push_back(name);
                busyDuring = page->isBusy() && !page->primaryButton()->isEnabled() &&
                             !page->secondaryButton()->isEnabled();
                if (!failure.empty())
                    throw std::runtime_error(failure);
                co_return;
            };
        };
        actions.signInWithGoogle = step("google");
        actions.signInAnonymously = step("guest");
        actions.signOut = step("signOut");
        actions.deleteAccount = step("delete");
        page = show(new LoginPage(auth.get(), actions));
        return page;
    }
    void signInAs(const AuthUser& who) {
        // A stored session with a user and refresh token is written to the in-memory secret store,
        // and the session is restored from it as a real sign-in would leave it.
        awaitTask(m_secrets->write(nlohmann::json{{"user", who.toJson()}, {"refreshToken", "r"}}.dump()));
        awaitTask(CloudServices::instance().session().restore());
    }

    LoginPage* page = nullptr;
    std::vector<std::string> ran;
    bool busyDuring = false;
    std::string failure;
};

// Whom the guest button is offered to: someone not signed in where sign-in works; not a guest, and not
// in a window without sign-in (no cloud), whose user is the local guest already.
TEST_F(LoginPageTest, TheGuestButtonIsOfferedOnlyToSomeoneWhoIsNoGuestYet) {
    showLogin();
    EXPECT_TRUE(page->secondaryButton()->isVisible());
    EXPECT_EQ(page->secondaryButton()->text(), "Continue as guest");
    // The stack and its page are destroyed before the AuthProvider they use is replaced.
    stack.reset();

    // A provider with no cloud auth service stands for a window without sign-in.
    auth = std::make_unique<AuthProvider>(false, nullptr);
    showLogin();
    EXPECT_EQ(page->nameLabel()->text(), "Guest user");
    EXPECT_TRUE(page->nameLabel()->isVisible());
    EXPECT_TRUE(page->primaryButton()->isVisible());
    EXPECT_FALSE(page->secondaryButton()->isVisible());
}

TEST_F(LoginPageTest, AGuestCannotBecomeAGuestAgainAndAnActionClosesThePage) {
    signInAs(user(std::nullopt, std::nullopt, true));
    showLogin();
    EXPECT_EQ(page->nameLabel()->text(), "Guest user");
    EXPECT_EQ(page->primaryButton()->text(), "Sign in with Google");
    // Being a guest already, the guest button is not offered.
    EXPECT_FALSE(page->secondaryButton()->isVisible());

    // The thrown text is shown after the page's own "Login failed: " prefix.
    failure = "로그인이 취소되었습니다.";
    page->primaryButton()->click();
    ASSERT_TRUE(testing::pumpUntil([this] { return !page->isBusy(); }));
    EXPECT_TRUE(busyDuring);
    EXPECT_EQ(page->message()->text(), QString::fromUtf8("Login failed: 로그인이 취소되었습니다."));
    // A failed action leaves the login page on top.
    EXPECT_EQ(stack->top(), page);

    failure.clear();
    page->primaryButton()->click();
    // A successful action closes the page, leaving only the first page.
    ASSERT_TRUE(testing::pumpUntil([this] { return stack->depth() == 1; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"google", "google"}));
}

TEST_F(LoginPageTest, ASignedInAccountCanSignOutOrDeleteItself) {
    signInAs(user("Mina", "mina@site.example", false));
    showLogin();
    EXPECT_EQ(page->nameLabel()->text(), "Mina");
    EXPECT_EQ(page->detailLabel()->text(), "mina@site.example");
    EXPECT_EQ(page->primaryButton()->text(), "Log out");
    EXPECT_EQ(page->secondaryButton()->text(), "Delete account");
    failure = "requires-recent-login";
    page->secondaryButton()->click();
    ASSERT_TRUE(testing::pumpUntil([this] { return !page->isBusy(); }));
    // The delete failure uses the "Error: " prefix, unlike the Google sign-in failure.
    EXPECT_EQ(page->message()->text(), "Error: requires-recent-login");
    failure.clear();
    page->secondaryButton()->click();
    ASSERT_TRUE(testing::pumpUntil([this] { return stack->depth() == 1; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"delete", "delete"}));
}

TEST(PcLinkDialog, ANicknameStopsAtThirtyCharacters) {
    PcLinkDialog dialog;
    dialog.show();
    QLineEdit* field = dialog.nicknameField();
    field->setFocus();
    // Thirty-one key presses are sent as real key events, one more than the limit.
    const QString typed = QString(31, QLatin1Char('n'));
    for (const QChar letter : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(field, &press);
    }
    EXPECT_EQ(field->text().size(), PcLinkDialog::kNicknameLength);
    EXPECT_EQ(PcLinkDialog::kNicknameLength, 30);
    // The dialog keeps the key as typed; the trimming is done by the home page before it sends the
    // key.
    dialog.keyField()->setText(" KEY ");
    EXPECT_EQ(dialog.input().key, " KEY ");
    EXPECT_EQ(dialog.input().nickname, QString(30, QLatin1Char('n')));
}

}  // namespace
}  // namespace lumaplan
