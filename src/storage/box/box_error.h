#pragma once

#include <string>
#include <utility>

#include "core/lumaplan_error.h"

namespace lumaplan {

// Every failure of the box store: a value that cannot be written or read, a box that cannot be
// opened, a file operation that failed. what() carries the message a person reads.
class BoxError : public LumaplanError {
public:
    explicit BoxError(const std::string& message) : LumaplanError(message, "box") {}
};

// A file operation that the system refused: path() is the file (or folder) it was asked about and
// error() the system's error number (errno; a Win32 error code on Windows).
class BoxFileError : public BoxError {
public:
    BoxFileError(const std::string& message, std::string path, int error)
        : BoxError(message), m_path(std::move(path)), m_error(error) {}
    const std::string& path() const { return m_path; }
    int error() const { return m_error; }

private:
    std::string m_path;
    int m_error;
};

}  // namespace lumaplan
