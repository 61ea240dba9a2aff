#include "storage/storage_preparation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/log.h"
#include "storage/atomic_file.h"
#include "storage/box/box_format.h"
#include "storage/preferences.h"
#include "storage/private_files.h"
#include "storage/unusable_file.h"

namespace lumaplan {

namespace fs = std::filesystem;

namespace {

std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isBoxFile(const fs::path& path) {
    return endsWith(lowerCased(path.string()), box::kBoxFileExtension);
}

// The last part of a path, split at both separators: names written on one platform may be read on
// the other.
std::string lastPathPart(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool everyFile(const std::string&) {
    return true;
}

// A box file, its compaction file, or a copy the box store kept of a damaged or unreadable one.
bool isBoxStoreFile(const std::string& name) {
    const std::string lower = lowerCased(name);
    const std::string box = box::kBoxFileExtension;
    return endsWith(lower, box) || endsWith(lower, box::kCompactionFileExtension) ||
           lower.find(box + ".corrupted.") != std::string::npos ||
           lower.find(box + ".unreadable.") != std::string::npos;
}

constexpr std::array<const char*, 7> kJsonKeys = {
    "calendar_memos",    "todos",        "today_todos",        "todoQuestConfig",
    "todoQuestProgress", "weeklyQuests", "weeklyQuestProgress"};

}  // namespace

void StoragePreparation::_repairPreferencesFileIfNeeded(Preferences& preferences) {
    const fs::path& preferencesFile = preferences.file();
    // The folder holds the user's data (preferences, session, cloud cache): the user's alone.
    if (preferencesFile.has_parent_path()) {
        for (const fs::path& path : tightenToOwnerOnly(preferencesFile.parent_path(), true, everyFile))
            logLine("[Startup] Made owner-only: " + path.string());
    }
    // Writers that died mid-write (a crash, a kill) leave their whole temporary copy behind.
    for (const fs::path& path : removeStaleTemporaryFiles(preferencesFile))
        logLine("[Startup] Removed a stale temporary file: " + path.string());
    if (const std::optional<std::string> problem = unusableFileProblem(preferencesFile)) {
        logLine("[Startup] The preferences file cannot be used, so it is left as it is: " + *problem);
        throw UnusableFileError(preferencesFile, *problem);
    }
    try {
        if (preferences.repairIfUnreadable(defaultClock().nowMilliseconds()))
            logLine("[Startup] Preferences file was damaged: " + preferencesFile.string());
    } catch (const std::exception& e) {
        logLine(std::string("[Startup] Preferences repair failed: ") + e.what());
    }
}

void StoragePreparation::_repairPreferencesFileIfNeeded(const fs::path& preferencesFile) {
    Preferences preferences(preferencesFile);
    _repairPreferencesFileIfNeeded(preferences);
}

fs::path StoragePreparation::_prepareBoxDir(const fs::path& boxFolder,
                                            const std::optional<fs::path>& documents) {
    createPrivateFolders(boxFolder);
    _migrateBoxesFromDocumentsIfNeeded(boxFolder, documents);
    // Box files of older versions (and copies just migrated) were readable by everyone. In the Documents
    // folder only the box store's own files change; the folder is the user's.
    std::vector<fs::path> tightened = tightenToOwnerOnly(boxFolder, true, everyFile);
    std::error_code ec;
    if (documents && fs::is_directory(*documents, ec)) {
        for (fs::path& path : tightenToOwnerOnly(*documents, false, isBoxStoreFile))
            tightened.push_back(std::move(path));
    }
    for (const fs::path& path : tightened)
        logLine("[Startup] Made owner-only: " + path.string());
    return boxFolder;
}

void StoragePreparation::_migrateBoxesFromDocumentsIfNeeded(const fs::path& boxFolder,
                                                            const std::optional<fs::path>& documents) {
    try {
        for (const auto& entry : fs::directory_iterator(boxFolder)) {
            if (isBoxFile(entry.path()))
                return;
        }
        if (!documents)
            return;
        std::error_code ec;
        if (!fs::is_directory(*documents, ec))
            return;

        for (const auto& entry : fs::directory_iterator(*documents)) {
            std::error_code typeError;
            if (!entry.is_regular_file(typeError) || !isBoxFile(entry.path()))
                continue;
            const fs::path target = boxFolder / lastPathPart(entry.path().string());
            if (fs::exists(target, ec))
                continue;
            fs::copy_file(entry.path(), target);
            logLine("[Startup] Copied box file " + entry.path().string() + " to " + target.string());
        }
    } catch (const std::exception& e) {
        logLine(std::string("[Startup] Box migration stopped: ") + e.what());
    }
}

bool StoragePreparation::holdsJsonText(const std::string& key) {
    for (const char* base : kJsonKeys) {
        if (key == base || key.rfind(std::string(base) + "__", 0) == 0)
            return true;
    }
    return key.rfind("ui_prefs__", 0) == 0;
}

void StoragePreparation::_scrubCorruptedPrefs(Preferences& preferences) {
    try {
        // Damaged: text that is not JSON, or a value that is not text at all (which no reader of the
        // key can use either).
        std::vector<std::string> damaged;
        for (const std::string& key : preferences.getKeys()) {
            if (!holdsJsonText(key))
                continue;
            std::optional<std::string> text;
            try {
                text = preferences.getString(key);
            } catch (const PreferenceTypeError&) {
                damaged.push_back(key);
                continue;
            }
            if (!text || text->empty())
                continue;
            if (nlohmann::json::accept(*text))
                continue;
            damaged.push_back(key);
        }
        if (damaged.empty())
            return;
        // One value may hold every memo: the file is kept whole before anything is removed from it.
        const fs::path backup = keepCorruptedCopy(preferences.file(), defaultClock().nowMilliseconds());
        for (const std::string& key : damaged) {
            preferences.remove(key);
            logLine("[Startup] Removed damaged preference " + key + "; its value is kept in " +
                    backup.string());
        }
    } catch (const std::exception& e) {
        logLine(std::string("[Startup] Preference scrub stopped: ") + e.what());
    }
}

}  // namespace lumaplan
