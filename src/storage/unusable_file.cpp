/*
 * Turns a file's state into words for the user about why it cannot serve as a data file:
 * unusableFileProblem checks what stands at the path, tries to open it for reading and writing,
 * and passes the error number to unusableReason.
 */
#include "storage/unusable_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace lumaplan {

namespace fs = std::filesystem;

std::string unusableReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "permission denied (the file's owner or access rights do not let Lumaplan read and write "
                   "it)";
        case EISDIR:
            return "it is a folder, not a file";
        case EROFS:
            return "it is on a disk that can only be read";
        default:
            return std::strerror(error);
    }
}

bool isUnusableFileError(int error) {
    return error == EACCES || error == EPERM || error == EISDIR || error == EROFS;
}

std::optional<std::string> unusableFileProblem(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // A status error or a missing path counts as no problem, so a file that is still to be created
    // passes.
    if (error || !fs::exists(status))
        return std::nullopt;
    if (fs::is_directory(status))
        return unusableReason(EISDIR);
    if (!fs::is_regular_file(status))
        return "it is not a regular file";
    // errno is cleared first so that a value left by an earlier call is not reported; when the
    // stream sets none, the reason given is permission denied.
    errno = 0;
    std::fstream opened(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!opened)
        return unusableReason(errno != 0 ? errno : EACCES);
    return std::nullopt;
}

}  // namespace lumaplan
