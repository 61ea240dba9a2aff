#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "ui/settings/settings_services.h"
#include "ui/theme/theme_service.h"

class QStackedLayout;

namespace lumaplan {

class AppLook;
class AuthProvider;
class PageStack;
class Preferences;
class SettingsHomePage;
class SystemColorScheme;
class UiPrefsProvider;

// The second window of the program (settings), started as `lumaplan multi_window <id> <json>` and
// running as a process of its own: it shares nothing in memory with the main window, opens no box,
// and changes what belongs to the main window (theme, appearance, PC link, sign-out, data reset)
// through inter-window calls.
//
// It starts by initialising its own cloud client (restoring the session; any failure leaves the
// window without sign-in) and reading the theme mode, showing a progress circle meanwhile. Then it
// shows, in the look of its own interface preferences, the page the window arguments name: "settings"
// (also when absent) the settings home page in a page stack, anything else "Unknown window type".
// UI thread only.
class MultiWindowApp final : public QWidget {
    Q_OBJECT

public:
    // The call that brings the open settings window to the front (a second press of the settings button).
    static constexpr const char* kRaiseMethod = "raiseWindow";
    // The call of a planner that ends: the settings window ends with it rather than stay on its own.
    static constexpr const char* kCloseMethod = "closeWindow";

    struct Services {
        // Initialises this window's cloud client; throws when there is none to be had. Empty: no cloud.
        std::function<QCoro::Task<>()> initCloud;
        // Where the theme mode is kept (the process's preferences when null).
        Preferences* preferences = nullptr;
        // The window's interface preferences; made over the process's preferences when null.
        UiPrefsProvider* uiPrefs = nullptr;
        SettingsServices settings;
        // The system's own brightness, for the system theme mode, and (when given) its changes.
        std::function<bool()> systemPrefersDark;
        SystemColorScheme* systemScheme = nullptr;

        // The real ones: the process's cloud client, dialogs, and calls to the planner at `plannerSocket`.
        static Services defaults(const QString& plannerSocket);
    };

    MultiWindowApp(const QJsonObject& windowArguments, Services services, QWidget* parent = nullptr);
    ~MultiWindowApp() override;

    // Whether the arguments start a second window, and with which window arguments: the third
    // argument, or the second when there are exactly two, decoded as a JSON object; text that does
    // not decode to an object gives empty arguments.
    static bool isSecondWindow(const QStringList& arguments);
    static QJsonObject windowArgumentsOf(const QStringList& arguments);

    const QJsonObject& windowArguments() const { return m_windowArguments; }
    // The start-up task has ended and the page is shown.
    bool isStarted() const { return m_started; }
    bool isCloudReady() const { return m_cloudReady; }
    ThemeMode themeMode() const;
    // Takes the mode at once, stores it and tells the main window ("themeChanged"; a failure of the
    // call is not shown).
    QCoro::Task<> _updateTheme(ThemeMode mode);

    AuthProvider* auth() const { return m_auth.get(); }
    UiPrefsProvider* uiPrefs() const { return m_uiPrefs; }
    PageStack* pages() const { return m_pages; }
    SettingsHomePage* settingsHome() const;

signals:
    void started();

private:
    QCoro::Task<> start();
    void showPage();

    QJsonObject m_windowArguments;
    Services m_services;
    std::unique_ptr<ThemeService> m_themes;
    std::unique_ptr<AuthProvider> m_auth;
    UiPrefsProvider* m_uiPrefs = nullptr;
    std::unique_ptr<AppLook> m_look;
    bool m_started = false;
    bool m_cloudReady = false;
    QStackedLayout* m_stack;
    PageStack* m_pages = nullptr;
    QPointer<SettingsHomePage> m_home;
};

}  // namespace lumaplan
