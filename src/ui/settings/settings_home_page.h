#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "ui/settings/settings_page.h"
#include "ui/settings/settings_services.h"
#include "ui/theme/theme_service.h"
#include "ui/widgets/painted_icon.h"

class QPushButton;

namespace lumaplan {

class AuthProvider;
class ProfileCard;
class SettingsTile;
class UiPrefsProvider;

// The first page of the settings window: the profile, this PC's link to an account (link with a key,
// unlink), the mobile version, the theme, font and language, the data reset, the about pages, start
// with the system, and the way back to the start screen.
//
// The settings window holds no planner data: the link, its state, signing out and the reset are
// carried out by the main window through inter-window calls ("pcLinkGetStatus", "pcLinkWithSecret",
// "pcLinkSignOut", "resetAllData"). The link state is asked for at once, 800 ms later, after a link,
// an unlink or a return to start, and on demand; a failed call leaves it as none (shown unlinked) and
// every failure ends in a message of its action. Sub-pages are pushed on the PageStack the page is
// shown in. UI thread only.
class SettingsHomePage : public SettingsPage {
    Q_OBJECT

public:
    struct Arguments {
        ThemeMode themeMode = ThemeMode::System;
        // Applies a new theme mode to the window (and tells the main window).
        std::function<void(ThemeMode)> onThemeChanged;
        // Whether this window's cloud client is initialised.
        bool loginEnabled = false;
        // The window argument "alwaysOnTop".
        bool alwaysOnTop = false;
    };

    // The providers are the window's and must outlive the page.
    SettingsHomePage(Arguments arguments, SettingsServices services, AuthProvider* auth,
                     UiPrefsProvider* uiPrefs, QWidget* parent = nullptr);
    ~SettingsHomePage() override;

    QCoro::Task<> _refreshPcLinkStatus();
    // The link dialog, then the link itself with what was typed.
    QCoro::Task<> _promptPcLinkViaMainWindow();
    QCoro::Task<> _linkWithKey(QString key, QString nickname);
    QCoro::Task<> _unlink();
    QCoro::Task<> _backToStart();
    // Both sign this PC out through the planner after asking; `done` or `failedPrefix` + why is shown.
    QCoro::Task<> _signOut(QString title, QString question, QString done, QString failedPrefix,
                           bool isDestructive);
    QCoro::Task<> _resetAllData();
    QCoro::Task<> _chooseLanguage();
    QCoro::Task<> _showMobileVersion();
    // Asks the question (Cancel / OK, OK in red when destructive); only OK runs the action, and a
    // failure of the action is shown as a message.
    QCoro::Task<> _confirm(QString title, QString message, std::function<QCoro::Task<>()> action,
                           bool isDestructive = false);

    // "라이트" / "ライト" / "Light" … in the active language.
    static QString _modeLabelLocalized(ThemeMode mode);

    void setThemeMode(ThemeMode mode);
    ThemeMode themeMode() const { return m_arguments.themeMode; }
    const std::optional<QVariantMap>& linkStatus() const { return m_status; }
    bool isLoading() const { return m_loading; }
    bool isLinked() const;
    // The linked account's e-mail address, else its id; none when not linked.
    std::optional<QString> linkedAccountLabel() const;
    QTimer& secondRefreshTimer() { return m_secondRefresh; }
    ProfileCard* profileCard() const { return m_profile; }
    QPushButton* helpButton() const { return m_help; }
    // The dialog shown while the data is reset (none otherwise).
    QWidget* resetProgressDialog() const { return m_progress; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    SettingsTile* addTile(const char* name, IconKind icon);
    void push(QWidget* page);
    // Shows the link state, the theme mode and the language on the tiles.
    void refreshTiles();
    QCoro::Task<std::optional<QVariantMap>> callMainWindow(QString method, QVariant args = QVariantMap());
    static QString answerMessage(const std::optional<QVariantMap>& answer);

    Arguments m_arguments;
    SettingsServices m_services;
    QPointer<AuthProvider> m_auth;
    QPointer<UiPrefsProvider> m_uiPrefs;
    std::optional<QVariantMap> m_status;
    bool m_loading = false;
    bool m_startedOnTop = false;
    QTimer m_secondRefresh;
    QPointer<QWidget> m_progress;

    QPushButton* m_help;
    ProfileCard* m_profile;
    QLabel* m_profileHeading;
    QLabel* m_linkHeading;
    QLabel* m_displayHeading;
    QLabel* m_dataHeading;
    QLabel* m_infoHeading;
    QLabel* m_accountHeading;
};

}  // namespace lumaplan
