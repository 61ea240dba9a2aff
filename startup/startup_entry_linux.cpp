#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "lumaplan/build_info.h"
#include "startup_entry.h"

namespace lumaplan {

namespace {

constexpr char kEntryName[] = LUMAPLAN_APP_ID ".desktop";
// The name earlier versions gave the entry: read while no entry of the current name exists, and
// removed (when it is the planner's) whenever the state is set.
constexpr char kLegacyEntryName[] = "lumaplan.desktop";
constexpr char kMarkKey[] = "X-Lumaplan-Startup";
constexpr char kToolName[] = "lumaplan-cli";
constexpr char kPlannerName[] = "lumaplan";
// An entry larger than this is not one the planner wrote.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

std::string entryPath(const std::string& folder) {
    return folder + "/" + kEntryName;
}

std::string legacyEntryPath(const std::string& folder) {
    return folder + "/" + kLegacyEntryName;
}

// The running executable's path, or an empty text (errno set).
std::string runningExecutable() {
    std::string path(256, '\0');
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return {};
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    if (path.rfind('/') == std::string::npos) {
        errno = ENOENT;
        return {};
    }
    return path;
}

// When the running program is the command-line tool: the path of the planner beside it (which may be
// missing). Otherwise empty.
std::string plannerBesideTool(const std::string& running) {
    std::size_t slash = running.rfind('/');
    if (slash == std::string::npos || running.compare(slash + 1, std::string::npos, kToolName) != 0)
        return {};
    return running.substr(0, slash + 1) + kPlannerName;
}

// The program the entry starts: the running executable, or the planner beside the command-line tool.
// Sets errno and returns an empty text when there is none.
std::string programPath() {
    std::string path = runningExecutable();
    if (std::string planner = plannerBesideTool(path); !planner.empty()) {
        if (access(planner.c_str(), X_OK) != 0)
            return {};
        return planner;
    }
    return path;
}

// The string escapes of the desktop entry format (for values of type string).
std::string escapeString(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads a whole small file; false when it cannot be read or is too large.
bool readSmallFile(const std::string& path, std::string& out) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    char buffer[4096];
    bool ok = true;
    int error = 0;
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > kMaxEntryBytes) {
            error = EFBIG;
            ok = false;
            break;
        }
    }
    close(fd);
    errno = error;
    return ok;
}

struct EntryFacts {
    bool ours = false;
    bool hidden = false;
    std::string exec;
};

// Whether an Exec value starts a program named "lumaplan": an entry of the earlier name written
// before entries carried the mark, or by hand, that starts the planner at every sign-in.
bool startsThePlanner(const std::string& exec) {
    std::string program;
    if (!exec.empty() && exec.front() == '"') {
        for (std::size_t i = 1; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size())
                ++i;
            program += exec[i];
        }
    } else {
        program = exec.substr(0, exec.find(' '));
    }
    const std::size_t slash = program.rfind('/');
    return program.substr(slash == std::string::npos ? 0 : slash + 1) == "lumaplan";
}

// The facts of the [Desktop Entry] group that decide whether the entry starts the planner.
EntryFacts readFacts(const std::string& text) {
    EntryFacts facts;
    bool inMainGroup = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (key == kMarkKey)
            facts.ours = value == "true";
        if (key == "Exec")
            facts.exec = std::string(value);
        if (key == "Hidden" && value == "true")
            facts.hidden = true;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            facts.hidden = true;
    }
    return facts;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Creates the folder and its missing parents (mode 0700 for new ones, as the base directory
// specification asks). Returns 0 or the errno.
int makeFolders(const std::string& folder) {
    struct stat info;
    if (stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        int status = makeFolders(folder.substr(0, slash));
        if (status != 0)
            return status;
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

// Writes the entry beside its final place and renames it over, so no reader sees half an entry.
int writeEntry(const std::string& folder, const std::string& program) {
    std::string directory = program.substr(0, program.rfind('/') + 1);
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Lumaplan\n"
        "Exec=" +
        StartupEntry::execValue(program) +
        "\n"
        "Path=" +
        escapeString(directory) +
        "\n"
        "Icon=" LUMAPLAN_APP_ID
        "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n" +
        std::string(kMarkKey) + "=true\n";
    std::string temporary = folder + "/." + kEntryName + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int status = 0;
    if (fchmod(fd, 0644) != 0 || !writeAll(fd, text) || fsync(fd) != 0)
        status = errno;
    if (close(fd) != 0 && status == 0)
        status = errno;
    if (status == 0 && rename(temporary.c_str(), entryPath(folder).c_str()) != 0)
        status = errno;
    if (status != 0)
        unlink(temporary.c_str());
    return status;
}

// Whether an entry is the planner's: marked so, or, under the earlier name, starting the planner.
bool isOurs(const EntryFacts& facts, bool legacyName) {
    return facts.ours || (legacyName && startsThePlanner(facts.exec));
}

// Removes the entry at `path` when it is the planner's. Returns 0 or the errno.
int removeOwnEntry(const std::string& path, bool legacyName) {
    std::string text;
    if (!readSmallFile(path, text)) {
        // Nothing there, or something too large to be the planner's entry: nothing to remove.
        return errno == ENOENT || errno == ENOTDIR || errno == EFBIG ? 0 : errno;
    }
    if (!isOurs(readFacts(text), legacyName))
        return 0;
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

}  // namespace

std::string StartupEntry::autostartFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The base directory specification ignores relative paths.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/autostart";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        struct passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/')
        return {};
    return std::string(home) + "/.config/autostart";
}

std::string StartupEntry::execValue(const std::string& programPath) {
    std::string quoted = "\"";
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : escapeString(quoted)) {
        value += c;
        if (c == '%')
            value += '%';
    }
    return value;
}

std::uint8_t StartupEntry::isEnabled() {
    std::string folder = autostartFolder();
    if (folder.empty())
        return 0;
    std::string text;
    bool legacyName = false;
    if (!readSmallFile(entryPath(folder), text)) {
        if (errno != ENOENT || !readSmallFile(legacyEntryPath(folder), text))
            return 0;
        legacyName = true;
    }
    EntryFacts facts = readFacts(text);
    return isOurs(facts, legacyName) && !facts.hidden ? 1 : 0;
}

std::int32_t StartupEntry::set(std::uint8_t startup) {
    std::string folder = autostartFolder();
    if (folder.empty())
        return ENOENT;
    int legacy = removeOwnEntry(legacyEntryPath(folder), true);
    if (startup == 0) {
        int status = removeOwnEntry(entryPath(folder), false);
        return status != 0 ? status : legacy;
    }
    int status = makeFolders(folder);
    if (status != 0)
        return status;
    errno = 0;
    std::string program = programPath();
    if (program.empty())
        return errno != 0 ? errno : ENOENT;
    // A line break cannot be part of an Exec line that every launcher reads the same way.
    if (program.find('\n') != std::string::npos)
        return EINVAL;
    return writeEntry(folder, program);
}

bool StartupEntry::fallbackIsEnabled() {
    return isEnabled() == 1;
}

bool StartupEntry::fallbackSet(bool enabled, std::string* reason) {
    std::int32_t status = set(enabled ? 1 : 0);
    if (status == 0)
        return true;
    if (reason == nullptr)
        return false;
    // The tool registers the planner beside it: say which program is missing rather than the entry.
    std::string planner = enabled ? plannerBesideTool(runningExecutable()) : std::string();
    if (!planner.empty() && access(planner.c_str(), X_OK) != 0) {
        *reason = "the planner " + planner + " is not beside " + kToolName + ": " + std::strerror(status);
    } else {
        *reason = autostartFolder() + "/" + kEntryName + ": " + std::strerror(status);
    }
    return false;
}

}  // namespace lumaplan
