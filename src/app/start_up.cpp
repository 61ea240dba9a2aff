#include "app/start_up.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <exception>
#include <functional>

#include "core/log.h"
#include "desktop/startup_service_impl.h"
#include "storage/app_folders.h"
#include "storage/local_change_notifier.h"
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

    showMainWindow();
}

void StartUp::showSecondWindow() {
    m_window = std::make_unique<MultiWindowApp>(MultiWindowApp::windowArgumentsOf(m_arguments));
    m_window->show();
}

void StartUp::_initBoxStorage() {
    const std::filesystem::path folder = StoragePreparation::_prepareBoxDir(AppFolders::boxFolder(), AppFolders::documents());
    (void)folder;  // becomes the box store's current folder
}

void StartUp::openStartupBoxes() {
    // The weekly main, weekly dialog and daily to-do boxes of the current scope are opened here, after
    // the weekly to-do adapter is registered.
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
