// The screens of the settings window: its home page (linked to an account), the theme and font pages,
// the release notes, application information, privacy and start-up pages, the login page, and the
// link, mobile version and confirmation dialogs. The main window is stood in for: the link state says
// this PC is linked.
#include <QApplication>
#include <QScrollArea>

#include "screen_registry.h"
#include "state/ui_prefs_provider.h"
#include "ui/app/login_page.h"
#include "ui/l10n/app_localizations.h"
#include "ui/settings/app_info_page.h"
#include "ui/settings/font_settings_page.h"
#include "ui/settings/mobile_version_dialog.h"
#include "ui/settings/pc_link_dialog.h"
#include "ui/settings/privacy_policy_page.h"
#include "ui/settings/release_notes_page.h"
#include "ui/settings/settings_home_page.h"
#include "ui/settings/start_up_program.h"
#include "ui/settings/theme_settings_page.h"
#include "ui/theme/theme_applier.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/page_stack.h"

namespace lumaplan::screenshots {
namespace {

// The settings window's size.
const ScreenContext kSettingsWindow{600, 700};

// A main window that says this PC is linked to an account and agrees to everything.
MainWindowCall linkedMainWindow() {
    // The returned callable ignores its argument and answers by method name alone, so one callable
    // can serve every page that calls the main window.
    return [](QString method, QVariant) -> QCoro::Task<std::optional<QVariantMap>> {
        // Only the link-status query gets a detailed answer: a signed-in, non-anonymous account
        // with an email and a null display name, which is what lets the pages show this PC as
        // linked.
        if (method == QLatin1String("pcLinkGetStatus"))
            co_return QVariantMap{{"ok", true},
                                  {"uid", "mina-uid"},
                                  {"isAnonymous", false},
                                  {"email", "mina@hollowmere.example"},
                                  {"displayName", QVariant()}};
        // Every other method, known or not, gets a bare success, so no page sees a failure.
        co_return QVariantMap{{"ok", true}};
    };
}

// Returns one shared preferences provider whose parent is the application, so it lives until the
// application ends.
UiPrefsProvider& uiPrefs() {
    static UiPrefsProvider* provider = new UiPrefsProvider(nullptr, qApp);
    // Reloaded on every call, so each screen built afterwards reads what the cache holds at that
    // moment rather than values kept from an earlier screen.
    provider->reloadFromCache();
    return *provider;
}

// Bundles what the settings pages are given: the linked main window, this build's deployment
// settings, and a start-up control made of three callables that do nothing, the second of which
// always returns true.
SettingsServices services() {
    SettingsServices services;
    services.callMainWindow = linkedMainWindow();
    services.deployment = DeploymentSettings::fromBuild();
    services.startup = StartupControl{[] {}, [] { return true; }, [](bool) {}};
    return services;
}

// A page as the settings window shows it: on top of the home page, in a window of its size.
std::unique_ptr<QWidget> inSettingsWindow(QWidget* page, bool onTopOfHome = true) {
    // The home page is pushed first and the given page last, so the given page is the top of the
    // stack that inWindow then sizes.
    auto* stack = new PageStack;
    if (onTopOfHome)
        stack->push(new SettingsHomePage({}, services(), nullptr, &uiPrefs()));
    stack->push(page);
    return inWindow(stack, kSettingsWindow);
}

// The home page in the brightness being rendered.
std::unique_ptr<QWidget> settingsHome() {
    SettingsHomePage::Arguments arguments;
    const Theme* theme = ThemeApplier::current();
    // With no current theme the home page is built in light mode; otherwise it follows the theme's
    // brightness, so the same screen matches both light and dark runs.
    arguments.themeMode = theme && theme->isDark() ? ThemeMode::Dark : ThemeMode::Light;
    arguments.loginEnabled = true;
    auto* stack = new PageStack;
    stack->push(new SettingsHomePage(arguments, services(), nullptr, &uiPrefs()));
    auto window = inWindow(stack, kSettingsWindow);
    window->setWindowTitle(QStringLiteral("Settings - Lumaplan"));
    return window;
}

const ScreenRegistry::Registration home{
    ScreenMaker{"settings-home", [](const ScreenContext&) { return settingsHome(); }, {}}};

// The lower part of the home page: data, information and account sections.
const ScreenRegistry::Registration homeScrolled{
    ScreenMaker{"settings-home-end", [](const ScreenContext&) { return settingsHome(); },
                [](QWidget& window) {
                    // Asking for the point at the bottom of the content with zero margins scrolls
                    // each visible area as far down as it goes; hidden areas are left alone.
                    for (QScrollArea* scroll : window.findChildren<QScrollArea*>())
                        if (scroll->isVisible())
                            scroll->ensureVisible(0, scroll->widget()->height(), 0, 0);
                }}};

// Starts in light mode whatever brightness is being rendered; the main window callable supplies
// the linked account.
const ScreenRegistry::Registration theme{
    ScreenMaker{"settings-theme",
                [](const ScreenContext&) {
                    return inSettingsWindow(
                        new ThemeSettingsPage(ThemeMode::Light, {}, &uiPrefs(), linkedMainWindow(), {}));
                },
                {}}};

const ScreenRegistry::Registration font{
    ScreenMaker{"settings-font",
                [](const ScreenContext&) {
                    return inSettingsWindow(new FontSettingsPage(true, &uiPrefs(), linkedMainWindow()));
                },
                {}}};

// Differs from the font screen only in passing false and a factory that returns a blank QWidget.
const ScreenRegistry::Registration fontSignedOut{
    ScreenMaker{"settings-font-signed-out",
                [](const ScreenContext&) {
                    return inSettingsWindow(new FontSettingsPage(false, &uiPrefs(), linkedMainWindow(),
                                                                 [] { return new QWidget; }));
                },
                {}}};

const ScreenRegistry::Registration releaseNotes{
    ScreenMaker{"settings-release-notes",
                [](const ScreenContext&) { return inSettingsWindow(new ReleaseNotesPage); },
                {}}};

// Build-time deployment settings are used here and in the privacy and mobile screens, so the
// details shown match the build doing the rendering.
const ScreenRegistry::Registration appInfo{ScreenMaker{
    "settings-app-info",
    [](const ScreenContext&) { return inSettingsWindow(new AppInfoPage(DeploymentSettings::fromBuild())); },
    {}}};

const ScreenRegistry::Registration privacy{
    ScreenMaker{"settings-privacy",
                [](const ScreenContext&) {
                    return inSettingsWindow(new PrivacyPolicyPage(DeploymentSettings::fromBuild(), {}));
                },
                {}}};

// Reuses the do-nothing start-up control from services(), so any action the page takes through it
// has no effect.
const ScreenRegistry::Registration startup{
    ScreenMaker{"settings-startup",
                [](const ScreenContext&) { return inSettingsWindow(new StartUpProgram(services().startup)); },
                {}}};

const ScreenRegistry::Registration login{ScreenMaker{
    "settings-login", [](const ScreenContext&) { return inSettingsWindow(new LoginPage(nullptr)); }, {}}};

// The three dialogs are returned bare rather than through inSettingsWindow, so each is captured at
// its own size with no home page behind it.
const ScreenRegistry::Registration linkDialog{ScreenMaker{
    "settings-link-dialog",
    [](const ScreenContext&) -> std::unique_ptr<QWidget> { return std::make_unique<PcLinkDialog>(); },
    {}}};

const ScreenRegistry::Registration mobileDialog{ScreenMaker{
    "settings-mobile-dialog",
    [](const ScreenContext&) -> std::unique_ptr<QWidget> {
        return std::make_unique<MobileVersionDialog>(DeploymentSettings::fromBuild().projectPageUrl());
    },
    {}}};

const ScreenRegistry::Registration resetQuestion{ScreenMaker{
    "settings-reset-dialog",
    [](const ScreenContext&) -> std::unique_ptr<QWidget> {
        // Title and message are translated in the home page's context, so they read as that page
        // shows them; the buttons take the shared cancel and OK strings.
        return makeConfirmDialog(
            nullptr,
            ConfirmRequest{SettingsHomePage::tr("Reset data"),
                           SettingsHomePage::tr(
                               "Deletes all data saved to this account. This cannot be undone. Continue?"),
                           AppLocalizations::cancel(), AppLocalizations::ok(), true});
    },
    {}}};

}  // namespace
}  // namespace lumaplan::screenshots
