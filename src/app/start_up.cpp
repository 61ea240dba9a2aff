#include "app/start_up.h"

#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QMetaObject>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>

#include "app/termination_signals.h"
#include "cli/cli_call_handler.h"
#include "cloud/auth_service.h"
#include "cloud/await_task.h"
#include "cloud/cloud_services.h"
#include "cloud/session_account_source.h"
#include "core/log.h"
#include "core/lumaplan_error.h"
#include "desktop/startup_service_impl.h"
#include "lumaplan/build_info.h"
#include "planner/guest_data_manager.h"
#include "planner/planner_start_up.h"
#include "state/account_data_reset_service.h"
#include "state/auth_provider.h"
#include "state/device_identity_service.h"
#include "state/device_link_service.h"
#include "state/pc_device_revocation_watcher.h"
#include "state/pc_link_handlers.h"
#include "state/pending_saves.h"
#include "state/planner_data_lock.h"
#include "state/sync_coordinator.h"
#include "state/window_call_address.h"
#include "state/window_call_client.h"
#include "state/window_call_server.h"
#include "state/window_call_wire.h"
#include "storage/app_folders.h"
#include "storage/box/box_error.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "storage/unusable_file.h"
#include "ui/app/home/home_panels.h"
#include "ui/app/lumaplan_application.h"
#include "ui/app/main_window.h"
#include "ui/app/multi_window_app.h"
#include "ui/app/my_planner_app.h"
#include "ui/app/window_frame.h"
#include "ui/app/window_frame_keeper.h"
#include "ui/share/calendar_share_page.h"
#include "ui/theme/font_loader.h"
#include "ui/theme/system_color_scheme.h"
#include "ui/theme/theme_service.h"
#include "ui/widgets/after_first_paint.h"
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

// Decoding the 512-pixel logo takes tens of milliseconds: the window icon waits for the next frame
// painted, which is the screen's, and for what the screen builds right after that frame. (Set at the
// start, it would follow the loading line's frame and delay the screen's frame instead.)
void setWindowIconAfterNextPaint() {
    afterFirstPaint(nullptr, [] {
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            QApplication::setWindowIcon(QIcon::fromTheme(
                QStringLiteral(LUMAPLAN_APP_ID), QIcon(QStringLiteral(":/assets/lumaplan_logo.png"))));
        });
    });
}

}  // namespace

StartUp::StartUp(QStringList arguments) : m_arguments(std::move(arguments)) {}

// The window goes first: its screens hold the sign-in state and the theme service; the socket after
// it, so that no call reaches a window that is gone.
StartUp::~StartUp() {
    *m_alive = false;
    if (m_windowCalls)
        m_windowCalls->setHandler({});
    m_window.reset();
    m_terminationSignals.reset();
    m_windowCalls.reset();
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
        if (refuseUnusableFile(e))
            return false;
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
    endStart();
}

void StartUp::endStart() {
    m_mainWindow = nullptr;
    m_window.reset();
    m_outcome = false;
    QCoreApplication::exit(1);
}

bool StartUp::refuseUnusableFile(const std::exception& error) {
    QString file;
    QString reason;
    if (const auto* unusable = dynamic_cast<const UnusableFileError*>(&error)) {
        file = QString::fromStdString(unusable->file().string());
        reason = QString::fromStdString(unusable->reason());
    } else if (const auto* box = dynamic_cast<const BoxFileError*>(&error);
               box && isUnusableFileError(box->error())) {
        file = QString::fromStdString(box->path());
        reason = QString::fromStdString(unusableReason(box->error()));
    } else {
        return false;
    }
    const QString message =
        QStringLiteral(
            "Lumaplan cannot start: it cannot use its data file %1: %2. The file was left as it is. Make it "
            "a file that you can read and write (or move it away), then start Lumaplan again.")
            .arg(file, reason);
    m_window.reset();
    m_mainWindow = nullptr;
    tellWhyNotStarted(message);
    endStart();
    return true;
}

void StartUp::tellWhyNotStarted(const QString& message) {
    logLine("[StartUp] " + message.toStdString());
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::critical(nullptr, QStringLiteral("Lumaplan"), message);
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

    // One planner per user and data folder: a second start brings the first one to the front. It
    // checks before anything is repaired or opened, since the running planner holds the boxes.
    if (handOverToRunningWindow(WindowCallAddress::kPlanner, MyPlannerApp::kRaiseMethod)) {
        m_handedOver = true;
        m_outcome = true;
        return;
    }

    // The data is this planner's from here on; a lumaplan-cli command that has it open now ends soon.
    m_dataLock = std::make_unique<PlannerDataLock>(QStringLiteral("Lumaplan"));
    const std::optional<PlannerDataLock::Holder> holder = PlannerDataLock::holder();
    const auto wait = holder && holder->untilStopped ? std::chrono::seconds(0) : std::chrono::seconds(10);
    try {
        if (!m_dataLock->acquire(wait)) {
            refuseBesideDataHolder();
            return;
        }
    } catch (const LumaplanError& error) {
        refuseWithoutDataLock(QString::fromStdString(error.what()));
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

void StartUp::refuseWithoutDataLock(const QString& cause) {
    tellWhyNotStarted(QStringLiteral("Lumaplan cannot start: it cannot lock its data (%1).").arg(cause));
    m_dataLock.reset();
    m_outcome = false;
}

void StartUp::refuseBesideDataHolder() {
    const std::optional<PlannerDataLock::Holder> holder = PlannerDataLock::holder();
    const QString who = holder ? PlannerDataLock::describe(*holder) : QStringLiteral("another program");
    tellWhyNotStarted(
        QStringLiteral("Lumaplan cannot start: its data is in use by %1. Stop it, then start Lumaplan again.")
            .arg(who));
    m_dataLock.reset();
    m_outcome = false;
}

bool StartUp::handOverToRunningWindow(const QString& role, const char* raiseMethod) {
    const std::optional<QString> path = WindowCallAddress::of(role);
    if (!path)
        return false;  // no private folder: this window runs without its socket
    m_windowCalls = std::make_unique<WindowCallServer>(*path);
    const WindowCallServer::Listening listening = m_windowCalls->listen();
    if (listening != WindowCallServer::Listening::AlreadyServed) {
        if (listening == WindowCallServer::Listening::Unavailable)
            m_windowCalls.reset();
        return false;
    }
    m_windowCalls.reset();
    try {
        WindowCallClient::Options options;
        options.timeout = std::chrono::seconds(5);
        awaitTask(WindowCallClient(*path, options).call(QString::fromLatin1(raiseMethod)));
        logLine("[StartUp] Lumaplan's " + role.toStdString() +
                " window is already open; brought it to the front");
        return true;
    } catch (const std::exception& e) {
        // A window that holds the socket but does not answer: the planner's holds the boxes too.
        if (role == QLatin1String(WindowCallAddress::kPlanner))
            throw LumaplanError(std::string("Lumaplan is already running but does not answer: ") + e.what());
        logLine(std::string("[StartUp] the open settings window does not answer: ") + e.what());
        return false;
    }
}

void StartUp::showSecondWindow() {
    if (handOverToRunningWindow(WindowCallAddress::kSettings, MultiWindowApp::kRaiseMethod)) {
        m_handedOver = true;
        return;
    }
    MultiWindowApp::Services services = MultiWindowApp::Services::defaults(
        WindowCallAddress::of(WindowCallAddress::kPlanner).value_or(QString()));
    followSystemScheme();
    services.systemPrefersDark = [scheme = m_systemScheme.get()] { return scheme->prefersDark(); };
    services.systemScheme = m_systemScheme.get();
    FontLoader::useBundledFonts();
    m_window =
        std::make_unique<MultiWindowApp>(MultiWindowApp::windowArgumentsOf(m_arguments), std::move(services));
    if (m_windowCalls) {
        QPointer<QWidget> window = m_window.get();
        m_windowCalls->setHandler(
            [window](QString method, QJsonValue) -> QCoro::Task<std::optional<QJsonObject>> {
                if (method == QLatin1String(MultiWindowApp::kCloseMethod)) {
                    // After the answer has gone out.
                    logLine("[StartUp] the planner has ended: closing the settings window");
                    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
                    co_return QJsonObject{{QStringLiteral("ok"), true}};
                }
                if (method != QLatin1String(MultiWindowApp::kRaiseMethod))
                    co_return std::nullopt;
                MyPlannerApp::raiseWindow(window);
                co_return QJsonObject{{QStringLiteral("ok"), true}};
            });
    }
    m_window->show();
    setWindowIconAfterNextPaint();
}

// Tells an open settings window that the planner ends, so that it closes too; waits at most a second.
void StartUp::closeSettingsWindow() {
    const std::optional<QString> path = WindowCallAddress::of(WindowCallAddress::kSettings);
    if (!path)
        return;
    WindowCallClient::Options options;
    options.timeout = std::chrono::seconds(1);
    try {
        awaitTask(WindowCallClient(*path, options).call(QString::fromLatin1(MultiWindowApp::kCloseMethod)));
        logLine("[StartUp] closed the settings window");
    } catch (const WindowCallError& e) {
        if (!e.notRunning())
            logLine(std::string("[StartUp] the settings window did not take the end: ") + e.what());
    }
}

// The desktop's colour scheme for the system theme mode: the platform palette's brightness, read
// before the program's own palette replaces it, and then the desktop's own word while it runs.
void StartUp::followSystemScheme() {
    const bool paletteDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    m_systemScheme = std::make_unique<SystemColorScheme>(paletteDark);
    m_systemScheme->start();
}

// Saves what still waits when the program ends. Box writes are on the disk when they return; what
// waits are the pauses on purpose (PendingSaves).
void StartUp::saveOnEveryEnd() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    const auto saveEverything = [] { PendingSaves::instance().flushAll(); };
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, saveEverything);
    // Every end of the planner passes here (the window closed, a termination signal): an open settings
    // window, a process of its own, goes with it.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, closeSettingsWindow);
    if (auto* gui = qobject_cast<QGuiApplication*>(app))
        QObject::connect(gui, &QGuiApplication::commitDataRequest, app,
                         [saveEverything](QSessionManager&) { saveEverything(); });
    m_terminationSignals = std::make_unique<TerminationSignals>([saveEverything](int signal) {
        logLine("[StartUp] signal " + std::to_string(signal) + ": saving and quitting");
        saveEverything();
        QCoreApplication::quit();
        // A message shown on the way out (after the event loop ended) waits in a loop of its own, which
        // quit() does not reach: it is closed, so that the program still ends.
        while (QWidget* waiting = QApplication::activeModalWidget()) {
            waiting->close();
            if (QApplication::activeModalWidget() == waiting)
                break;
        }
    });
}

namespace {

QCoro::Task<> runFullSync() {
    co_await SyncCoordinator::instance().syncAll();
}

// The settings window: the open one comes to the front; otherwise this program starts again as the
// second window.
QCoro::Task<> openSettingsWindow(bool overlayMode) {
    if (const std::optional<QString> path = WindowCallAddress::of(WindowCallAddress::kSettings)) {
        WindowCallClient::Options options;
        options.timeout = std::chrono::seconds(1);
        try {
            co_await WindowCallClient(*path, options).call(QString::fromLatin1(MultiWindowApp::kRaiseMethod));
            logLine("Raised settings window");
            co_return;
        } catch (const WindowCallError&) {
            // none open (or it does not answer): start one
        }
    }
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

// The window with its frame, theme mode and fonts, holding the loading line until the screens exist.
void StartUp::showMainWindow() {
    Preferences& preferences = m_env.prefs();
    auto window = std::make_unique<MainWindow>();

    WindowFrameKeeper::restoreFrame(window.get(), preferences, QGuiApplication::primaryScreen());
    new WindowFrameKeeper(window.get(), preferences);

    m_themeService = std::make_unique<ThemeService>(preferences);
    window->setProperty("themeMode", QString::fromStdString(themeModeName(m_themeService->loadThemeMode())));

    followSystemScheme();
    FontLoader::useBundledFonts();

    auto* loading = new LoadingText;
    loading->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(loading);

    m_mainWindow = window.get();
    m_window = std::move(window);
    // Until the screens exist, a second start's request to come to the front is all that is answered.
    if (m_windowCalls) {
        QPointer<QWidget> shown = m_mainWindow;
        m_windowCalls->setHandler([shown](QString method,
                                          QJsonValue) -> QCoro::Task<std::optional<QJsonObject>> {
            if (method != QLatin1String(MyPlannerApp::kRaiseMethod))
                co_return WindowCallWire::failure(QString::fromLatin1(WindowCallServer::kNotReadyMessage));
            MyPlannerApp::raiseWindow(shown);
            co_return QJsonObject{{QStringLiteral("ok"), true}};
        });
    }
    // The window appears with the home page when the session comes back quickly (one frame instead
    // of the loading line's and then the page's); when it takes longer, with the loading line.
    m_showMaximized = loadSavedMaximized(preferences);
    m_loadingLineTimer = std::make_unique<QTimer>();
    m_loadingLineTimer->setSingleShot(true);
    m_loadingLineTimer->setInterval(std::chrono::milliseconds(150));
    QObject::connect(m_loadingLineTimer.get(), &QTimer::timeout, m_mainWindow, [this] { showWindowOnce(); });
    m_loadingLineTimer->start();
}

void StartUp::showWindowOnce() {
    if (m_loadingLineTimer)
        m_loadingLineTimer->stop();
    if (!m_mainWindow || m_mainWindow->isVisible())
        return;
    // Maximised last time: maximised again, over the frame it is restored to.
    if (m_showMaximized)
        m_mainWindow->showMaximized();
    else
        m_mainWindow->show();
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
        services.systemPrefersDark = [scheme = m_systemScheme.get()] { return scheme->prefersDark(); };
        services.systemScheme = m_systemScheme.get();
        services.homeHooks.syncAll = runFullSync;
        services.homeHooks.openSettings = [](bool overlayMode) { openSettingsWindow(overlayMode); };
        services.makeSharePage = []() -> QWidget* {
            CloudServices& cloud = CloudServices::instance();
            return new CalendarSharePage(cloud.calendarShareService(), cloud.documents());
        };
        services.linkActions.hasGuestData = [] { return GuestDataManager::instance().hasGuestData(); };
        services.linkActions.clearGuestData = [] { GuestDataManager::instance().clearGuestData(); };
        services.linkActions.linkWithSecret = linkWithSecret;
        services.linkActions.signInAsGuest = signInAsGuest;
        services.linkActions.cloudConfigured = [] {
            return CloudServices::instance().config().isConfigured();
        };
        services.onHomePage = [auth = m_auth.get(), env = m_env](PlannerHomePage& page) {
            SyncCoordinator::instance().startNetworkListener(/*watchReachability=*/false);
            afterFirstPaint(&page, [] { SyncCoordinator::instance().startReachabilityWatch(); });
            HomePanels::install(page, env, auth, nullptr, HomePanels::Timing::AfterFirstFrame);
        };
        // The settings window's calls: its PC link, status, sign-out and reset are carried out here.
        services.windowCalls = m_windowCalls.get();
        services.pcLink = [this]() -> PcLinkHandlers& {
            if (!m_pcLink)
                m_pcLink = std::make_unique<PcLinkHandlers>(
                    CloudServices::instance().session(), DeviceLinkService::instance(),
                    DeviceIdentityService::instance(), SyncCoordinator::instance(),
                    AccountDataResetService::instance());
            return *m_pcLink;
        };
        // lumaplan-cli's commands, carried out on the data open here.
        services.moreCalls[QString::fromLatin1(cli::CliCallHandler::kMethod)] =
            [pcLink = services.pcLink](QString, QJsonValue args) -> QCoro::Task<std::optional<QJsonObject>> {
            co_return co_await cli::CliCallHandler::handle(std::move(args), pcLink);
        };
        m_mainWindow->setCentralWidget(new MyPlannerApp(std::move(services), m_mainWindow));
        showWindowOnce();
        setWindowIconAfterNextPaint();

        // Signs this computer out when its link is revoked on the phone.
        m_revocationWatcher = std::make_unique<PcDeviceRevocationWatcher>(cloud.session(), cloud.documents(),
                                                                          DeviceIdentityService::instance());
        m_revocationWatcher->start();
        m_outcome = true;
    } catch (const std::exception& e) {
        if (!refuseUnusableFile(e))
            fail(e.what());
    } catch (...) {
        fail("unknown error");
    }
}

}  // namespace lumaplan
