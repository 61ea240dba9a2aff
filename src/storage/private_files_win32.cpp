// The planner's private files on Windows. A user's folders under the profile (AppData, Documents) are
// the user's own through the access lists they inherit, so folders and files made here take those lists
// as they are and nothing needs tightening.
#ifdef _WIN32

#include <windows.h>

#include "core/lumaplan_error.h"
#include "storage/private_files.h"
#include "storage/windows_files.h"

namespace lumaplan {

namespace fs = std::filesystem;

namespace {

// The error defaults to GetLastError() at the call, so nothing that resets it may run before
// systemError.
std::string systemError(const std::string& what, const fs::path& path, DWORD error = ::GetLastError()) {
    return what + " " + windows::utf8(path.native()) + ": " + windows::errorText(error);
}

}  // namespace

void createPrivateFolders(const fs::path& folder) {
    if (folder.empty())
        return;
    const std::wstring wide = windows::longPath(folder);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    // An existing folder returns at once; an existing file of that name falls through and fails at
    // CreateDirectoryW.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return;
    // has_relative_path() is false for a drive root such as "C:\", so the recursion stops there
    // instead of creating a root.
    if (folder.has_parent_path() && folder.parent_path() != folder && folder.has_relative_path())
        createPrivateFolders(folder.parent_path());
    // A null security argument lets the folder take the access list it inherits.
    // ERROR_ALREADY_EXISTS is accepted when another process made the folder meanwhile.
    if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        throw LumaplanError(systemError("Cannot create folder", folder));
}

void preparePrivateFile(const fs::path& file) {
    // OPEN_ALWAYS creates the file when it is missing and opens it otherwise. The wide sharing
    // keeps other handles to the file from conflicting.
    const HANDLE handle = ::CreateFileW(windows::longPath(file).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw LumaplanError(systemError("Cannot create", file));
    ::CloseHandle(handle);
}

std::vector<fs::path> tightenToOwnerOnly(const fs::path&, bool,
                                         const std::function<bool(const std::string&)>&) {
    // Nothing needs tightening here, so nothing is reported as changed.
    return {};
}

fs::path keepCorruptedCopy(const fs::path& file, std::int64_t millis) {
    const std::wstring source = windows::longPath(file);
    // A missing source is reported as "Cannot read" and not as a failure to create the copy.
    if (::GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw LumaplanError(systemError("Cannot read", file));
    for (int attempt = 0;; ++attempt) {
        fs::path copy = file;
        copy += ".corrupted." + std::to_string(millis + attempt);
        const std::wstring target = windows::longPath(copy);
        // Never over an existing copy.
        if (!::CopyFileW(source.c_str(), target.c_str(), TRUE)) {
            const DWORD error = ::GetLastError();
            // Like the POSIX version, up to 1000 later milliseconds are tried when the name is
            // taken.
            if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && attempt < 1000)
                continue;
            throw LumaplanError(systemError("Cannot create", copy, error));
        }
        // The copy is reopened for writing only so FlushFileBuffers can force it to the disk.
        windows::Handle written(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!written.valid() || !::FlushFileBuffers(written.get())) {
            // The message is built first, while GetLastError() still holds the failure.
            const std::string message = systemError("Cannot sync", copy);
            // The handle is dropped before DeleteFileW because it grants no delete sharing.
            written = windows::Handle();
            ::DeleteFileW(target.c_str());
            throw LumaplanError(message);
        }
        return copy;
    }
}

}  // namespace lumaplan

#endif
