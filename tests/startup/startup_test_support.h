/*
 * Helpers for the startup tests: a fresh temporary folder that is deleted along with its contents
 * when the object goes away, an environment variable set for an object's lifetime and then
 * restored, reading and writing whole files as text, and the running binary's path. Each holder is
 * non-copyable, so one object alone undoes what it set up.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace lumaplan::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumaplan-startup-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable string and
        // not a literal.
        m_path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        // Removal errors go into this error code instead of being thrown, so the destructor never
        // throws.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        // The previous value is saved before it is overwritten, so the destructor can put it back.
        if (const char* old = std::getenv(name))
            m_old = old;
        // Passing an empty optional unsets the variable for the object's lifetime.
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // If the variable was not set before, it is unset again rather than left with the test's
        // value.
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    // The parent folders are created first. This is how blockAutostart can write a file where no
    // config folder existed yet.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string runningExecutable() {
    // This reads the /proc/self/exe link, so it works only where /proc is mounted.
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

}  // namespace lumaplan::test
