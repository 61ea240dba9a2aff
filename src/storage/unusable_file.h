#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/lumaplan_error.h"

namespace lumaplan {

// A data file the program cannot use as a file: it is there, but the system does not let the program
// open it (no permission), or something other than a file (a folder) stands where it belongs. Nothing
// of it can be read, so no copy of it can be kept and nothing is repaired or replaced: the program names
// the file and why, and leaves it as it is for the user to set right. what() is one sentence: "cannot
// use <file>: <reason>".
class UnusableFileError : public LumaplanError {
public:
    UnusableFileError(std::filesystem::path file, const std::string& reason)
        : LumaplanError("cannot use " + file.string() + ": " + reason, "unusable-file"),
          m_file(std::move(file)),
          m_reason(reason) {}

    const std::filesystem::path& file() const { return m_file; }
    const std::string& reason() const { return m_reason; }

private:
    std::filesystem::path m_file;
    std::string m_reason;
};

// Why the system refused a file, in words for the user, from its error number (errno): "permission
// denied …", "it is a folder, not a file", or the system's own text.
std::string unusableReason(int error);
// Whether a refusal with this error number (errno) is about the file itself (its access rights, a folder
// in its place, a disk that can only be read) rather than about the program or the system.
bool isUnusableFileError(int error);

// Why `file` cannot be used as a data file, or nothing when it is missing or is a regular file that
// opens for reading and writing. Changes nothing.
std::optional<std::string> unusableFileProblem(const std::filesystem::path& file);

}  // namespace lumaplan
