#include "storage/log_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "core/log_redaction.h"
#include "storage/private_files.h"
#ifdef _WIN32
#include "storage/windows_files.h"
#endif

namespace lumaplan {

namespace {

std::string utcStamp(std::int64_t millis) {
    // Splits the milliseconds into seconds and a fraction: for 5123 ms the seconds are 5 and the
    // printed fraction is ".123".
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &seconds);
#else
    gmtime_r(&seconds, &parts);
#endif
    char text[32];
    // The 19-character "YYYY-MM-DDTHH:MM:SS" form and its terminator fit in 32 bytes.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    char withMillis[40];
    std::snprintf(withMillis, sizeof withMillis, "%s.%03dZ", text, static_cast<int>(millis % 1000));
    return withMillis;
}

}  // namespace

LogFile::LogFile(std::filesystem::path file, const Clock& clock, std::uint64_t maxBytes)
    : m_file(std::move(file)), m_clock(clock), m_maxBytes(maxBytes) {
    // If the folder cannot be created, the constructor returns before open(), so isOpen() is false
    // and every write is skipped.
    try {
        createPrivateFolders(m_file.parent_path());
    } catch (const std::exception&) {
        return;
    }
    open();
}

#ifdef _WIN32
// Windows: a descriptor over a handle opened for appending only (each write lands at the end, also
// between the two windows) that shares deletion, so either window can rotate the file under the other.
namespace {

int closeFd(int fd) {
    return ::_close(fd);
}

long long writeFd(int fd, const char* data, std::size_t size) {
    // Caps one call at 1 GiB so the count fits the unsigned parameter; the loop in write() sends
    // the rest.
    return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}

bool sameFile(int fd, const std::filesystem::path& named, std::uint64_t& size) {
    BY_HANDLE_FILE_INFORMATION mine{};
    if (!::GetFileInformationByHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), &mine))
        return false;
    // size comes from the open descriptor and is set even when the name check below fails, so the
    // caller still sees that the file has grown.
    size = (std::uint64_t{mine.nFileSizeHigh} << 32) | mine.nFileSizeLow;
    windows::Handle handle(::CreateFileW(windows::longPath(named).c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION theirs{};
    // The same volume serial and file index mean the path still refers to the file this descriptor
    // has open.
    return handle.valid() && ::GetFileInformationByHandle(handle.get(), &theirs) &&
           theirs.dwVolumeSerialNumber == mine.dwVolumeSerialNumber &&
           theirs.nFileIndexHigh == mine.nFileIndexHigh && theirs.nFileIndexLow == mine.nFileIndexLow;
}

}  // namespace

LogFile::~LogFile() {
    if (m_fd >= 0)
        closeFd(m_fd);
}

void LogFile::open() {
    m_fd = -1;
    // FILE_APPEND_DATA alone makes each write land at the end of the file; OPEN_ALWAYS creates the
    // file if it is missing.
    const HANDLE handle = ::CreateFileW(windows::longPath(m_file).c_str(), FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    m_fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    // The CRT did not adopt the handle, so it is closed here because no descriptor owns it.
    if (m_fd < 0)
        ::CloseHandle(handle);
}

void LogFile::write(std::string_view line) {
    if (m_fd < 0)
        return;
    const std::string text = utcStamp(m_clock.nowMilliseconds()) + " " + redactSecrets(line) + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const long long n = writeFd(m_fd, text.data() + done, text.size() - done);
        // A zero or failed write gives up the file: m_fd becomes -1 and rotation is skipped.
        if (n <= 0) {
            closeFd(m_fd);
            m_fd = -1;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
    rotateIfFull();
}

void LogFile::rotateIfFull() {
    std::uint64_t size = 0;
    const bool stillOurs = sameFile(m_fd, m_file, size);
    // A file at or under the limit stays as it is; with the 1 MiB default, 1048577 bytes rotates.
    // If the file information could not be read, size stays 0 and nothing happens.
    if (size <= m_maxBytes)
        return;
    // When the other window rotated first, our descriptor is on the old file; renaming would move
    // the other window's fresh file, so only the reopen is done.
    if (stillOurs) {
        std::filesystem::path older = m_file;
        older += ".1";
        ::MoveFileExW(windows::longPath(m_file).c_str(), windows::longPath(older).c_str(),
                      MOVEFILE_REPLACE_EXISTING);
    }
    closeFd(m_fd);
    // Reopening the name picks up whichever file now holds it, or creates one.
    open();
}

// %LOCALAPPDATA%\Lumaplan\logs; empty when the variable is not set.
std::filesystem::path LogFile::defaultFolder() {
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || local[0] == L'\0')
        return {};
    return std::filesystem::path(local) / "Lumaplan" / "logs";
}
#else
LogFile::~LogFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void LogFile::open() {
    // O_APPEND puts each write at the end even while another process appends; 0600 applies only
    // when the file is created.
    m_fd = ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

void LogFile::write(std::string_view line) {
    if (m_fd < 0)
        return;
    const std::string text = utcStamp(m_clock.nowMilliseconds()) + " " + redactSecrets(line) + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
        // An interrupted write is retried rather than treated as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
    rotateIfFull();
}

void LogFile::rotateIfFull() {
    struct stat mine {};
    // A failed fstat ends the check quietly and leaves the file to grow.
    if (::fstat(m_fd, &mine) != 0 || static_cast<std::uint64_t>(mine.st_size) <= m_maxBytes)
        return;
    // The other window may have rotated first: then the name holds a new file and ours is the old one.
    struct stat named {};
    const bool stillOurs =
        ::stat(m_file.c_str(), &named) == 0 && named.st_ino == mine.st_ino && named.st_dev == mine.st_dev;
    if (stillOurs) {
        std::filesystem::path older = m_file;
        older += ".1";
        ::rename(m_file.c_str(), older.c_str());
    }
    ::close(m_fd);
    // If this open fails, m_fd stays -1 and later lines are dropped.
    open();
}

std::filesystem::path LogFile::defaultFolder() {
    // Only absolute paths are taken; a relative XDG_STATE_HOME falls through to HOME.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
        return std::filesystem::path(state) / "lumaplan";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "state" / "lumaplan";
    return {};
}
#endif

}  // namespace lumaplan
