#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "cloud/auth_user.h"
#include "planner/planner_environment.h"
#include "planner/ui_prefs.h"
#include "state/window_call_server.h"
#include "ui/app/app_look.h"
#include "ui/app/pc_link_page.h"
#include "ui/app/planner_home_page.h"
#include "ui/theme/theme_service.h"
#include "ui/widgets/page_stack.h"

class QStackedLayout;

namespace lumaplan {

class AuthProvider;
class PcLinkHandlers;
class UiPrefsProvider;
class SystemColorScheme;

// The top of the main window's screens. It owns the theme mode, applies the interface preferences
// (font, theme preset, text scale, language) to every screen and switches them live, shows the PC
// link page while nobody is signed in and the planner home page otherwise, prints the sign-in state,
// reacts to the application coming back (a sync) or going away (the window's frame is kept by
// WindowFrameKeeper), and answers the settings window's calls (and the request of a second start to
// come to the front) on the planner's inter-window socket. UI thread only.
class MyPlannerApp : public QWidget {
    Q_OBJECT

public:
    struct Services {
        ThemeService* themeService = nullptr;
        ThemeMode initialThemeMode = ThemeMode::System;
        AuthProvider* auth = nullptr;
        PlannerEnvironment environment;
        // The user's interface preferences. The root binds the provider to the signed-in user (at once
        // and after every sign-in change) and follows its changes live. When none is given the root
        // makes its own over the environment's preferences store (a guest's "local" copy).
        UiPrefsProvider* uiPrefs = nullptr;
        // What the home page and the PC link page call.
        PlannerHomeHooks homeHooks;
        PcLinkActions linkActions;
        // The system's own brightness, for the system theme mode, and (when given) its changes.
        std::function<bool()> systemPrefersDark;
        SystemColorScheme* systemScheme = nullptr;
        // Called with the current home page whenever one is made (to plug the calendar, memo pad and
        // quest panel in).
        std::function<void(PlannerHomePage&)> onHomePage;
        // The planner's inter-window socket, whose calls the root answers from its start (borrowed),
        // and what carries out the PC link and reset calls, asked for at the first such call (those
        // calls fail without it).
        WindowCallServer* windowCalls = nullptr;
        std::function<PcLinkHandlers&()> pcLink;
        // Further calls on that socket by method name (lumaplan-cli's commands), answered by their
        // handler.
        std::map<QString, WindowCallServer::Handler> moreCalls;
        // Makes the share management page that the home page's share button pushes over the home
        // page (unless homeHooks brings its own share handler).
        std::function<QWidget*()> makeSharePage;
    };

    // How long a change of theme (mode, preset, font or text scale) blends into the new look.
    static constexpr int kThemeChangeMs = AppLook::kThemeChangeMs;
    // The call of a second start of the program: brings this window to the front.
    static constexpr const char* kRaiseMethod = "raiseMainWindow";

    explicit MyPlannerApp(Services services, QWidget* parent = nullptr);
    ~MyPlannerApp() override;

    ThemeMode themeMode() const { return m_look.themeMode(); }
    // "light", "dark" or anything else (the system's); switches at once, then stores the choice.
    void _handleThemeChange(const QString& mode);
    // Applies the provider's current preferences; nothing is redone when they are the ones in force.
    void applyUiPrefs();
    // Shows the page that fits the sign-in state.
    void showScreenForUser();
    // Prints "AUTH uid = …" and "AUTH isAnonymous = …" when the user differs from the one printed last.
    void _logAuthState(const std::optional<AuthUser>& user);
    // Answers the settings window's calls on the socket given in the services (once, at the start).
    void _registerMultiWindowHandler();
    // Shows the window in front, restored when it was minimised.
    static void raiseWindow(QWidget* window);

    // The language in force after the last application of the preferences.
    QString activeLanguage() const { return m_look.language(); }
    PlannerHomePage* homePage() const { return m_home; }
    // The pages shown while someone is signed in: the home page, and what is pushed over it.
    PageStack* homeStack() const { return m_homeStack; }
    PcLinkPage* pcLinkPage() const { return m_link; }
    UiPrefsProvider* uiPrefsProvider() const { return m_uiPrefs; }
    // The interface preferences in force.
    const UiPrefs& appliedUiPrefs() const { return m_look.prefs(); }

    // Where the two AUTH lines go (standard output unless a test catches them).
    static void setAuthLogSink(std::function<void(const std::string&)> sink);

signals:
    void screenChanged();

private:
    // Binds the preference provider to the current user (not waited for).
    void bindUiPrefsToUser();
    void onApplicationStateChanged(Qt::ApplicationState state);

    Services m_services;
    AppLook m_look;
    UiPrefsProvider* m_uiPrefs;
    std::optional<std::string> m_lastLoggedUid;
    bool m_lastLoggedAnonymous = false;
    bool m_hasLogged = false;
    QStackedLayout* m_stack;
    QPointer<PageStack> m_homeStack;
    QPointer<PlannerHomePage> m_home;
    QPointer<PcLinkPage> m_link;
};

}  // namespace lumaplan
