#include "storage/process_lock.h"

#include <cstring>
#include <fstream>
#include <string>

#include "core/lumaplan_error.h"

#ifdef _WIN32
#include <windows.h>

#include "storage/windows_files.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace lumaplan {

namespace fs = std::filesystem;

#ifdef _WIN32

struct ProcessLock::Handle {
    windows::Handle file;
};

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& file, DWORD error = ::GetLastError()) {
    throw LumaplanError(what + " " + windows::utf8(file.native()) + ": " + windows::errorText(error));
}

// Byte 2^32 of the file, which no lock file grows to.
OVERLAPPED lockedByte() {
    OVERLAPPED at{};
    at.OffsetHigh = 1;
    return at;
}

}  // namespace

std::unique_ptr<ProcessLock> ProcessLock::tryTake(const fs::path& file) {
    // The file stays: a file that cannot be deleted while it is open would keep the next holder out.
    windows::Handle handle(::CreateFileW(windows::longPath(file).c_str(), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid())
        fail("Cannot open lock file", file);
    // The locked byte lies past anything written, so the process id stays readable to a process that
    // waits (Windows refuses reads of locked bytes).
    OVERLAPPED beyond = lockedByte();
    if (!::LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &beyond)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
            return nullptr;
        fail("Cannot lock", file, error);
    }
    const std::string pid = std::to_string(::GetCurrentProcessId()) + "\n";
    LARGE_INTEGER start{};
    DWORD written = 0;
    if (::SetFilePointerEx(handle.get(), start, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle.get()))
        ::WriteFile(handle.get(), pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
    auto held = std::make_unique<Handle>();
    held->file = std::move(handle);
    return std::unique_ptr<ProcessLock>(new ProcessLock(std::move(held)));
}

ProcessLock::~ProcessLock() {
    OVERLAPPED beyond = lockedByte();
    ::UnlockFileEx(m_handle->file.get(), 0, 1, 0, &beyond);
}

#else

struct ProcessLock::Handle {
    int fd = -1;
    fs::path file;
};

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& file, int error = errno) {
    throw LumaplanError(what + " " + file.string() + ": " + std::strerror(error));
}

}  // namespace

std::unique_ptr<ProcessLock> ProcessLock::tryTake(const fs::path& file) {
    // A holder removes the file as it lets go; one that was removed after it was opened here is not the
    // lock any more, so it is opened again (a few rounds at most: each needs a holder letting go).
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            fail("Cannot open lock file", file);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return nullptr;
            fail("Cannot lock", file, error);
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) != 0 || ::stat(file.c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
            opened.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        // A lock file an older version left readable by others is the user's alone from now on.
        ::fchmod(fd, 0600);
        // The process id is advice for a process that waits; a full disk does not make the lock less held.
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
            // Nothing to do: the kernel lock is what counts.
        }
        auto held = std::make_unique<Handle>();
        held->fd = fd;
        held->file = file;
        return std::unique_ptr<ProcessLock>(new ProcessLock(std::move(held)));
    }
    throw LumaplanError("Cannot lock " + file.string() + ": it keeps being replaced");
}

ProcessLock::~ProcessLock() {
    // Removed while still held, so that no process can lock the old file after this one let go.
    ::unlink(m_handle->file.c_str());
    ::close(m_handle->fd);
}

#endif

ProcessLock::ProcessLock(std::unique_ptr<Handle> handle) : m_handle(std::move(handle)) {}

std::optional<std::int64_t> ProcessLock::holderProcessId(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (!in || !std::getline(in, text))
        return std::nullopt;
    try {
        std::size_t used = 0;
        const long long pid = std::stoll(text, &used);
        if (pid <= 0 || used != text.size())
            return std::nullopt;
        return pid;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace lumaplan
