#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace lumaplan {

// A lock that belongs to one process and dies with it: an exclusive kernel lock (flock on POSIX,
// LockFileEx on Windows) on an open descriptor of a lock file. Only the kernel lock decides who holds
// it; the file's existence and content mean nothing, so a holder killed at any moment — even between
// creating the file and locking it — leaves nothing that keeps the next process out.
//
// The holder writes its process id into the file (as "<pid>\n"), for a process that waits to name it.
// On POSIX the holder removes the file when it lets go, and a taker checks that the file it locked is
// still the one at the path, so a file removed meanwhile is never held by two processes. The file is
// created owner-only (0600).
class ProcessLock {
public:
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // Takes the lock on `file` without waiting. nullptr when another process (or another ProcessLock
    // of this process) holds it. Throws LumaplanError naming the file and the system's reason when the
    // lock file cannot be opened or locked for any other reason (no space, permission denied, a folder
    // in the way), so that a caller reports that at once instead of waiting for a holder that is not there.
    static std::unique_ptr<ProcessLock> tryTake(const std::filesystem::path& file);

    // The process id the holder of `file` wrote, when the file holds one.
    static std::optional<std::int64_t> holderProcessId(const std::filesystem::path& file);

private:
    struct Handle;
    explicit ProcessLock(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> m_handle;
};

}  // namespace lumaplan
