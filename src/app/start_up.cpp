#include "app/start_up.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <functional>

#include "core/log.h"
#include "desktop/startup_service_impl.h"
#include "planner/planner_start_up.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/box/weekly_todo_adapter.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "storage/storage_preparation.h"
#include "ui/app/lumaplan_application.h"
#include "ui/app/main_window.h"
#include "ui/app/multi_window_app.h"
#include "ui/app/window_frame.h"
#include "ui/app/window_frame_keeper.h"
#include "ui/theme/theme_service.h"

namespace lumaplan {

StartUp::StartUp(QStringList arguments) : m_arguments(std::move(arguments)) {}

StartUp::~StartUp() = default;

void StartUp::initAppFolders() {
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    AppFolders::setApplicationSupport(support.toStdString());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    AppFolders::setDocuments(documents.isEmpty() ? std::nullopt
                                                 : std::optional<std::filesystem::path>(documents.toStdString()));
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
    return false;
}

void StartUp::runSteps() {
    initAppFolders();

    // Start with the system: initialised in both kinds of window.
    StartupServiceImpl::init();

    if (MultiWindowApp::isSecondWindow(m_arguments)) {
        showSecondWindow();
        return;
    }

    // Change notices reach their listeners from the event loop, never inside the announcing call.
    LocalChangeNotifier::instance().setDispatcher([](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
    });

    StoragePreparation::_repairPreferencesFileIfNeeded(AppFolders::preferencesFile());

    // The cloud client is initialised here, before any box is opened.

    _initBoxStorage();
    StoragePreparation::_scrubCorruptedPrefs(Preferences::instance());
    openStartupBoxes();

    // Holidays, then recurring events: both re-point the box store to the Documents folder.
    PlannerStartUp::initPlannerServices();

    showMainWindow();
}

void StartUp::showSecondWindow() {
    m_window = std::make_unique<MultiWindowApp>(MultiWindowApp::windowArgumentsOf(m_arguments));
    m_window->show();
}

void StartUp::_initBoxStorage() {
    const std::filesystem::path folder = StoragePreparation::_prepareBoxDir(AppFolders::boxFolder(), AppFolders::documents());
    BoxStore::instance().setCurrentFolder(folder.string());
}

void StartUp::openStartupBoxes() {
    BoxStore& store = BoxStore::instance();
    if (!store.isAdapterRegistered(WeeklyTodoAdapter::kTypeId)) {
        store.registerAdapter(std::make_shared<WeeklyTodoAdapter>());
    }
    // Opened without a record type, in the box folder; they stay open for the life of the process.
    store.openBox(LocalScope::weeklyMainBox());
    store.openBox(LocalScope::weeklyDialogBox());
    store.openBox(LocalScope::dailyTodosBox());

    // Appends reach the system at once; this puts them on the disk at most a second later, and
    // before the program quits.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        const auto flushBoxes = [] {
            try {
                BoxStore::instance().flush();
            } catch (const std::exception& e) {
                logLine(std::string("[BoxStore] flush failed: ") + e.what());
            }
        };
        auto* timer = new QTimer(app);
        QObject::connect(timer, &QTimer::timeout, app, flushBoxes);
        timer->start(1000);
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, flushBoxes);
    }
}

void StartUp::showMainWindow() {
    Preferences& preferences = Preferences::instance();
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
    const ThemeMode themeMode = m_themeService->loadThemeMode();
    window->setProperty("themeMode", QString::fromStdString(themeModeName(themeMode)));

    m_window = std::move(window);
    m_window->show();
}

}  // namespace lumaplan
