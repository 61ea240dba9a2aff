#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace lumaplan {

// The whole content of a file (see BoxFile::readAll): valid while the object lives.
class BoxFileBytes {
public:
    virtual ~BoxFileBytes() = default;
    virtual std::span<const std::uint8_t> bytes() const = 0;
};

// An open file of the box store. Every operation throws BoxError when the system call fails.
class BoxFile {
public:
    virtual ~BoxFile() = default;

    // The whole file as it is now: a read-only mapping of it where the system has one (POSIX), a copy
    // otherwise. Values read from it point into these bytes for as long as they live. A mapping shows
    // the file as it stays: the box never changes a file's bytes in place. It appends, cuts only a
    // damaged or torn tail that no value points into, and replaces the file by a rename to clear or
    // compact it, which leaves the mapped file as it was. (A program that shortened the file in place
    // would make reading a value past the new end fault.)
    virtual std::unique_ptr<BoxFileBytes> readAll();

    virtual std::uint64_t size() = 0;
    // Reads up to `size` bytes at `offset`; returns how many were read (fewer only at the end).
    virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) = 0;
    // Writes all bytes at `offset` in one write: when it returns, the operating system has them, so
    // a crash of the program loses nothing. A failure may leave part of the bytes written.
    virtual void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    virtual void truncate(std::uint64_t size) = 0;
    // Forces the file's bytes to the disk (survives a power cut).
    virtual void sync() = 0;
};

// An exclusive lock held on a lock file until it is destroyed.
class BoxFileLock {
public:
    virtual ~BoxFileLock() = default;
};

// The file operations the box store uses, so that tests can fail them on purpose.
class BoxFileSystem {
public:
    virtual ~BoxFileSystem() = default;

    virtual bool exists(const std::string& path) = 0;
    virtual void createDirectories(const std::string& path) = 0;
    // No error when the file does not exist.
    virtual void remove(const std::string& path) = 0;
    // Replaces `to` if it exists (atomically where the system allows).
    virtual void rename(const std::string& from, const std::string& to) = 0;
    // Opens for reading and writing, creating the file when `create` is set (truncating it when
    // `truncate` is set too).
    virtual std::unique_ptr<BoxFile> open(const std::string& path, bool create, bool truncate = false) = 0;
    // Creates the file if needed and locks it exclusively without waiting; nullptr when another
    // process (or another open handle) holds the lock.
    virtual std::unique_ptr<BoxFileLock> tryLock(const std::string& path) = 0;
    // Makes the folder's entries (a rename into it) survive a power cut.
    virtual void syncDirectory(const std::string& path) = 0;
};

// The operating system's files.
std::shared_ptr<BoxFileSystem> systemBoxFileSystem();

}  // namespace lumaplan
