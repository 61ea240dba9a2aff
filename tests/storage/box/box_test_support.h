#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/box/box_error.h"
#include "storage/box/box_file_system.h"

// Helpers for box tests: byte builders that spell out the file format by hand (independent of the
// writer under test), a private temporary folder, and a file system that fails on request.
namespace lumaplan::testing_box {

using Bytes = std::vector<std::uint8_t>;

// Plain bitwise CRC-32 (IEEE, reflected): the reference the store's checksum is compared with.
inline std::uint32_t referenceCrc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

class ByteBuilder {
public:
    ByteBuilder& u8(std::uint8_t v) {
        m_bytes.push_back(v);
        return *this;
    }
    ByteBuilder& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    ByteBuilder& f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }
    // 4-byte count and the bytes (raw text).
    ByteBuilder& text(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& raw(const Bytes& b) {
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return *this;
    }
    // Typed forms.
    ByteBuilder& tInt(double v) { return u8(1).f64(v); }
    ByteBuilder& tBool(bool v) { return u8(3).u8(v ? 1 : 0); }
    ByteBuilder& tText(std::string_view s) { return u8(4).text(s); }
    ByteBuilder& tNull() { return u8(0); }
    ByteBuilder& tDate(double millis, bool utc) { return u8(18).f64(millis).u8(utc ? 1 : 0); }

    Bytes bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

inline Bytes intKey(std::uint32_t key) {
    return ByteBuilder().u8(0).u32(key).bytes();
}
inline Bytes textKey(std::string_view key) {
    ByteBuilder b;
    b.u8(1).u8(static_cast<std::uint8_t>(key.size()));
    for (char c : key)
        b.u8(static_cast<std::uint8_t>(c));
    return b.bytes();
}

// A whole frame: length, key, value (empty for a deletion), checksum.
inline Bytes frame(const Bytes& key, const Bytes& value = {}) {
    Bytes body = ByteBuilder()
                     .u32(static_cast<std::uint32_t>(4 + key.size() + value.size() + 4))
                     .raw(key)
                     .raw(value)
                     .bytes();
    const std::uint32_t crc = referenceCrc32(body.data(), body.size());
    return ByteBuilder().raw(body).u32(crc).bytes();
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumaplan-box-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// The system's files, with writes counted and failed on request: the next failing write puts
// `partialBytes` of its bytes into the file first, as a full disk would. It also remembers what each
// file it opened held at its last sync, so that powerCut() can leave the files as a power cut would:
// everything not synced is gone, and the handles of the "dead" program change nothing afterwards.
class FaultyFileSystem final : public BoxFileSystem {
public:
    int writes = 0;
    int syncs = 0;
    int directorySyncs = 0;
    bool failNextWrite = false;
    bool failNextSync = false;
    bool failRename = false;
    std::size_t partialBytes = 0;

    void powerCut() {
        for (const auto& [path, bytes] : m_durable)
            writeFile(path, bytes);
        m_cut = true;
    }

    bool exists(const std::string& path) override { return m_real->exists(path); }
    void createDirectories(const std::string& path) override { m_real->createDirectories(path); }
    void remove(const std::string& path) override {
        m_real->remove(path);
        m_durable.erase(path);
    }
    void rename(const std::string& from, const std::string& to) override {
        if (failRename)
            throw BoxError("rename failed on purpose");
        m_real->rename(from, to);
        m_durable[to] = readFile(to);
        m_durable.erase(from);
    }
    std::unique_ptr<BoxFile> open(const std::string& path, bool create, bool truncate) override {
        // A file that was there before this file system saw it counts as on the disk.
        if (!m_durable.contains(path))
            m_durable[path] = m_real->exists(path) && !truncate ? readFile(path) : Bytes();
        return std::make_unique<File>(*this, path, m_real->open(path, create, truncate));
    }
    std::unique_ptr<BoxFileLock> tryLock(const std::string& path) override { return m_real->tryLock(path); }
    void syncDirectory(const std::string& path) override {
        ++directorySyncs;
        m_real->syncDirectory(path);
    }

private:
    class File final : public BoxFile {
    public:
        File(FaultyFileSystem& fs, std::string path, std::unique_ptr<BoxFile> real)
            : m_fs(fs), m_path(std::move(path)), m_real(std::move(real)), m_cut(fs.m_cut) {}
        std::uint64_t size() override { return m_real->size(); }
        std::size_t readAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) override {
            return m_real->readAt(offset, buffer, size);
        }
        void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
            if (dead())
                return;
            ++m_fs.writes;
            if (m_fs.failNextWrite) {
                m_fs.failNextWrite = false;
                m_real->writeAt(offset, bytes.first(std::min(m_fs.partialBytes, bytes.size())));
                throw BoxError("write failed on purpose");
            }
            m_real->writeAt(offset, bytes);
        }
        void truncate(std::uint64_t size) override {
            if (!dead())
                m_real->truncate(size);
        }
        void sync() override {
            if (dead())
                return;
            ++m_fs.syncs;
            if (m_fs.failNextSync) {
                m_fs.failNextSync = false;
                throw BoxError("sync failed on purpose");
            }
            m_real->sync();
            m_fs.m_durable[m_path] = readFile(m_path);
        }

    private:
        // Opened before the power cut: the program that held it is gone.
        bool dead() const { return m_fs.m_cut && !m_cut; }

        FaultyFileSystem& m_fs;
        std::string m_path;
        std::unique_ptr<BoxFile> m_real;
        bool m_cut;
    };

    std::shared_ptr<BoxFileSystem> m_real = systemBoxFileSystem();
    std::map<std::string, Bytes> m_durable;
    bool m_cut = false;
};

}  // namespace lumaplan::testing_box
