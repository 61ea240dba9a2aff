/*
 * Replaces a file's content all at once: it writes a new sibling named
 * "<target>.tmp.<pid>.<counter>", forces it to disk and renames it over the target, so the target
 * holds either its old or its new content. A symbolic link is followed and its target replaced. On
 * any failure the temporary is deleted, the target is left as it was, and a LumaplanError naming
 * the file is thrown. removeStaleTemporaryFiles later deletes such temporaries whose owning
 * process has ended, reading the pid from the name.
 */
#include "storage/atomic_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

#include "core/lumaplan_error.h"
#ifdef _WIN32
#include "storage/windows_files.h"
#endif

namespace lumaplan {

namespace fs = std::filesystem;

namespace {

// removeStaleTemporaryFiles finds leftovers by the target's file name followed by this mark.
constexpr std::string_view kTemporaryMark = ".tmp.";
// The number of name clashes tolerated before creating the temporary counts as failed.
constexpr int kMaxNameAttempts = 100;

#ifndef _WIN32
using ProcessId = pid_t;

// The default argument reads errno at the call, before building the message can change it.
[[noreturn]] void fail(const std::string& what, const fs::path& path, int error = errno) {
    throw LumaplanError("Cannot write " + path.string() + ": " + what + " (" + std::strerror(error) + ")");
}

// The file a write replaces: `file` itself, or the file a symbolic link points to.
fs::path targetOf(const fs::path& file) {
    // An empty path or one ending in a separator names no file.
    if (file.empty() || !file.has_filename())
        throw LumaplanError("Cannot write \"" + file.string() + "\": not a file name");
    fs::path target = file;
    struct stat st {};
    // Resolving the link lets the rename replace the file it points to; renaming onto the link's
    // own path would turn the link into a plain file.
    if (::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code error;
        target = fs::weakly_canonical(file, error);
        if (error)
            throw LumaplanError("Cannot write " + file.string() + ": " + error.message());
    }
    // A missing target (ENOENT) is fine, because the rename creates it; a directory or device is
    // refused.
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw LumaplanError("Cannot write " + file.string() + ": it exists and is not a regular file");
    } else if (errno != ENOENT) {
        fail("cannot look at it", file);
    }
    return target;
}

void writeAll(int fd, std::string_view content, const fs::path& path) {
    while (!content.empty()) {
        // write may write only part of the data, so the loop goes on from where it stopped and
        // repeats a call interrupted by a signal.
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write the temporary file", path);
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Syncing the folder makes the rename itself durable; a folder that cannot be opened is skipped.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Some file systems cannot sync a folder; the rename itself has happened either way.
    ::fsync(fd);
    ::close(fd);
}

bool processRuns(pid_t pid) {
    // Signal 0 only checks that the process exists. EPERM means it exists under another user, so
    // its temporaries are kept.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}
#else
using ProcessId = DWORD;

std::string displayed(const fs::path& path) {
    return windows::utf8(path.native());
}

[[noreturn]] void fail(const std::string& what, const fs::path& path, DWORD error = ::GetLastError()) {
    throw LumaplanError("Cannot write " + displayed(path) + ": " + what + " (" + windows::errorText(error) +
                        ")");
}

// Moves `from` over `to`. A reader that has the target open for a moment (another window reading it,
// a virus scanner) makes Windows refuse the move; it is tried again for about a second before the
// refusal counts.
bool replaceFile(const std::wstring& from, const std::wstring& to) {
    // 50 tries 20 ms apart, about one second; only access-denied and sharing errors are retried.
    constexpr int kAttempts = 50;
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == kAttempts)
            return false;
        ::Sleep(20);
    }
}

bool processRuns(DWORD pid) {
    // Waiting with a zero timeout returns WAIT_TIMEOUT while the process still runs. A process
    // that cannot be opened for lack of rights counts as running.
    windows::Handle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!process.valid())
        return ::GetLastError() == ERROR_ACCESS_DENIED;  // someone else's process
    return ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}
#endif

// The pid in "<pid>" or "<pid>.<n>", or 0 when the text is neither.
ProcessId pidOfSuffix(std::string_view suffix) {
    // Examples: "1234" and "1234.7" give 1234, while "1234.", "1234.x", "12a" and "0" give 0.
    const std::size_t dot = suffix.find('.');
    const std::string_view pidText = suffix.substr(0, dot);
    if (dot != std::string_view::npos) {
        const std::string_view counter = suffix.substr(dot + 1);
        if (counter.empty() || counter.find_first_not_of("0123456789") != std::string_view::npos)
            return 0;
    }
    ProcessId pid = 0;
    const auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    // The whole pid text must be digits forming a positive number.
    if (error != std::errc() || end != pidText.data() + pidText.size() || pid <= 0)
        return 0;
    return pid;
}

}  // namespace

#ifndef _WIN32
void writeFileAtomically(const fs::path& file, std::string_view content) {
    const fs::path target = targetOf(file);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    // The pid keeps processes apart and the shared atomic counter keeps threads of one process
    // apart.
    static std::atomic<unsigned> counter{0};
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = target;
        temporary +=
            std::string(kTemporaryMark) + std::to_string(::getpid()) + "." + std::to_string(counter++);
        // O_EXCL: never write through a name someone else put there.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // A clash (EEXIST) moves on to the next counter value; any other error, or a clash on the
        // 100th attempt, throws.
        if (fd < 0 && (errno != EEXIST || attempt >= kMaxNameAttempts))
            fail("cannot create a temporary file", file);
    }
    try {
        writeAll(fd, content, file);
        // The data must be on disk before the rename, or a crash could leave the target name
        // pointing at unwritten content.
        if (::fsync(fd) != 0)
            fail("cannot force it to the disk", file);
        const int closed = ::close(fd);
        // Cleared before the result is checked so the handler below never closes it a second time.
        fd = -1;
        if (closed != 0)
            fail("cannot close the temporary file", file);
        // The rename comes last and is atomic within one folder, which is why the temporary sits
        // beside the target.
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            fail("cannot replace it", file);
    } catch (...) {
        // The target has not been touched yet, so removing the temporary undoes everything.
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    syncFolder(folder);
}
#else
// The same steps with the wide Win32 calls: the temporary file is made with CREATE_NEW, flushed with
// FlushFileBuffers and moved over the target with MoveFileExW, written through. Windows refuses the
// move while another program holds the target open without sharing its deletion; the target then stays
// as it was and the error names the file.
void writeFileAtomically(const fs::path& file, std::string_view content) {
    // The same checks as targetOf, with reparse points in place of symbolic links.
    if (file.empty() || !file.has_filename())
        throw LumaplanError("Cannot write \"" + displayed(file) + "\": not a file name");
    fs::path targetPath = file;
    DWORD attributes = ::GetFileAttributesW(windows::longPath(file).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        std::error_code error;
        targetPath = fs::weakly_canonical(file, error);
        if (error)
            throw LumaplanError("Cannot write " + displayed(file) + ": " + error.message());
        attributes = ::GetFileAttributesW(windows::longPath(targetPath).c_str());
    }
    // Only a directory is refused here; a missing target is created by the move.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw LumaplanError("Cannot write " + displayed(file) + ": it exists and is not a regular file");
    const std::wstring target = windows::longPath(targetPath);

    static std::atomic<unsigned> counter{0};
    std::wstring temporary;
    windows::Handle handle;
    for (int attempt = 0; !handle.valid(); ++attempt) {
        temporary =
            target + windows::wide(std::string(kTemporaryMark) + std::to_string(::GetCurrentProcessId()) +
                                   "." + std::to_string(counter++));
        // Share mode 0 keeps others out while writing; CREATE_NEW fails with ERROR_FILE_EXISTS on
        // a clash, much like O_EXCL.
        handle = windows::Handle(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle.valid() && (::GetLastError() != ERROR_FILE_EXISTS || attempt >= kMaxNameAttempts))
            fail("cannot create a temporary file", file);
    }
    try {
        while (!content.empty()) {
            DWORD written = 0;
            // WriteFile takes a DWORD length, so the data goes out in pieces of at most 1 GiB;
            // zero bytes written counts as failure so the loop cannot spin.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
            if (!::WriteFile(handle.get(), content.data(), chunk, &written, nullptr) || written == 0)
                fail("cannot write the temporary file", file);
            content.remove_prefix(written);
        }
        if (!::FlushFileBuffers(handle.get()))
            fail("cannot force it to the disk", file);
        // release() hands the handle over so the Handle object does not close it again.
        if (!::CloseHandle(handle.release()))
            fail("cannot close the temporary file", file);
        if (!replaceFile(temporary, target))
            fail("cannot replace it", file);
    } catch (...) {
        // Closing the still-open handle first matters: the file is held without sharing, so
        // deleting it would otherwise fail.
        handle = windows::Handle();
        ::DeleteFileW(temporary.c_str());
        throw;
    }
}
#endif

std::vector<fs::path> removeStaleTemporaryFiles(const fs::path& file) {
    std::vector<fs::path> removed;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // A leftover's name is the file name, the mark and then its suffix.
    const std::string prefix = file.filename().string() + std::string(kTemporaryMark);
    std::error_code error;
    // An error while listing the folder ends the scan, leaving the list of removed files partial.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const ProcessId pid = pidOfSuffix(std::string_view(name).substr(prefix.size()));
        // A suffix that holds no pid, or whose process still runs, leaves the file in place.
        if (pid == 0 || processRuns(pid))
            continue;
        std::error_code removeError;
        // A file that cannot be removed is skipped; only files really removed are returned.
        if (fs::remove(it->path(), removeError))
            removed.push_back(it->path());
    }
    return removed;
}

}  // namespace lumaplan
