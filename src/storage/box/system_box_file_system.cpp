/*
 * Gives the box store its files on POSIX systems. open returns a PosixFile, which reads and writes
 * at explicit offsets and throws BoxFileError carrying the path and errno. tryLock holds an
 * exclusive flock on a separate lock file for as long as the returned object lives. readAll maps
 * the file read-only and falls back to the buffered BoxFile::readAll copy when mapping is not
 * possible. systemBoxFileSystem hands out one shared instance.
 */
#ifndef _WIN32
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "storage/box/box_error.h"
#include "storage/box/box_file_system.h"
#include "storage/private_files.h"

namespace lumaplan {

namespace {

#ifndef _WIN32
// The errno default is read at the call; callers that close a descriptor first capture errno
// themselves and pass it in.
[[noreturn]] void fail(const std::string& what, const std::string& path, int error = errno) {
    throw BoxFileError(what + " " + path + ": " + std::strerror(error), path, error);
}
#endif

// A heap buffer sized from the file; shrink lowers the reported length when fewer bytes were read,
// and the memory is not released.
class BufferBytes final : public BoxFileBytes {
public:
    explicit BufferBytes(std::size_t size) : m_data(new std::uint8_t[size]), m_size(size) {}
    std::span<const std::uint8_t> bytes() const override { return {m_data.get(), m_size}; }
    std::uint8_t* data() { return m_data.get(); }
    void shrink(std::size_t size) { m_size = size; }

private:
    std::unique_ptr<std::uint8_t[]> m_data;  // not zero-filled: every byte is read into
    std::size_t m_size;
};

#ifndef _WIN32
// A read-only mapping of a whole file: the pages of the page cache, without a copy or fresh memory.
class MappedBytes final : public BoxFileBytes {
public:
    // Owns the mapping: the destructor unmaps it, so any span from bytes() is valid only while
    // this object lives.
    MappedBytes(void* address, std::size_t size) : m_address(address), m_size(size) {}
    ~MappedBytes() override { ::munmap(m_address, m_size); }
    std::span<const std::uint8_t> bytes() const override {
        return {static_cast<const std::uint8_t*>(m_address), m_size};
    }

private:
    void* m_address;
    std::size_t m_size;
};

class PosixFile final : public BoxFile {
public:
    PosixFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~PosixFile() override { ::close(m_fd); }

    // Mapped, with every page entered at once (the whole file is read anyway). Where the file cannot
    // be mapped, it is copied.
    std::unique_ptr<BoxFileBytes> readAll() override {
        const std::uint64_t length = size();
        // A zero-length mapping cannot be made, and a size beyond size_t cannot be addressed, so
        // both take the copying path.
        if (length == 0 || length > std::numeric_limits<std::size_t>::max())
            return BoxFile::readAll();
        // PROT_READ with MAP_PRIVATE: nothing done through the mapping reaches the file.
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        flags |= MAP_POPULATE;
#endif
        void* address = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, flags, m_fd, 0);
        if (address == MAP_FAILED)
            return BoxFile::readAll();
        return std::make_unique<MappedBytes>(address, static_cast<std::size_t>(length));
    }

    std::uint64_t size() override {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0)
            fail("Cannot stat", m_path);
        return static_cast<std::uint64_t>(st.st_size);
    }

    // Retries EINTR and continues short reads; it returns less than size only at end of file. For
    // example, a 100-byte file read at offset 90 for 20 bytes returns 10.
    std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pread(m_fd, buffer + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail("Cannot read", m_path);
            }
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        // One pwrite; the loop only continues a write the kernel cut short (a signal, a full pipe).
        while (done < bytes.size()) {
            const ssize_t n =
                ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail("Cannot write", m_path);
            }
            done += static_cast<std::size_t>(n);
        }
    }

    void truncate(std::uint64_t size) override {
        if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
            fail("Cannot truncate", m_path);
    }

    // The bytes and the file's size, which is all an append needs to be found again after a power
    // cut; times are not waited for.
    void sync() override {
        if (::fdatasync(m_fd) != 0)
            fail("Cannot sync", m_path);
    }

private:
    int m_fd;
    std::string m_path;
};

// The lock lasts exactly as long as this object: the destructor unlocks and closes the descriptor.
class PosixLock final : public BoxFileLock {
public:
    explicit PosixLock(int fd) : m_fd(fd) {}
    ~PosixLock() override {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }

private:
    int m_fd;
};

class PosixFileSystem final : public BoxFileSystem {
public:
    // Any stat success counts, a directory included; a failure of any kind reads as false.
    bool exists(const std::string& path) override {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }

    // Turns LumaplanError into BoxError, so callers catch a single error type.
    void createDirectories(const std::string& path) override {
        try {
            createPrivateFolders(path);
        } catch (const LumaplanError& error) {
            throw BoxError(error.what());
        }
    }

    // A file that is already gone is not an error, so removing it twice succeeds.
    void remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            fail("Cannot delete", path);
    }

    void rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0)
            fail("Cannot rename " + from + " to", to);
    }

    // O_CLOEXEC keeps the descriptor out of child processes; the mode applies only when the file
    // is created.
    std::unique_ptr<BoxFile> open(const std::string& path, bool create, bool truncate) override {
        int flags = O_RDWR | O_CLOEXEC;
        if (create)
            flags |= O_CREAT;
        if (truncate)
            flags |= O_TRUNC;
        // A box holds the user's data: for the user's eyes only.
        const int fd = ::open(path.c_str(), flags, 0600);
        if (fd < 0)
            fail("Cannot open", path);
        return std::make_unique<PosixFile>(fd, path);
    }

    // Creates the lock file if needed. flock locks belong to the open file description, so a
    // second tryLock in this same process is refused too. A held lock returns nullptr; any other
    // failure throws.
    std::unique_ptr<BoxFileLock> tryLock(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            fail("Cannot open", path);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // close may overwrite errno, so it is saved first.
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return nullptr;
            fail("Cannot lock", path, error);
        }
        return std::make_unique<PosixLock>(fd);
    }

    // fsync on the folder makes a create or rename in it durable; errno is saved before close for
    // the same reason as in tryLock.
    void syncDirectory(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            fail("Cannot open", path);
        const int result = ::fsync(fd);
        const int error = errno;
        ::close(fd);
        if (result != 0)
            fail("Cannot sync", path, error);
    }
};
#endif

}  // namespace

// The default for any BoxFile: it sizes the buffer from size() and reads from offset 0. If the
// file shrank in between, for example from 4096 to 1000 bytes, the result reports 1000 bytes.
std::unique_ptr<BoxFileBytes> BoxFile::readAll() {
    auto buffer = std::make_unique<BufferBytes>(size());
    buffer->shrink(readAt(0, buffer->data(), buffer->bytes().size()));
    return buffer;
}

// Windows: system_box_file_system_win32.cpp.
#ifndef _WIN32
std::shared_ptr<BoxFileSystem> systemBoxFileSystem() {
    // A function-local static, created once on first call and shared by every caller.
    static const auto fileSystem = std::make_shared<PosixFileSystem>();
    return fileSystem;
}
#endif

}  // namespace lumaplan
