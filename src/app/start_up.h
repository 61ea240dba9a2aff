#pragma once

#include <QStringList>

#include <memory>

class QWidget;

namespace lumaplan {

class AuthProvider;
class PcDeviceRevocationWatcher;
class ThemeService;

// The program's start: decides between the main window and the second (settings) window, repairs
// local storage, opens what the first screen needs and shows it. Each step completes before the next.
class StartUp {
public:
    explicit StartUp(QStringList arguments);
    ~StartUp();

    // Runs the sequence up to showing the first window. An error in a step ends the sequence: it is
    // written to the debug log as "UNCAUGHT (zone): …" and no window is shown (returns false).
    bool run();

    QWidget* window() const { return m_window.get(); }

    // Resolves the application-support and Documents folders from the platform's standard locations
    // (so HOME and XDG_* relocate everything).
    static void initAppFolders();

private:
    void runSteps();
    void showSecondWindow();
    void _initBoxStorage();
    void openStartupBoxes();
    void showMainWindow();

    QStringList m_arguments;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<ThemeService> m_themeService;
    std::unique_ptr<AuthProvider> m_auth;
    std::unique_ptr<PcDeviceRevocationWatcher> m_revocationWatcher;
};

}  // namespace lumaplan
