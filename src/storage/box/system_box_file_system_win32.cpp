// The box store's files on Windows, through the wide Win32 calls.
//
// Every handle shares reading, writing and deleting with other handles: the exclusive lock on the lock
// file (LockFileEx), not the sharing mode, keeps a second process away from an open box, so copies at
// start-up, backups and the store's own second handle (a compaction) can still read the file, and a
// box that is closed elsewhere can be deleted or replaced. Paths are UTF-8 text and reach the system
// as UTF-16 in the "\\?\" form, so neither a Korean user folder nor a path past MAX_PATH is cut.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <string>

#include "storage/box/box_error.h"
#include "storage/box/box_file_system.h"
#include "storage/private_files.h"
#include "storage/windows_files.h"

namespace lumaplan {

namespace {

using windows::Handle;
using windows::longPath;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The most one ReadFile or WriteFile moves.
constexpr std::size_t kMaxTransfer = 1u << 30;

[[noreturn]] void fail(const std::string& what, const std::string& path, DWORD error = ::GetLastError()) {
    throw BoxError(what + " " + path + ": " + windows::errorText(error));
}

std::wstring widePath(const std::string& path) {
    try {
        return longPath(path);
    } catch (const LumaplanError& error) {
        throw BoxError(error.what());
    }
}

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(offset);
    overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return overlapped;
}

class Win32File final : public BoxFile {
public:
    Win32File(Handle handle, std::string path) : m_handle(std::move(handle)), m_path(std::move(path)) {}

    std::uint64_t size() override {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(m_handle.get(), &size))
            fail("Cannot stat", m_path);
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            OVERLAPPED position = at(offset + done);
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min(size - done, kMaxTransfer));
            if (!::ReadFile(m_handle.get(), buffer + done, chunk, &n, &position)) {
                const DWORD error = ::GetLastError();
                if (error == ERROR_HANDLE_EOF)
                    break;
                fail("Cannot read", m_path, error);
            }
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }

    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            OVERLAPPED position = at(offset + done);
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, kMaxTransfer));
            if (!::WriteFile(m_handle.get(), bytes.data() + done, chunk, &n, &position))
                fail("Cannot write", m_path);
            if (n == 0)
                fail("Cannot write", m_path, ERROR_WRITE_FAULT);
            done += n;
        }
    }

    void truncate(std::uint64_t size) override {
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
        if (!::SetFileInformationByHandle(m_handle.get(), FileEndOfFileInfo, &end, sizeof end))
            fail("Cannot truncate", m_path);
    }

    void sync() override {
        if (!::FlushFileBuffers(m_handle.get()))
            fail("Cannot sync", m_path);
    }

private:
    Handle m_handle;
    std::string m_path;
};

// LockFileEx locks belong to the handle: a second handle, in this process or another, is refused.
class Win32Lock final : public BoxFileLock {
public:
    explicit Win32Lock(Handle handle) : m_handle(std::move(handle)) {}
    ~Win32Lock() override {
        OVERLAPPED whole = at(0);
        ::UnlockFileEx(m_handle.get(), 0, MAXDWORD, MAXDWORD, &whole);
    }

private:
    Handle m_handle;
};

class Win32FileSystem final : public BoxFileSystem {
public:
    bool exists(const std::string& path) override {
        return ::GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    void createDirectories(const std::string& path) override {
        try {
            createPrivateFolders(std::filesystem::path(windows::wide(path)));
        } catch (const LumaplanError& error) {
            throw BoxError(error.what());
        }
    }

    void remove(const std::string& path) override {
        if (!::DeleteFileW(widePath(path).c_str())) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
                fail("Cannot delete", path, error);
        }
    }

    // Refused while another program holds `to` (or `from`) open without sharing its deletion; both
    // files are then as they were.
    void rename(const std::string& from, const std::string& to) override {
        if (!::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            fail("Cannot rename " + from + " to", to);
        }
    }

    std::unique_ptr<BoxFile> open(const std::string& path, bool create, bool truncate) override {
        const DWORD disposition = create ? (truncate ? CREATE_ALWAYS : OPEN_ALWAYS)
                                         : (truncate ? TRUNCATE_EXISTING : OPEN_EXISTING);
        Handle handle(::CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle.valid())
            fail("Cannot open", path);
        return std::make_unique<Win32File>(std::move(handle), path);
    }

    std::unique_ptr<BoxFileLock> tryLock(const std::string& path) override {
        Handle handle(::CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle.valid())
            fail("Cannot open", path);
        OVERLAPPED whole = at(0);
        if (!::LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                          MAXDWORD, &whole)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
                return nullptr;
            fail("Cannot lock", path, error);
        }
        return std::make_unique<Win32Lock>(std::move(handle));
    }

    // Renames are written through (MOVEFILE_WRITE_THROUGH) and NTFS journals new names, so this only
    // flushes the folder where the system lets a folder be flushed.
    void syncDirectory(const std::string& path) override {
        Handle folder(::CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!folder.valid()) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                fail("Cannot open", path, error);
            return;
        }
        ::FlushFileBuffers(folder.get());
    }
};

}  // namespace

std::shared_ptr<BoxFileSystem> systemBoxFileSystem() {
    static const auto fileSystem = std::make_shared<Win32FileSystem>();
    return fileSystem;
}

}  // namespace lumaplan

#endif
