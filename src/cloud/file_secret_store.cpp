#include "cloud/file_secret_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/lumaplan_error.h"

namespace lumaplan {

FileSecretStore::FileSecretStore(std::filesystem::path file) : m_file(std::move(file)) {}

std::optional<std::string> FileSecretStore::readNow() const {
    std::ifstream in(m_file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void FileSecretStore::writeNow(const std::string& value) const {
    std::error_code ec;
    std::filesystem::create_directories(m_file.parent_path(), ec);
    const std::string temporary = m_file.string() + ".tmp";
    ::unlink(temporary.c_str());
    // Created with owner-only permissions, so the secret is never readable by others, not even briefly.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw LumaplanError("Cannot write the session file: " + std::string(std::strerror(errno)));
    std::size_t written = 0;
    while (written < value.size()) {
        const ssize_t n = ::write(fd, value.data() + written, value.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const std::string reason = std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            throw LumaplanError("Cannot write the session file: " + reason);
        }
        written += static_cast<std::size_t>(n);
    }
    ::fchmod(fd, 0600);
    ::fsync(fd);
    ::close(fd);
    if (::rename(temporary.c_str(), m_file.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        throw LumaplanError("Cannot write the session file: " + reason);
    }
}

void FileSecretStore::removeNow() const {
    std::error_code ec;
    std::filesystem::remove(m_file, ec);
}

QCoro::Task<std::optional<std::string>> FileSecretStore::read() {
    co_return readNow();
}

QCoro::Task<> FileSecretStore::write(std::string value) {
    writeNow(value);
    co_return;
}

QCoro::Task<> FileSecretStore::remove() {
    removeNow();
    co_return;
}

}  // namespace lumaplan
