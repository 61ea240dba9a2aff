// Windows: private_files_win32.cpp.
#ifndef _WIN32

#include "storage/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/lumaplan_error.h"

namespace lumaplan {

namespace fs = std::filesystem;

namespace {

// The group and other permission bits (read, write and search for each); a mode with any of them
// set gets tightened.
constexpr mode_t kOthersAccess = 077;

std::string systemError(const std::string& what, const fs::path& path, int error = errno) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

// Removes group and other access from what `path` names (not through a link); true when it changed.
bool tighten(const fs::path& path, bool wantFolder) {
    struct stat st {};
    // lstat examines a symbolic link itself, so a link fails the type check below and is never
    // changed.
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (wantFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return false;
    // Already owner-only returns false, so only files that really changed are reported.
    if ((st.st_mode & kOthersAccess) == 0)
        return false;
    // The 07700 mask keeps the owner and special bits and drops the rest: 0644 becomes 0600, a
    // 0755 folder becomes 0700.
    return ::chmod(path.c_str(), st.st_mode & 07700) == 0;
}

void syncFolderOf(const fs::path& file) {
    // A bare file name lives in the current folder. The folder is fsynced so a newly made entry
    // survives a crash; if it cannot be opened, the sync is skipped.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void createPrivateFolders(const fs::path& folder) {
    if (folder.empty())
        return;
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be checked is treated as missing
    // and creation is tried.
    if (fs::is_directory(folder, error))
        return;
    // Parents are made first, top down. The parent_path() != folder test stops at the root, whose
    // parent is itself.
    if (folder.has_parent_path() && folder.parent_path() != folder)
        createPrivateFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw LumaplanError(systemError("Cannot create folder", folder));
}

void preparePrivateFile(const fs::path& file) {
    // O_CREAT without O_EXCL also opens an existing file, and 0600 applies only when it is
    // created. O_NOFOLLOW makes a symbolic link fail here instead of being followed.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw LumaplanError(systemError("Cannot create", file));
    ::close(fd);
    // Creation already gave 0600; this tightens a file that existed before.
    tighten(file, false);
}

std::vector<fs::path> tightenToOwnerOnly(const fs::path& folder, bool folderToo,
                                         const std::function<bool(const std::string& name)>& ours) {
    std::vector<fs::path> changed;
    if (folderToo && tighten(folder, true))
        changed.push_back(folder);
    std::error_code error;
    // An error ends the listing quietly, and what was changed so far is still returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (ours(it->path().filename().string()) && tighten(it->path(), false))
            changed.push_back(it->path());
    }
    return changed;
}

fs::path keepCorruptedCopy(const fs::path& file, std::int64_t millis) {
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw LumaplanError(systemError("Cannot read", file));
    fs::path copy;
    int out = -1;
    // Names millis, millis+1 and so on up to millis+1000 are tried. O_EXCL means an existing copy
    // is never overwritten, and only EEXIST moves on to the next name.
    for (int attempt = 0; out < 0; ++attempt) {
        copy = fs::path(file.string() + ".corrupted." + std::to_string(millis + attempt));
        out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0 && (errno != EEXIST || attempt >= 1000)) {
            // The message is built before close() so errno still holds the open's failure.
            const std::string message = systemError("Cannot create", copy);
            ::close(in);
            throw LumaplanError(message);
        }
    }
    try {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw LumaplanError(systemError("Cannot read", file));
            if (n == 0)
                break;
            // write() may take fewer bytes than asked, so the rest of the chunk is written until
            // all n are done.
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w < 0)
                    throw LumaplanError(systemError("Cannot write", copy));
                done += w;
            }
        }
        if (::fsync(out) != 0)
            throw LumaplanError(systemError("Cannot sync", copy));
    } catch (...) {
        ::close(in);
        ::close(out);
        ::unlink(copy.c_str());
        throw;
    }
    ::close(in);
    ::close(out);
    // Syncing the folder makes the copy's new name durable too, not only its bytes.
    syncFolderOf(copy);
    return copy;
}

}  // namespace lumaplan

#endif
