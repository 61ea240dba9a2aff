#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/lumaplan_error.h"

namespace lumaplan {

// A value stored under a key holds another type than the one asked for.
class PreferenceTypeError : public LumaplanError {
public:
    explicit PreferenceTypeError(const std::string& message) : LumaplanError(message, "type") {}
};

// The preferences store: typed values (flag, integer, real, text, text list) under text keys, kept in
// one JSON object file.
//
// Two processes (the main window and the settings window) use the same file. Every write takes an
// exclusive lock on "<file>.lock", re-reads the file, applies its one change and replaces the file
// atomically (temporary file in the same folder, fsync, rename, fsync of the folder), so neither
// process loses the other's keys and a crash never leaves a half-written file. Every read first checks
// whether the file changed on disk (size, modification time, inode) and reloads it if so.
//
// A file that is not a JSON object reads as empty; before a write replaces such a file, it is kept
// beside it as "<file>.corrupted.<ms>", so nothing a person could still rescue is lost.
//
// Getters return nothing for a missing key and throw PreferenceTypeError when the stored value has
// another type (an integer is not a real and vice versa, as in the file). Setters and remove throw
// LumaplanError when the file cannot be written; the in-memory copy then stays as it was.
// Not thread-safe: one store per thread (the planner uses it from the UI thread only).
class Preferences {
public:
    explicit Preferences(std::filesystem::path file);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The process's store over AppFolders::preferencesFile(), created on first use.
    static Preferences& instance();
    // Drops the process's store so the next instance() opens the file AppFolders names now (tests).
    static void resetInstance();

    std::optional<bool> getBool(const std::string& key);
    std::optional<std::int64_t> getInt(const std::string& key);
    std::optional<double> getDouble(const std::string& key);
    std::optional<std::string> getString(const std::string& key);
    std::optional<std::vector<std::string>> getStringList(const std::string& key);

    bool containsKey(const std::string& key);
    std::vector<std::string> getKeys();

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, std::int64_t value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void setStringList(const std::string& key, const std::vector<std::string>& value);
    void remove(const std::string& key);

    // Re-reads the file now, whether or not it looks changed.
    void reload();
    // Whether the file as it is now exists and is neither blank nor a JSON object (it then reads as
    // empty). Re-reads the file only when it changed.
    bool fileUnreadable();

    const std::filesystem::path& file() const { return m_file; }

private:
    struct FileStamp;
    void refreshIfChanged();
    void write(const std::string& key, const nlohmann::json* value);
    const nlohmann::json* find(const std::string& key);

    std::filesystem::path m_file;
    nlohmann::json m_values = nlohmann::json::object();
    std::unique_ptr<FileStamp> m_stamp;
    bool m_unreadable = false;
};

}  // namespace lumaplan
