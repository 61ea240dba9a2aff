/*
 * Keeps a JSON object of preferences in memory, mirrored from one file, along with a FileStamp of
 * that file. Each getter, getKeys() and fileUnreadable() first compares the stamp and reloads on
 * any change, so writes by another process show up. A setter takes an exclusive lock on a side
 * ".lock" file and re-reads the file only if it changed. It then applies the one key, replaces the
 * file atomically and takes a new stamp. An unreadable file is either left alone or copied aside
 * before it is replaced, depending on the damage policy. Each such event becomes a recovery
 * report, kept in a global list and passed to an optional listener.
 */
#include "storage/preferences.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/clock.h"
#include "core/log.h"
#include "storage/app_folders.h"
#include "storage/atomic_file.h"
#include "storage/private_files.h"
#ifdef _WIN32
#include "storage/windows_files.h"
#endif

namespace lumaplan {

namespace fs = std::filesystem;

#ifndef _WIN32
// Device, inode, size and nanosecond write time: a file replaced by rename has a new inode, so it
// counts as changed even with the same size and time.
struct Preferences::FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};

    static FileStamp of(const fs::path& file) {
        FileStamp stamp;
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0) {
            // A missing file leaves every field zero, so two stamps of a missing file compare
            // equal and cause no reload.
            stamp.exists = true;
            stamp.device = st.st_dev;
            stamp.inode = st.st_ino;
            stamp.size = st.st_size;
            stamp.modified = st.st_mtim;
        }
        return stamp;
    }

    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};
#else
// The file's identity (volume and index: a replaced file is a new one), size and write time.
struct Preferences::FileStamp {
    bool exists = false;
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    std::uint64_t size = 0;
    std::uint64_t modified = 0;

    static FileStamp of(const fs::path& file) {
        FileStamp stamp;
        windows::Handle handle(::CreateFileW(windows::longPath(file).c_str(), FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (handle.valid() && ::GetFileInformationByHandle(handle.get(), &info)) {
            stamp.exists = true;
            stamp.volume = info.dwVolumeSerialNumber;
            stamp.indexHigh = info.nFileIndexHigh;
            stamp.indexLow = info.nFileIndexLow;
            stamp.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
            // Joins the two 32-bit halves of the write time into one 64-bit value so a single
            // comparison covers it.
            stamp.modified = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                             info.ftLastWriteTime.dwLowDateTime;
        }
        return stamp;
    }

    bool operator==(const FileStamp& o) const {
        return exists == o.exists && volume == o.volume && indexHigh == o.indexHigh &&
               indexLow == o.indexLow && size == o.size && modified == o.modified;
    }
};
#endif

namespace {

#ifndef _WIN32
std::string systemError(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// Holds an exclusive lock on "<file>.lock" for its lifetime. The lock file is never replaced, so the
// lock stays meaningful while the preferences file itself is swapped by rename.
class FileLock {
public:
    explicit FileLock(const fs::path& file) {
        // The lock path appends ".lock" to the whole name: "prefs.json" gives "prefs.json.lock".
        const fs::path lockPath = fs::path(file.string() + ".lock");
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throw LumaplanError(systemError("Cannot open lock file", lockPath));
        // flock blocks until the other process releases the lock; an interrupted wait is retried.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                // systemError reads errno, so the message is formed before close() can change it.
                const std::string message = systemError("Cannot lock", lockPath);
                ::close(m_fd);
                throw LumaplanError(message);
            }
        }
    }
    ~FileLock() {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};
#else
// The same lock with LockFileEx, which waits for the other process's lock to go.
class FileLock {
public:
    explicit FileLock(const fs::path& file) {
        fs::path lockPath = file;
        lockPath += ".lock";
        m_handle =
            windows::Handle(::CreateFileW(windows::longPath(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!m_handle.valid())
            throw LumaplanError(systemError("Cannot open lock file", lockPath));
        OVERLAPPED whole{};
        // Locks the largest range from offset 0 (both length halves MAXDWORD); without
        // LOCKFILE_FAIL_IMMEDIATELY the call waits for the holder.
        if (!::LockFileEx(m_handle.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole))
            throw LumaplanError(systemError("Cannot lock", lockPath));
    }
    ~FileLock() {
        OVERLAPPED whole{};
        ::UnlockFileEx(m_handle.get(), 0, MAXDWORD, MAXDWORD, &whole);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    static std::string systemError(const std::string& what, const fs::path& path) {
        return what + " " + windows::utf8(path.native()) + ": " + windows::errorText(::GetLastError());
    }

    windows::Handle m_handle;
};
#endif

// exists without valid means the file has content that is not a JSON object.
struct ReadResult {
    bool exists = false;
    bool valid = false;  // a JSON object
    nlohmann::json values = nlohmann::json::object();
};

ReadResult readFile(const fs::path& file) {
    ReadResult result;
#ifdef _WIN32
    // A reader shares deletion, so that another window can replace the file meanwhile.
    windows::Handle handle(::CreateFileW(windows::longPath(file).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid())
        return result;
    result.exists = true;
    std::string text;
    char chunk[16 * 1024];
    DWORD n = 0;
    // Reads in 16 KiB chunks until ReadFile fails or returns 0 bytes.
    while (::ReadFile(handle.get(), chunk, sizeof chunk, &n, nullptr) && n > 0)
        text.append(chunk, n);
#else
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return result;
    result.exists = true;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
#endif
    // An empty or whitespace-only file counts as valid and empty, so it is not treated as damage.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        result.valid = true;  // an empty file holds no keys and nothing worth keeping
        return result;
    }
    // With exceptions turned off, bad JSON yields a discarded value instead of throwing; valid
    // JSON that is not an object, such as [1], is still invalid here.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        result.valid = true;
        result.values = std::move(parsed);
    }
    return result;
}

// Uses the getters' own type names: any array is reported as "List<String>", and other types fall
// back to the library's name, such as "object".
const char* typeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::boolean:
            return "bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "int";
        case nlohmann::json::value_t::number_float:
            return "double";
        case nlohmann::json::value_t::string:
            return "String";
        case nlohmann::json::value_t::array:
            return "List<String>";
        default:
            return value.type_name();
    }
}

[[noreturn]] void typeMismatch(const std::string& key, const nlohmann::json& value, const char* wanted) {
    // Example: getInt on key "x" holding 1.5 throws "type 'double' is not a subtype of type 'int'
    // (key x)".
    throw PreferenceTypeError(std::string("type '") + typeName(value) + "' is not a subtype of type '" +
                              wanted + "' (key " + key + ")");
}

// Process-wide state: the shared instance, plus reports that pile up until takeRecoveryReports()
// collects them.
std::unique_ptr<Preferences> g_instance;
std::vector<PreferencesRecoveryReport> g_reports;
std::function<void(const PreferencesRecoveryReport&)> g_recoveryListener;

void report(const PreferencesRecoveryReport& report) {
    // Each report is both stored and forwarded, so it is still available through
    // takeRecoveryReports() when no listener is set.
    g_reports.push_back(report);
    if (g_recoveryListener)
        g_recoveryListener(report);
}

}  // namespace

Preferences::Preferences(fs::path file) : m_file(std::move(file)), m_stamp(std::make_unique<FileStamp>()) {
    // Reads the file at once, so the stamp and values match the file as it was at construction.
    reload();
}

Preferences::~Preferences() = default;

Preferences& Preferences::instance() {
    // Created on first use; after resetInstance() the next call builds a new instance and reads
    // the file again.
    if (!g_instance)
        g_instance = std::make_unique<Preferences>(AppFolders::preferencesFile());
    return *g_instance;
}

void Preferences::resetInstance() {
    g_instance.reset();
}

std::vector<PreferencesRecoveryReport> Preferences::takeRecoveryReports() {
    // Hands over the collected reports and leaves the list empty, so each report is returned once.
    return std::exchange(g_reports, {});
}

void Preferences::setRecoveryListener(std::function<void(const PreferencesRecoveryReport&)> listener) {
    g_recoveryListener = std::move(listener);
}

bool Preferences::repairIfUnreadable(std::int64_t nowMilliseconds) {
    // fileUnreadable() refreshes first, so damage written by another process since the last read
    // is also seen.
    if (!fileUnreadable())
        return false;
    if (m_damagePolicy == DamagePolicy::LeaveAsIs) {
        logLine("[Preferences] Unreadable preferences file left as it is: " + m_file.string());
        // An empty backup path in the report means nothing was copied.
        report({m_file.string(), {}});
        return true;
    }
    try {
        // The copy is taken before "{}" replaces the file, so the damaged content is kept;
        // reload() then reads the empty object and clears m_unreadable.
        const fs::path backup = keepCorruptedCopy(m_file, nowMilliseconds);
        writeFileAtomically(m_file, "{}");
        reload();
        logLine("[Preferences] Unreadable preferences file replaced; kept a copy at " + backup.string());
        report({m_file.string(), backup.string()});
    } catch (const std::exception& e) {
        // A failed repair is still reported, with no backup, before it is rethrown as
        // LumaplanError.
        report({m_file.string(), {}});
        throw LumaplanError(std::string("Cannot repair the preferences file: ") + e.what());
    }
    return true;
}

void Preferences::reload() {
    *m_stamp = FileStamp::of(m_file);
    ReadResult read = readFile(m_file);
    // A missing file is not unreadable; its values stay the empty object.
    m_unreadable = read.exists && !read.valid;
    if (m_unreadable)
        logLine("[Preferences] Unreadable preferences file: " + m_file.string());
    // For unreadable content, values is the empty object, so the getters see no keys.
    m_values = std::move(read.values);
}

bool Preferences::fileUnreadable() {
    refreshIfChanged();
    return m_unreadable;
}

void Preferences::refreshIfChanged() {
    if (!(FileStamp::of(m_file) == *m_stamp))
        reload();
}

const nlohmann::json* Preferences::find(const std::string& key) {
    refreshIfChanged();
    const auto it = m_values.find(key);
    // A stored null counts as absent for the getters, containsKey() and getKeys().
    return it == m_values.end() || it->is_null() ? nullptr : &*it;
}

std::optional<bool> Preferences::getBool(const std::string& key) {
    const nlohmann::json* v = find(key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        typeMismatch(key, *v, "bool");
    return v->get<bool>();
}

std::optional<std::int64_t> Preferences::getInt(const std::string& key) {
    const nlohmann::json* v = find(key);
    if (!v)
        return std::nullopt;
    // Signed and unsigned integers both pass; a float such as 3.0 is a mismatch.
    if (!v->is_number_integer())
        typeMismatch(key, *v, "int");
    return v->get<std::int64_t>();
}

std::optional<double> Preferences::getDouble(const std::string& key) {
    const nlohmann::json* v = find(key);
    if (!v)
        return std::nullopt;
    // Only JSON floats pass: a stored integer 3 makes getDouble throw instead of converting.
    if (!v->is_number_float())
        typeMismatch(key, *v, "double");
    return v->get<double>();
}

std::optional<std::string> Preferences::getString(const std::string& key) {
    const nlohmann::json* v = find(key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        typeMismatch(key, *v, "String");
    return v->get<std::string>();
}

std::optional<std::vector<std::string>> Preferences::getStringList(const std::string& key) {
    const nlohmann::json* v = find(key);
    if (!v)
        return std::nullopt;
    if (!v->is_array())
        typeMismatch(key, *v, "List<String>");
    std::vector<std::string> list;
    for (const auto& item : *v) {
        // Any non-string element fails the whole list: ["a", 1] throws the List<String> message
        // for the key.
        if (!item.is_string())
            typeMismatch(key, *v, "List<String>");
        list.push_back(item.get<std::string>());
    }
    return list;
}

bool Preferences::containsKey(const std::string& key) {
    return find(key) != nullptr;
}

std::vector<std::string> Preferences::getKeys() {
    refreshIfChanged();
    std::vector<std::string> keys;
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        // nlohmann::json keeps object keys in a std::map, so the keys come back sorted.
        if (!it.value().is_null())
            keys.push_back(it.key());
    }
    return keys;
}

void Preferences::setBool(const std::string& key, bool value) {
    const nlohmann::json v = value;
    write(key, &v);
}

void Preferences::setInt(const std::string& key, std::int64_t value) {
    const nlohmann::json v = value;
    write(key, &v);
}

void Preferences::setDouble(const std::string& key, double value) {
    const nlohmann::json v = value;
    write(key, &v);
}

void Preferences::setString(const std::string& key, const std::string& value) {
    const nlohmann::json v = value;
    write(key, &v);
}

void Preferences::setStringList(const std::string& key, const std::vector<std::string>& value) {
    const nlohmann::json v = value;
    write(key, &v);
}

void Preferences::remove(const std::string& key) {
    write(key, nullptr);
}

namespace {

// Whether `values` already holds `value` under `key` (no value: holds no such key), type for type as
// the getters see them: an integer 1 is not the real 1.0 (a signed and an unsigned 1 are the same).
bool holds(const nlohmann::json& values, const std::string& key, const nlohmann::json* value) {
    const auto it = values.find(key);
    // With no value, both a missing key and a stored null count as already removed.
    if (!value)
        return it == values.end() || it->is_null();
    // Type classes are compared first because nlohmann::json equality finds 1 and 1.0 equal;
    // storing 1.0 over 1 must still write, since getDouble and getInt tell them apart.
    if (it == values.end() || it->is_number_integer() != value->is_number_integer() ||
        it->is_number_float() != value->is_number_float()) {
        return false;
    }
    return *it == *value;
}

}  // namespace

void Preferences::write(const std::string& key, const nlohmann::json* value) {
    // A write that changes nothing writes nothing: the file is not read again, replaced or synced.
    // The copy in memory is the file's own as long as the file's stamp has not moved.
    refreshIfChanged();
    if (holds(m_values, key, value))
        return;
    // The folder is created before the lock, because the lock file lives beside the preferences
    // file.
    if (m_file.has_parent_path())
        createPrivateFolders(m_file.parent_path());
    // The lock is held to the end of the method, covering the re-read, the replacement and the new
    // stamp.
    FileLock lock(m_file);
    // Under the lock the file is read again only when another process replaced it meanwhile.
    ReadResult current;
    // The copy in memory is reused only when the file is not known to be unreadable and its stamp
    // has not moved; otherwise another process may have written it.
    if (!m_unreadable && FileStamp::of(m_file) == *m_stamp) {
        current.exists = current.valid = true;
        current.values = m_values;
    } else {
        current = readFile(m_file);
    }
    // Under LeaveAsIs nothing is written. Otherwise the damaged file is copied aside, and the
    // empty values from the failed read mean the new file holds only this key.
    if (current.exists && !current.valid) {
        if (m_damagePolicy == DamagePolicy::LeaveAsIs)
            throw LumaplanError("The preferences file " + m_file.string() +
                                " cannot be read and is left as it is by a command that only reads");
        // Keep what cannot be read rather than overwrite it.
        const fs::path backup = keepCorruptedCopy(m_file, defaultClock().nowMilliseconds());
        logLine("[Preferences] Replaced an unreadable preferences file; kept a copy at " + backup.string());
        report({m_file.string(), backup.string()});
    }
    // Starting from the current values keeps keys that other processes wrote between our last read
    // and the lock.
    nlohmann::json values = std::move(current.values);
    if (value) {
        values[key] = *value;
    } else {
        values.erase(key);
    }
    // Compact output; invalid UTF-8 in strings is replaced instead of making dump() throw.
    writeFileAtomically(m_file, values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Memory is updated only after the replacement succeeds; if writeFileAtomically throws,
    // m_values and the stamp keep their earlier state.
    m_values = std::move(values);
    m_unreadable = false;
    *m_stamp = FileStamp::of(m_file);
}

}  // namespace lumaplan
