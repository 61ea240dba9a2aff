#pragma once

#include <filesystem>
#include <optional>

namespace lumaplan {

// The folders the planner keeps its files in. The application resolves them once at start (from the
// platform's standard locations) and sets them here; the storage layer only reads them.
class AppFolders {
public:
    // The per-user application-support folder: preferences file, box folder, cloud settings.
    static std::filesystem::path applicationSupport();
    static void setApplicationSupport(std::filesystem::path folder);

    // The user's Documents folder, or nothing when the platform has none.
    static std::optional<std::filesystem::path> documents();
    static void setDocuments(std::optional<std::filesystem::path> folder);

    // "preferences.json" inside the application-support folder.
    static std::filesystem::path preferencesFile();
    // "boxes" inside the application-support folder.
    static std::filesystem::path boxFolder();
};

}  // namespace lumaplan
