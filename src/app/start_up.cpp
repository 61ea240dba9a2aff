#include "app/start_up.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <QWidget>
#include <exception>
#include <functional>

#include "app/termination_signals.h"
#include "cloud/auth_service.h"
#include "cloud/cloud_services.h"
#include "cloud/session_account_source.h"
#include "core/log.h"
#include "desktop/startup_service_impl.h"
#include "planner/guest_data_manager.h"
#include "planner/planner_start_up.h"
#include "state/auth_provider.h"
#include "state/device_identity_service.h"
#include "state/device_link_service.h"
#include "state/pc_device_revocation_watcher.h"
#include "state/pending_saves.h"
#include "state/sync_coordinator.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "ui/app/home/home_panels.h"
#include "ui/app/lumaplan_application.h"
#include "ui/app/main_window.h"
#include "ui/app/multi_window_app.h"
#include "ui/app/my_planner_app.h"
#include "ui/app/window_frame.h"
#include "ui/app/window_frame_keeper.h"
#include "ui/theme/font_loader.h"
#include "ui/theme/theme_service.h"
#include "ui/widgets/loading_text.h"

namespace lumaplan {

namespace {

// The cloud client from cloud.json beside the preferences or the environment (nothing configured:
// guest only) and the session of the previous run, read from the keychain without network; the local
// scope follows the session's user from here on. A failure leaves the planner signed out, never
// unusable.
QCoro::Task<> restoreSession() {
    try {
        // Resolved at each use: tests replace the process's cloud client.
        LocalScope::setAccountSource([] { return accountSourceOf(CloudServices::instance().session())(); });
        co_await CloudServices::instance().session().restore();
    } catch (const std::exception& e) {
        logLine(std::string("[StartUp] cloud client not initialised: ") + e.what());
    }
}

}  // namespace

StartUp::StartUp(QStringList arguments) : m_arguments(std::move(arguments)) {}

// The window goes first: its screens hold the sign-in state and the theme service.
StartUp::~StartUp() {
    *m_alive = false;
    m_window.reset();
    m_terminationSignals.reset();
}

void StartUp::initAppFolders() {
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    AppFolders::setApplicationSupport(support.toStdString());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    AppFolders::setDocuments(
        documents.isEmpty() ? std::nullopt : std::optional<std::filesystem::path>(documents.toStdString()));
}

QWidget* StartUp::window() const {
    return m_window.get();
}

bool StartUp::run() {
    try {
        runSteps();
        return true;
    } catch (const std::exception& e) {
        LumaplanApplication::reportError("UNCAUGHT (zone): ", e.what());
    } catch (...) {
        LumaplanApplication::reportError("UNCAUGHT (zone): ", "unknown error");
    }
    m_window.reset();
    m_outcome = false;
    return false;
}

void StartUp::fail(const char* what) {
    LumaplanApplication::reportError("UNCAUGHT (zone): ", what);
    m_mainWindow = nullptr;
    m_window.reset();
    m_outcome = false;
    QCoreApplication::exit(1);
}

void StartUp::runSteps() {
    initAppFolders();

    // Start with the system: initialised in both kinds of window.
    StartupServiceImpl::init();

    if (MultiWindowApp::isSecondWindow(m_arguments)) {
        showSecondWindow();
        m_outcome = true;
        return;
    }

    // Change notices reach their listeners from the event loop, never inside the announcing call.
    m_env.notices().setDispatcher([](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
    });

    PlannerStartUp::repairPreferences();
    saveOnEveryEnd();
    showMainWindow();
    finishMainWindow();
}

void StartUp::showSecondWindow() {
    m_window = std::make_unique<MultiWindowApp>(MultiWindowApp::windowArgumentsOf(m_arguments));
    m_window->show();
}

// Saves what still waits when the program ends. Box writes are on the disk when they return; what
// waits are the pauses on purpose (PendingSaves).
void StartUp::saveOnEveryEnd() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    const auto saveEverything = [] { PendingSaves::instance().flushAll(); };
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, saveEverything);
    if (auto* gui = qobject_cast<QGuiApplication*>(app))
        QObject::connect(gui, &QGuiApplication::commitDataRequest, app,
                         [saveEverything](QSessionManager&) { saveEverything(); });
    m_terminationSignals = std::make_unique<TerminationSignals>([saveEverything](int signal) {
        logLine("[StartUp] signal " + std::to_string(signal) + ": saving and quitting");
        saveEverything();
        QCoreApplication::quit();
    });
}

namespace {

QCoro::Task<> runFullSync() {
    co_await SyncCoordinator::instance().syncAll();
}

// The settings window: this program again, as the second window.
void openSettingsWindow(bool overlayMode) {
    QJsonObject arguments{{"page", "settings"}, {"alwaysOnTop", overlayMode}};
    const QString json = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    if (QProcess::startDetached(QCoreApplication::applicationFilePath(), {"multi_window", "1", json}))
        logLine("Opened settings window");
    else
        logLine("Failed to open settings window: the program could not be started");
}

QCoro::Task<> linkWithSecret(std::string secret) {
    AuthSession& session = CloudServices::instance().session();
    const std::string deviceId = DeviceIdentityService::instance().getDeviceId();
    const std::string token = co_await DeviceLinkService::instance().linkWithSecret(deviceId, secret);
    co_await session.signInWithCustomToken(token);
    co_await SyncCoordinator::instance().syncAll();
}

QCoro::Task<> signInAsGuest() {
    co_await AuthService::instance().signInAnonymously();
}

}  // namespace

// The window with its frame, theme mode and fonts, showing the loading line until the screens exist.
void StartUp::showMainWindow() {
    Preferences& preferences = m_env.prefs();
    auto window = std::make_unique<MainWindow>();

    std::optional<FrameRect> screenFrame;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        screenFrame = FrameRect{double(g.x()), double(g.y()), double(g.width()), double(g.height())};
    }
    if (const auto frame = restoredFrame(loadSavedFrame(preferences), screenFrame)) {
        WindowFrameKeeper::applyFrame(window.get(), *frame);
    }
    new WindowFrameKeeper(window.get(), preferences);

    m_themeService = std::make_unique<ThemeService>(preferences);
    window->setProperty("themeMode", QString::fromStdString(themeModeName(m_themeService->loadThemeMode())));

    // The system's brightness, read before the program's own palette replaces it.
    m_systemDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    FontLoader::useBundledFonts();

    auto* loading = new LoadingText;
    loading->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(loading);

    m_mainWindow = window.get();
    m_window = std::move(window);
    // Maximised last time: maximised again, over the frame it is restored to.
    if (loadSavedMaximized(preferences))
        m_window->showMaximized();
    else
        m_window->show();
}

// The session first: the account it restores owns every box opened after it.
QCoro::Task<> StartUp::finishMainWindow() {
    const std::shared_ptr<bool> alive = m_alive;
    co_await restoreSession();
    if (!*alive || !m_mainWindow)
        co_return;
    try {
        PlannerStartUp::prepareBoxes();
        PlannerStartUp::openStartupBoxes();
        // Holidays, then recurring events: both re-point the box store to the Documents folder.
        PlannerStartUp::initPlannerServices();

        CloudServices& cloud = CloudServices::instance();
        m_auth = std::make_unique<AuthProvider>(true, &cloud.authService());

        MyPlannerApp::Services services;
        services.themeService = m_themeService.get();
        services.initialThemeMode = m_themeService->loadThemeMode();
        services.auth = m_auth.get();
        services.environment = m_env;
        services.systemPrefersDark = [dark = m_systemDark] { return dark; };
        services.homeHooks.syncAll = runFullSync;
        services.homeHooks.openSettings = openSettingsWindow;
        services.linkActions.hasGuestData = [] { return GuestDataManager::instance().hasGuestData(); };
        services.linkActions.clearGuestData = [] { GuestDataManager::instance().clearGuestData(); };
        services.linkActions.linkWithSecret = linkWithSecret;
        services.linkActions.signInAsGuest = signInAsGuest;
        services.linkActions.cloudConfigured = [] {
            return CloudServices::instance().config().isConfigured();
        };
        services.onHomePage = [auth = m_auth.get(), env = m_env](PlannerHomePage& page) {
            SyncCoordinator::instance().startNetworkListener();
            HomePanels::install(page, env, auth);
        };
        m_mainWindow->setCentralWidget(new MyPlannerApp(std::move(services), m_mainWindow));

        // Signs this computer out when its link is revoked on the phone.
        m_revocationWatcher = std::make_unique<PcDeviceRevocationWatcher>(cloud.session(), cloud.documents(),
                                                                          DeviceIdentityService::instance());
        m_revocationWatcher->start();
        m_outcome = true;
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("unknown error");
    }
}

}  // namespace lumaplan
