/*
 * Gives each test its own folder under the system temporary folder, made by mkdtemp and removed
 * with its contents when the object is destroyed. Two helpers write and read whole files as raw
 * bytes.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lumaplan::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumaplan-test-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the buffer in place. Without a folder no test can run, so
        // a failure aborts.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Errors are swallowed so the destructor never throws.
        std::filesystem::remove_all(m_path, ec);
    }
    // No copies, so two objects never remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    // Creates missing parent folders first, so a test can write to a deep path directly.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

}  // namespace lumaplan::testing
