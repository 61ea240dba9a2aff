#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

// What was done about a preferences file that could not be read (not blank and not a JSON object): it
// reads as empty either way.
struct PreferencesRecoveryReport {
    std::string file;
    // Where the file as it was is kept, "<file>.corrupted.<ms>"; empty when the file was left as it is.
    std::string backup;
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
// A file that is not a JSON object reads as empty; before a write or repairIfUnreadable() replaces such
// a file, it is kept beside it as "<file>.corrupted.<ms>", so nothing a person could still rescue is
// lost, and a PreferencesRecoveryReport tells the program, which tells the user.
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

    // What a store does with a file it cannot read (damage policy).
    enum class DamagePolicy {
        // Keep it whole as "<file>.corrupted.<ms>" before it is replaced.
        Repair,
        // Never replace it: it reads as empty, and a write fails (for commands that only read; the next
        // command that writes repairs it).
        LeaveAsIs,
    };
    void setDamagePolicy(DamagePolicy policy) { m_damagePolicy = policy; }

    // When the file as it is now cannot be read: under Repair keeps it whole as "<file>.corrupted.<ms>"
    // (ms of `nowMilliseconds`) and replaces it with "{}"; under LeaveAsIs leaves it. Either way reports
    // what was done and returns true. Throws LumaplanError when the copy or the write fails (after a
    // report that the file was left as it is).
    bool repairIfUnreadable(std::int64_t nowMilliseconds);

    // The reports of every store in the process, oldest first, since they were last taken. Each is also
    // given to the recovery listener as it is made.
    static std::vector<PreferencesRecoveryReport> takeRecoveryReports();
    static void setRecoveryListener(std::function<void(const PreferencesRecoveryReport&)> listener);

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
    DamagePolicy m_damagePolicy = DamagePolicy::Repair;
};

}  // namespace lumaplan
