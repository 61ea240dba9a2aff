/*
 * Drives the first settings page: it builds the headed sections of tiles, opens sub-pages, and
 * runs each account action as a coroutine that calls the main window and reports the result with
 * showMessage(). _refreshPcLinkStatus() stores the main window's link-status map in m_status;
 * isLinked(), linkedAccountLabel() and refreshTiles() read it, and refreshTiles() also runs when
 * the auth or UI-prefs providers change. Sign-out and reset go through _confirm(), which asks
 * first and turns any failure of the action into a message. Each coroutine holds a QPointer to the
 * page and checks it after awaiting, so it stops quietly once the page is destroyed.
 */
#include "ui/settings/settings_home_page.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <exception>

#include "cloud/cloud_error.h"
#include "core/log.h"
#include "state/auth_provider.h"
#include "state/ui_prefs_provider.h"
#include "state/window_call_client.h"
#include "ui/l10n/app_localizations.h"
#include "ui/l10n/error_texts.h"
#include "ui/l10n/translation_installer.h"
#include "ui/settings/app_info_page.h"
#include "ui/settings/font_settings_page.h"
#include "ui/settings/privacy_policy_page.h"
#include "ui/settings/profile_card.h"
#include "ui/settings/release_notes_page.h"
#include "ui/settings/settings_tile.h"
#include "ui/settings/start_up_program.h"
#include "ui/settings/theme_settings_page.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/busy_circle.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// The dialog shown while the data is reset: a small progress circle and "Resetting...". It cannot be
// dismissed; the page closes it when the main window has answered.
class ResetProgressDialog : public QDialog {
public:
    // CustomizeWindowHint with no other hints leaves the title bar without its buttons.
    explicit ResetProgressDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint) {
        setObjectName(QString::fromLatin1("resetProgressDialog"));
        // Modal and opened with open() by the reset action, so the coroutine keeps running while
        // the dialog blocks input to the page.
        setModal(true);
        auto* circle = new BusyCircle(this, 22);
        circle->setColour(activeTheme().scheme.primary);
        m_text = new QLabel(SettingsHomePage::tr("Resetting..."), this);
        m_text->setObjectName(QString::fromLatin1("resetProgressText"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(28, 24, 32, 24);
        row->setSpacing(16);
        row->addWidget(circle);
        row->addWidget(m_text, 1);
    }
    // Closes through done() directly, because reject() is overridden to ignore every close
    // request.
    void finish() { QDialog::done(QDialog::Accepted); }
    void reject() override {}  // Escape and the window's close button do nothing

private:
    QLabel* m_text;
};

}  // namespace

// The tiles are created here in display order, and each object name is later used to find the tile
// again. refreshTiles() dereferences those lookups and m_profile, so it must only run after all of
// them exist, which is why the first status refresh comes at the end.
SettingsHomePage::SettingsHomePage(Arguments arguments, SettingsServices services, AuthProvider* auth,
                                   UiPrefsProvider* uiPrefs, QWidget* parent)
    : SettingsPage(parent),
      m_arguments(std::move(arguments)),
      m_services(std::move(services)),
      m_auth(auth),
      m_uiPrefs(uiPrefs) {
    setObjectName(QString::fromLatin1("settingsHomePage"));
    // The help button's text is a fixed Korean literal and is not updated by retranslate().
    m_help = new QPushButton(QStringLiteral("도움말"), this);
    m_help->setObjectName(QString::fromLatin1("helpButton"));
    m_help->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    m_help->setCursor(Qt::PointingHandCursor);
    setTitleAction(m_help);
    connect(m_help, &QPushButton::clicked, this, [this] {
        // Without a showTutorial service the button does nothing.
        if (m_services.showTutorial)
            m_services.showTutorial(this);
    });

    m_profileHeading = addSectionHeading();
    m_profile = new ProfileCard(this);
    column()->addWidget(m_profile);

    m_linkHeading = addSectionHeading();
    connect(addTile("linkedAccountTile", IconKind::Account), &SettingsTile::clicked, this,
            [this] { _refreshPcLinkStatus(); });
    connect(addTile("linkKeyTile", IconKind::Link), &SettingsTile::clicked, this,
            [this] { _promptPcLinkViaMainWindow(); });
    SettingsTile* unlink = addTile("unlinkTile", IconKind::LinkOff);
    unlink->setDestructive(true);
    connect(unlink, &SettingsTile::clicked, this, [this] { _unlink(); });
    connect(addTile("mobileVersionTile", IconKind::Phone), &SettingsTile::clicked, this,
            [this] { _showMobileVersion(); });

    m_displayHeading = addSectionHeading();
    connect(addTile("themeTile", IconKind::Palette), &SettingsTile::clicked, this, [this] {
        push(new ThemeSettingsPage(
            m_arguments.themeMode,
            [this](ThemeMode mode) {
                // The page's own mode and tile subtitle are updated before onThemeChanged is
                // called.
                setThemeMode(mode);
                if (m_arguments.onThemeChanged)
                    m_arguments.onThemeChanged(mode);
            },
            m_uiPrefs, m_services.callMainWindow, m_services.systemPrefersDark));
    });
    connect(addTile("fontTile", IconKind::TextFields), &SettingsTile::clicked, this, [this] {
        // isLinked() is read at click time, so the font page sees the link state of that moment.
        push(new FontSettingsPage(isLinked(), m_uiPrefs, m_services.callMainWindow, m_services.loginPage));
    });
    connect(addTile("languageTile", IconKind::Language), &SettingsTile::clicked, this,
            [this] { _chooseLanguage(); });

    m_dataHeading = addSectionHeading();
    SettingsTile* reset = addTile("resetTile", IconKind::Delete);
    reset->setDestructive(true);
    connect(reset, &SettingsTile::clicked, this, [this] { _resetAllData(); });

    m_infoHeading = addSectionHeading();
    connect(addTile("appInfoTile", IconKind::Info), &SettingsTile::clicked, this,
            [this] { push(new AppInfoPage(m_services.deployment)); });
    connect(addTile("releaseNotesTile", IconKind::Notes), &SettingsTile::clicked, this,
            [this] { push(new ReleaseNotesPage); });
    connect(addTile("privacyTile", IconKind::Shield), &SettingsTile::clicked, this,
            [this] { push(new PrivacyPolicyPage(m_services.deployment, m_services.openLink)); });
    connect(addTile("startupTile", IconKind::Power), &SettingsTile::clicked, this,
            [this] { push(new StartUpProgram(m_services.startup)); });

    m_accountHeading = addSectionHeading();
    connect(addTile("backToStartTile", IconKind::Logout), &SettingsTile::clicked, this,
            [this] { _backToStart(); });
    // Account management is the phone's: this tile only says so.
    addTile("lockedAccountTile", IconKind::Lock)->setEnabled(false);
    column()->addStretch(1);

    // Either provider may be absent; the tiles are refreshed on their changes only when it is
    // present.
    if (m_auth)
        connect(m_auth, &AuthProvider::changed, this, &SettingsHomePage::refreshTiles);
    if (m_uiPrefs)
        connect(m_uiPrefs, &UiPrefsProvider::changed, this, &SettingsHomePage::refreshTiles);
    finishSetUp();

    // The main window may still be starting: the state is asked for again a moment later.
    m_secondRefresh.setSingleShot(true);
    m_secondRefresh.setInterval(800);
    connect(&m_secondRefresh, &QTimer::timeout, this, [this] { _refreshPcLinkStatus(); });
    // The call runs synchronously up to its first await, so "Loading..." is already on the tiles
    // when the timer starts; the timer's call at 800 ms repeats the query.
    _refreshPcLinkStatus();
    m_secondRefresh.start();
}

SettingsHomePage::~SettingsHomePage() = default;

// The object name is how refreshTiles() and retranslate() find the tile again with findChild, so
// each name must be unique among the page's children.
SettingsTile* SettingsHomePage::addTile(const char* name, IconKind icon) {
    auto* tile = new SettingsTile(icon, this);
    tile->setObjectName(QString::fromLatin1(name));
    column()->addWidget(tile);
    return tile;
}

void SettingsHomePage::push(QWidget* page) {
    // Inside a PageStack the sub-page is pushed there and nothing else is done here.
    if (PageStack* stack = PageStack::of(this)) {
        stack->push(page);
        return;
    }
    // Not in a window's navigator (a page on its own): the sub-page opens as a window of its own.
    page->setAttribute(Qt::WA_DeleteOnClose);
    // Parented to this page as a separate window, it is destroyed either when closed
    // (WA_DeleteOnClose) or together with the page.
    page->setParent(this, Qt::Window);
    page->show();
}

void SettingsHomePage::showEvent(QShowEvent* event) {
    SettingsPage::showEvent(event);
    // m_startedOnTop makes the raise and activate happen only on the first show, not each time the
    // page is shown again.
    if (m_arguments.alwaysOnTop && !m_startedOnTop) {
        m_startedOnTop = true;
        if (QWidget* top = window()) {
            top->raise();
            top->activateWindow();
        }
    }
}

void SettingsHomePage::setThemeMode(ThemeMode mode) {
    m_arguments.themeMode = mode;
    refreshTiles();
}

// Linked means a non-empty "uid" and "isAnonymous" not equal to true.
// {"uid":"u1","isAnonymous":false} is linked; {"uid":"u1"} is also linked, because a missing key
// gives an invalid QVariant that differs from true; {"uid":""} or no status is not.
bool SettingsHomePage::isLinked() const {
    if (!m_status)
        return false;
    const QVariant uid = m_status->value(QString::fromLatin1("uid"));
    return !uid.isNull() && !uid.toString().isEmpty() &&
           m_status->value(QString::fromLatin1("isAnonymous")) != true;
}

std::optional<QString> SettingsHomePage::linkedAccountLabel() const {
    if (!isLinked())
        return std::nullopt;
    const QString email = m_status->value(QString::fromLatin1("email")).toString();
    // An empty or missing "email" falls back to the uid, e.g. {"uid":"u1","email":""} gives "u1".
    return email.isEmpty() ? m_status->value(QString::fromLatin1("uid")).toString() : email;
}

QString SettingsHomePage::_modeLabelLocalized(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::Light:
            return tr("Light");
        case ThemeMode::Dark:
            return tr("Dark");
        case ThemeMode::System:
            // System breaks out of the switch to the final return, which also covers any value not
            // listed.
            break;
    }
    return tr("System");
}

QCoro::Task<std::optional<QVariantMap>> SettingsHomePage::callMainWindow(QString method, QVariant args) {
    // A missing call service is reported as a WindowCallError rather than as an empty answer.
    if (!m_services.callMainWindow)
        throw WindowCallError("the main window cannot be reached");
    co_return co_await m_services.callMainWindow(std::move(method), std::move(args));
}

QString SettingsHomePage::answerMessage(const std::optional<QVariantMap>& answer) {
    // No answer, or an answer without a "message", gives "Unknown error".
    const QString message = answer ? answer->value(QString::fromLatin1("message")).toString() : QString();
    return message.isEmpty() ? QString::fromLatin1("Unknown error") : message;
}

QCoro::Task<> SettingsHomePage::_refreshPcLinkStatus() {
    QPointer<SettingsHomePage> self(this);
    // m_loading is set and shown before the await so the account tile reads "Loading..." and stays
    // disabled meanwhile.
    m_loading = true;
    refreshTiles();
    std::optional<QVariantMap> status;
    try {
        status = co_await callMainWindow(QString::fromLatin1("pcLinkGetStatus"));
    } catch (const std::exception& e) {
        logLine(std::string("[Settings] link state not read: ") + e.what());
    }
    if (!self)
        co_return;
    // Both fields are set only after checking the page still exists, because it may have been
    // destroyed during the await.
    m_status = status;
    m_loading = false;
    refreshTiles();
}

QCoro::Task<> SettingsHomePage::_promptPcLinkViaMainWindow() {
    if (!m_services.promptPcLink)
        co_return;
    // An empty result means the dialog was cancelled, and nothing is sent.
    const std::optional<PcLinkInput> input = m_services.promptPcLink(this);
    if (!input)
        co_return;
    co_await _linkWithKey(input->key, input->nickname);
}

QCoro::Task<> SettingsHomePage::_linkWithKey(QString key, QString nickname) {
    QPointer<SettingsHomePage> self(this);
    key = key.trimmed();
    nickname = nickname.trimmed();
    // The key is checked after trimming, so a key of only spaces is rejected without calling the
    // main window.
    if (key.isEmpty()) {
        showMessage(tr("Please enter a link key."));
        co_return;
    }
    QVariantMap args{{QString::fromLatin1("secret"), key}};
    // A nickname is sent only when non-empty after trimming; the key always goes under "secret".
    if (!nickname.isEmpty())
        args.insert(QString::fromLatin1("nickname"), nickname);
    try {
        const std::optional<QVariantMap> answer =
            co_await callMainWindow(QString::fromLatin1("pcLinkWithSecret"), args);
        if (!self)
            co_return;
        // Success needs "ok" equal to true; a missing "ok" counts as failure. After success the
        // status is re-read so the tiles show the new account.
        if (answer && answer->value(QString::fromLatin1("ok")) == true) {
            showMessage(tr("Linked successfully."));
            co_await _refreshPcLinkStatus();
            co_return;
        }
        QString message = answer ? answer->value(QString::fromLatin1("message")).toString() : QString();
        // A failed answer's code, its HTTP status (-1 when absent) and its message go through
        // ErrorTexts::describe; with no answer at all the message stays empty and "Link failed."
        // is shown.
        if (answer)
            message =
                ErrorTexts::describe(answer->value(QString::fromLatin1("code")).toString(),
                                     answer->value(QString::fromLatin1("httpStatus"), -1).toInt(), message);
        showMessage(message.isEmpty() ? tr("Link failed.") : message);
    } catch (const std::exception& e) {
        if (self)
            showMessage(tr("Couldn't communicate with the main window: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> SettingsHomePage::_confirm(QString title, QString message,
                                         std::function<QCoro::Task<>()> action, bool isDestructive) {
    QPointer<SettingsHomePage> self(this);
    const ConfirmRequest question{title, message, AppLocalizations::cancel(), AppLocalizations::ok(),
                                  isDestructive};
    // The injected confirm service is used when set, else the shared askToConfirm dialog; anything
    // but OK ends here without running the action.
    const bool agreed =
        m_services.confirm ? m_services.confirm(this, question) : askToConfirm(this, question);
    if (!agreed)
        co_return;
    QString failure;
    try {
        co_await action();
        co_return;
    } catch (const AuthError& e) {
        if (e.code() == "requires-recent-login")
            failure = tr("For security, please sign in again and try.");
        else if (e.code() == "user-cancelled")
            failure = tr("Authentication was cancelled.");
        else
            failure = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // A failure text of only blanks, e.g. an exception whose what() is empty, is replaced by the
    // generic message.
    if (failure.trimmed().isEmpty())
        failure = tr("Operation failed. Please try again.");
    if (self)
        showMessage(failure);
}

QCoro::Task<> SettingsHomePage::_unlink() {
    // Unlink asks with a destructive OK; _backToStart() sends the same sign-out call with
    // different texts and a normal OK.
    co_await _signOut(tr("Unlink", "confirmation title"), tr("Unlink this PC from the account?"),
                      tr("Unlinked."), tr("Unlink failed: "), true);
}

QCoro::Task<> SettingsHomePage::_backToStart() {
    co_await _signOut(tr("Back to start"), tr("Return to the start screen?\n(You'll be signed out on PC.)"),
                      tr("Returned to start screen."), tr("Failed to return: "), false);
}

QCoro::Task<> SettingsHomePage::_signOut(QString title, QString question, QString done, QString failedPrefix,
                                         bool isDestructive) {
    QPointer<SettingsHomePage> self(this);
    // Named first: a lambda made inside a co_await expression is destroyed twice by this compiler.
    const std::function<QCoro::Task<>()> action = [self, done, failedPrefix]() -> QCoro::Task<> {
        QString failure;
        try {
            const auto answer = co_await self->callMainWindow(QString::fromLatin1("pcLinkSignOut"));
            if (!self)
                co_return;
            if (answer && answer->value(QString::fromLatin1("ok")) == true) {
                // The status is re-read before `done` is shown, so the message appears over tiles
                // that already show no link.
                co_await self->_refreshPcLinkStatus();
                if (self)
                    self->showMessage(done);
                co_return;
            }
            // A refused sign-out shows the prefix plus the answer's message, e.g. "Unlink failed:
            // Unknown error" when the answer has none.
            failure = answerMessage(answer);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (self)
            self->showMessage(failedPrefix + failure);
    };
    co_await _confirm(std::move(title), std::move(question), action, isDestructive);
}

QCoro::Task<> SettingsHomePage::_resetAllData() {
    QPointer<SettingsHomePage> self(this);
    const std::function<QCoro::Task<>()> action = [self]() -> QCoro::Task<> {
        // The dialog is parented to the page and recorded in m_progress, so resetProgressDialog()
        // returns it while the reset runs.
        QPointer<ResetProgressDialog> progress = new ResetProgressDialog(self);
        self->m_progress = progress;
        progress->open();
        std::optional<QVariantMap> answer;
        QString failure;
        try {
            // includeRemote true asks the main window to delete the account's remote data as well.
            const QVariant everywhere = QVariantMap{{QString::fromLatin1("includeRemote"), true}};
            answer = co_await self->callMainWindow(QString::fromLatin1("resetAllData"), everywhere);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // The dialog is closed before the page check because it can still exist while the page is
        // being torn down; if the page was destroyed, the QPointer is null and this step is
        // skipped.
        if (progress) {
            progress->finish();
            progress->deleteLater();
        }
        if (!self)
            co_return;
        // Success needs no exception and "ok" equal to true; otherwise the message gives the
        // exception text if there was one, else the answer's message.
        if (failure.isEmpty() && answer && answer->value(QString::fromLatin1("ok")) == true) {
            self->showMessage(tr("Data has been reset."));
            co_return;
        }
        self->showMessage(tr("Some data couldn't be deleted. Check your network and try again.\n") +
                          (failure.isEmpty() ? answerMessage(answer) : failure));
    };
    co_await _confirm(tr("Reset data"),
                      tr("Deletes all data saved to this account. This cannot be undone. Continue?"), action,
                      true);
}

QCoro::Task<> SettingsHomePage::_chooseLanguage() {
    QPointer<SettingsHomePage> self(this);
    // Without a language picker or UI prefs the tile does nothing.
    if (!m_services.pickLanguage || !m_uiPrefs)
        co_return;
    const QString current = QString::fromStdString(m_uiPrefs->prefs().localeTag);
    const std::optional<QString> chosen = m_services.pickLanguage(this, current);
    // Choosing the current tag again, or cancelling, changes nothing and calls nothing.
    if (!chosen || *chosen == current || !self)
        co_return;
    try {
        co_await m_uiPrefs->setLocaleTag(chosen->toStdString());
    } catch (const std::exception& e) {
        // The local copy is kept before the cloud is written: the window follows the choice anyway.
        logLine(std::string("[Settings] the language was not written to the cloud: ") + e.what());
    }
    if (!self)
        co_return;
    try {
        // The main window is told about the new tag even when storing it failed; a failure here is
        // only logged.
        const QVariant change = QVariantMap{{QString::fromLatin1("localeTag"), *chosen}};
        co_await callMainWindow(QString::fromLatin1("uiPrefsChanged"), change);
    } catch (const std::exception& e) {
        logLine(std::string("[Settings] the main window did not take the language: ") + e.what());
    }
}

QCoro::Task<> SettingsHomePage::_showMobileVersion() {
    QPointer<SettingsHomePage> self(this);
    const QString address = m_services.deployment.projectPageUrl();
    const MobileVersionChoice choice =
        m_services.askMobileVersion ? m_services.askMobileVersion(this, address) : MobileVersionChoice::Close;
    if (choice == MobileVersionChoice::Copy) {
        // The copy confirmation is a fixed Korean text, not a translated one.
        QApplication::clipboard()->setText(address);
        showMessage(QStringLiteral("링크를 복사했습니다."));
    } else if (choice == MobileVersionChoice::Open) {
        bool opened = false;
        // With no openLink service, opened stays false, so the failure message with the address is
        // shown.
        if (m_services.openLink)
            opened = co_await m_services.openLink(address);
        if (self && !opened)
            showMessage(QStringLiteral("링크를 열 수 없습니다.\n") + address);
    }
}

void SettingsHomePage::refreshTiles() {
    const auto tile = [this](const char* name) {
        return findChild<SettingsTile*>(QString::fromLatin1(name));
    };
    const bool linked = isLinked();
    SettingsTile* account = tile("linkedAccountTile");
    // The loading state takes priority over the link state. linkedAccountLabel() is only
    // dereferenced when linked, where it always has a value.
    account->setSubtitle(m_loading ? tr("Loading...")
                         : linked  ? *linkedAccountLabel()
                                   : tr("No linked account."));
    account->setEnabled(!m_loading);
    SettingsTile* key = tile("linkKeyTile");
    key->setSubtitle(linked ? tr("Already linked. Unlink first.")
                            : tr("Enter the link key issued on mobile."));
    // The key tile is disabled once linked, and unlinking is enabled only when linked; neither
    // depends on m_loading.
    key->setEnabled(!linked);
    SettingsTile* unlink = tile("unlinkTile");
    unlink->setSubtitle(linked ? tr("Unlink this PC from the account.") : tr("No linked account."));
    unlink->setEnabled(linked);
    tile("themeTile")
        ->setSubtitle(AppLocalizations::settingsThemeSubtitle(_modeLabelLocalized(m_arguments.themeMode)));
    tile("languageTile")
        ->setSubtitle(
            localeLabel(m_uiPrefs ? QString::fromStdString(m_uiPrefs->prefs().localeTag) : QString()));
    // The profile card gets the signed-in user of this window, or none without an auth provider,
    // together with the main window's linked label and whether login is enabled.
    m_profile->setState(m_auth ? m_auth->user() : std::nullopt, linkedAccountLabel(),
                        m_arguments.loginEnabled);
}

void SettingsHomePage::retranslate() {
    const auto tile = [this](const char* name) {
        return findChild<SettingsTile*>(QString::fromLatin1(name));
    };
    titleLabel()->setText(tr("Settings"));
    m_profileHeading->setText(tr("Profile"));
    m_linkHeading->setText(tr("Account Link"));
    m_displayHeading->setText(tr("Display"));
    m_dataHeading->setText(tr("Data"));
    m_infoHeading->setText(tr("Info"));
    m_accountHeading->setText(tr("Account"));
    tile("linkedAccountTile")->setTitle(tr("Linked account"));
    tile("linkKeyTile")->setTitle(tr("Enter link key"));
    tile("unlinkTile")->setTitle(tr("Unlink", "tile"));
    // The mobile-version title and subtitle are fixed Korean literals, as is the app-info subtitle
    // below, so they do not follow the language.
    tile("mobileVersionTile")->setTitle(QStringLiteral("모바일 버전"));
    tile("mobileVersionTile")->setSubtitle(QStringLiteral("모바일 앱/마켓 링크를 복사합니다."));
    tile("themeTile")->setTitle(tr("Theme"));
    tile("fontTile")->setTitle(tr("Font"));
    tile("fontTile")->setSubtitle(tr("Change font."));
    tile("languageTile")->setTitle(tr("Language"));
    tile("resetTile")->setTitle(tr("Reset data"));
    tile("resetTile")->setSubtitle(tr("Delete all data"));
    tile("appInfoTile")->setTitle(tr("App info"));
    tile("appInfoTile")->setSubtitle(QString::fromLatin1("Hollowmere / Lumaplan v1.0.0 / Contact"));
    tile("releaseNotesTile")->setTitle(tr("Release notes"));
    tile("releaseNotesTile")->setSubtitle(tr("Changes by update"));
    tile("privacyTile")->setTitle(tr("Privacy policy"));
    tile("privacyTile")->setSubtitle(tr("Open link"));
    tile("startupTile")->setTitle(tr("Startup settings"));
    tile("startupTile")->setSubtitle(tr("Run at Windows startup"));
    tile("backToStartTile")->setTitle(tr("Back to start"));
    tile("backToStartTile")->setSubtitle(tr("Return to the PC link screen."));
    tile("lockedAccountTile")->setTitle(tr("Unavailable"));
    tile("lockedAccountTile")->setSubtitle(tr("Account management isn't available on PC."));
    // The subtitles set in refreshTiles() also go through tr(), so they are refreshed here in the
    // new language.
    refreshTiles();
}

}  // namespace lumaplan
