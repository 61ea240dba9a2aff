/*
 * Keeps one process-wide binding to the optional startup library and routes both public operations
 * through it, using StartupEntry's fallback when nothing is bound. initFrom clears the binding,
 * loads the file by absolute path and resolves both exports before publishing any of them.
 * isStartupEnabled and setStartupEnabled check `loaded` on every call. The preference under
 * kPreferenceKey holds the last known state. Exceptions from the preferences store and the
 * fallback are caught and logged here rather than passed on.
 */
#include "desktop/startup_service_impl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "core/log.h"
#include "startup_entry.h"
#include "storage/preferences.h"

namespace lumaplan {

namespace {

// Key shared by storedPreference and storePreference, so reads and writes always meet the same
// entry.
constexpr char kPreferenceKey[] = "startup_enabled";

#ifdef _WIN32
constexpr char kLibraryFileName[] = "startup.dll";
constexpr char kWriteFailedPrefix[] = "Startup registry write failed: ";
#else
constexpr char kLibraryFileName[] = "libstartup.so";
constexpr char kWriteFailedPrefix[] = "Startup autostart write failed: ";
#endif

using SetStartupFn = std::int32_t (*)(std::uint8_t);
using IsStartupEnabledFn = std::uint8_t (*)();

// The function pointers are set only together with loaded = true, so callers check `loaded` alone
// before calling them.
struct LibraryState {
    std::unique_ptr<QLibrary> library;
    SetStartupFn setStartup = nullptr;
    IsStartupEnabledFn isStartupEnabled = nullptr;
    bool loaded = false;
};

// A function-local static, built on first use and shared by every static operation of the service.
LibraryState& state() {
    static LibraryState instance;
    return instance;
}

void logText(const std::string& line) {
    logLine(line);
}

// A read that throws is logged and treated like a missing value, which lets the library or the
// direct entry read decide.
std::optional<bool> storedPreference() {
    try {
        return Preferences::instance().getBool(kPreferenceKey);
    } catch (const std::exception& error) {
        logText(std::string("[StartupService] Reading startup_enabled failed: ") + error.what());
        return std::nullopt;
    }
}

void storePreference(bool enabled) {
    try {
        Preferences::instance().setBool(kPreferenceKey, enabled);
    } catch (const std::exception& error) {
        logText(std::string("[StartupService] Storing startup_enabled failed: ") + error.what());
    }
}

}  // namespace

QString StartupServiceImpl::libraryFileName() {
    return QString::fromLatin1(kLibraryFileName);
}

// With LUMAPLAN_PRIVATE_LIBDIR set to "lib/lumaplan" and the program in "/opt/app/bin", cleanPath
// turns "/opt/app/bin/../lib/lumaplan" into "/opt/app/lib/lumaplan".
QString StartupServiceImpl::libraryFolder() {
    if (QCoreApplication::instance() == nullptr)
        return {};
    const QString programs = QCoreApplication::applicationDirPath();
#ifdef LUMAPLAN_PRIVATE_LIBDIR
    return QDir::cleanPath(programs + QStringLiteral("/../" LUMAPLAN_PRIVATE_LIBDIR));
#else
    return programs;
#endif
}

void StartupServiceImpl::init() {
    initFrom(libraryFolder());
}

void StartupServiceImpl::initFrom(const QString& folder) {
    LibraryState& s = state();
    // Cleared first, so every early return below leaves the service on the fallback, even after an
    // earlier call had bound the library.
    s.loaded = false;
    s.setStartup = nullptr;
    s.isStartupEnabled = nullptr;

    // Only the program's own copy, by its full path: a file of that name in the current folder (a
    // desktop launcher starts the program in the home folder) or on a search path is never loaded.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return;
    const QFileInfo file(QDir(folder), libraryFileName());
    if (!file.exists())
        return;

    auto library = std::make_unique<QLibrary>(file.absoluteFilePath());
    auto fail = [&](const QString& reason) {
        logText(std::string(kLibraryFileName) + " load failed: " + reason.toStdString());
    };
    if (!library->load()) {
        fail(library->errorString());
        return;
    }
    // Both exports must resolve; if one is missing, the library is unloaded and the cleared state
    // stays as it is.
    QFunctionPointer exports[2] = {nullptr, nullptr};
    const char* names[2] = {"setStartup", "isStartupEnabled"};
    for (int i = 0; i < 2; ++i) {
        exports[i] = library->resolve(names[i]);
        if (exports[i] == nullptr) {
            fail(QStringLiteral("%1 has no export %2").arg(file.absoluteFilePath(), QLatin1String(names[i])));
            library->unload();
            return;
        }
    }
    auto setStartup = reinterpret_cast<SetStartupFn>(exports[0]);
    auto isStartupEnabled = reinterpret_cast<IsStartupEnabledFn>(exports[1]);
    // Published only after both lookups succeeded, so the service never holds one usable pointer
    // without the other.
    s.library = std::move(library);
    s.setStartup = setStartup;
    s.isStartupEnabled = isStartupEnabled;
    s.loaded = true;
}

bool StartupServiceImpl::isLibraryLoaded() {
    return state().loaded;
}

bool StartupServiceImpl::isStartupEnabled() {
    LibraryState& s = state();
    std::optional<bool> stored = storedPreference();
    // While the library is bound, a stored value is returned without asking the library.
    if (s.loaded) {
        if (stored.has_value())
            return *stored;
        // Only a reply of exactly 1 counts as enabled; any other byte reads as off.
        return s.isStartupEnabled() == 1;
    }
    // Without the library the entry is read on each call, and the stored preference is overwritten
    // with the answer.
    bool enabled = _readEntryDirectly();
    storePreference(enabled);
    return enabled;
}

void StartupServiceImpl::setStartupEnabled(bool enabled) {
    LibraryState& s = state();
    if (s.loaded) {
        // Status 0 means success; any other status returns before the preference is touched.
        std::int32_t status = s.setStartup(enabled ? 1 : 0);
        if (status != 0) {
            logText("[StartupService] setStartup failed with status " + std::to_string(status));
            return;
        }
    } else if (!_writeEntryDirectly(enabled)) {
        return;
    }
    storePreference(enabled);
}

bool StartupServiceImpl::_readEntryDirectly() {
    try {
        return StartupEntry::fallbackIsEnabled();
    } catch (const std::exception& error) {
        logText(std::string("[StartupService] Reading the start entry failed: ") + error.what());
        // An exception is reported as off, and isStartupEnabled then stores false.
        return false;
    }
}

bool StartupServiceImpl::_writeEntryDirectly(bool enabled) {
    try {
        std::string reason;
        if (StartupEntry::fallbackSet(enabled, &reason))
            return true;
        logText(kWriteFailedPrefix + reason);
        return false;
    } catch (const std::exception& error) {
        logText(kWriteFailedPrefix + std::string(error.what()));
        return false;
    }
}

}  // namespace lumaplan
