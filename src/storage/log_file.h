#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/clock.h"

namespace lumaplan {

// The planner's log file: the debug lines also go to "<state folder>/lumaplan.log" (the XDG state
// folder), so a user can send it with a bug report.
//
// - Bounded: once the file passes `maxBytes` it becomes "lumaplan.log.1" (replacing the one before)
//   and a new file starts, so at most about twice `maxBytes` is kept. Both windows of the planner may
//   write the same file; a writer that finds the file already rotated by the other only reopens it.
// - Nothing secret: each line passes through redactSecrets() before it is written.
// - Private: the folder is owner-only (0700), the files 0600.
// - Never in the way: a file that cannot be opened or written is given up silently (the lines still
//   reach standard error), since a failing log must not stop the program.
//
// Each line is written as "<UTC time> <line>\n" in one write(2) on a descriptor opened with O_APPEND.
// Not thread-safe on its own; logLine serialises its sink.
class LogFile {
public:
    static constexpr std::uint64_t kDefaultMaxBytes = 1024 * 1024;

    // Opens (creating as needed) `file`; `clock` is borrowed and must outlive the log.
    explicit LogFile(std::filesystem::path file, const Clock& clock,
                     std::uint64_t maxBytes = kDefaultMaxBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void write(std::string_view line);
    bool isOpen() const { return m_fd >= 0; }
    const std::filesystem::path& path() const { return m_file; }

    // $XDG_STATE_HOME/lumaplan when XDG_STATE_HOME is absolute, else $HOME/.local/state/lumaplan;
    // empty when neither is known.
    static std::filesystem::path defaultFolder();

private:
    void open();
    void rotateIfFull();

    std::filesystem::path m_file;
    const Clock& m_clock;
    std::uint64_t m_maxBytes;
    int m_fd = -1;
};

}  // namespace lumaplan
