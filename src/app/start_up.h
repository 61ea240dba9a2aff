#pragma once

#include <qcoro/qcorotask.h>

#include <QStringList>
#include <memory>
#include <optional>

#include "planner/planner_environment.h"

class QTimer;
class QWidget;

namespace lumaplan {

class AuthProvider;
class MainWindow;
class PcDeviceRevocationWatcher;
class PcLinkHandlers;
class PlannerDataLock;
class SystemColorScheme;
class TerminationSignals;
class ThemeService;
class WindowCallServer;

// The program's start and its one composition root: decides between the main window and the second
// (settings) window, repairs local storage, builds the environment every screen and service works with
// (the process's box store, preferences, notice board and clock), opens what the first screen needs
// and shows it.
//
// One planner runs per user and data folder: the main window serves the planner's inter-window socket
// (WindowCallAddress), and a second start finds it served, asks the running planner to come to the
// front and ends with status 0 (handedOver()). The main window holds the planner's data lock
// (PlannerDataLock) for its whole run and carries out the commands of lumaplan-cli on its socket; while
// a lumaplan-cli run holds the data, the start waits for it a few seconds, then ends with a message
// naming it (status 1). The settings window does the same on its own socket, so
// a second press of the settings button raises the open one.
//
// The session of the previous run is restored from the keychain without blocking the event loop, and
// only then are the account's boxes opened and the screens built (every local name follows that
// account). The main window appears with the home page when that is done within a short delay
// (loadingLineTimer()); otherwise it appears with the loading line when the delay ends, and the home
// page replaces it once built. A data file that cannot be used (no permission to read and write it, a
// folder where it belongs) ends the start with a message naming the file and why, on standard error, in
// the debug log and in a message box, and leaves the file as it is. Any other error in a step ends the
// sequence too: it is written to the debug log as "UNCAUGHT (zone): …". Either way the window goes and
// the application is asked to exit with status 1. A termination signal always ends the program, also
// while a message waits for the user.
class StartUp {
public:
    explicit StartUp(QStringList arguments);
    ~StartUp();

    // Runs the steps that need no waiting and shows the first window; false when one of them failed
    // (then no window is shown). The rest goes on in the event loop.
    bool run();
    // Whether the whole sequence has ended, and how: nothing while it runs.
    std::optional<bool> outcome() const { return m_outcome; }
    // Whether another process of this planner was running and has been asked to come to the front
    // (then no window was shown here and the program ends).
    bool handedOver() const { return m_handedOver; }

    QWidget* window() const;
    // Shows the main window with the loading line when the home page is not built by its timeout;
    // stopped once the window is shown. Null before the main window exists.
    QTimer* loadingLineTimer() const { return m_loadingLineTimer.get(); }

    // Resolves the application-support and Documents folders from the platform's standard locations
    // (so HOME and XDG_* relocate everything).
    static void initAppFolders();

private:
    void runSteps();
    // Serves the role's socket; true when another process serves it and took the request to come
    // to the front instead.
    bool handOverToRunningWindow(const QString& role, const char* raiseMethod);
    void showSecondWindow();
    void showMainWindow();
    QCoro::Task<> finishMainWindow();
    // Shows the main window (maximised when it was last time) unless it is shown already.
    void showWindowOnce();
    // Saves what waits (PendingSaves) when the program ends: the event loop quitting, the session
    // ending, or a termination signal (which then quits).
    void saveOnEveryEnd();
    void followSystemScheme();
    static void closeSettingsWindow();
    void fail(const char* what);
    // The planner's data is held by another process (lumaplan-cli cloud watch, or a command that does
    // not end): says so and ends the start.
    void refuseBesideDataHolder();
    // The data lock could not be taken for a reason other than a holder (no space, no access).
    void refuseWithoutDataLock(const QString& cause);
    // Ends the start when `error` is about a data file that cannot be used, naming it; false for any
    // other error.
    bool refuseUnusableFile(const std::exception& error);
    // Why the planner does not start: to the log, standard error and, on a real screen, a message.
    void tellWhyNotStarted(const QString& message);
    void endStart();

    QStringList m_arguments;
    PlannerEnvironment m_env;
    std::optional<bool> m_outcome;
    bool m_handedOver = false;
    std::unique_ptr<WindowCallServer> m_windowCalls;
    // Held from before the data is repaired to the end of the run (lumaplan-cli hands its commands to
    // the planner meanwhile).
    std::unique_ptr<PlannerDataLock> m_dataLock;
    std::unique_ptr<PcLinkHandlers> m_pcLink;
    std::unique_ptr<QWidget> m_window;
    MainWindow* m_mainWindow = nullptr;
    bool m_showMaximized = false;
    std::unique_ptr<QTimer> m_loadingLineTimer;
    std::unique_ptr<SystemColorScheme> m_systemScheme;
    // Keeps the start's coroutine from touching a StartUp that is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<ThemeService> m_themeService;
    std::unique_ptr<AuthProvider> m_auth;
    std::unique_ptr<PcDeviceRevocationWatcher> m_revocationWatcher;
    std::unique_ptr<TerminationSignals> m_terminationSignals;
};

}  // namespace lumaplan
