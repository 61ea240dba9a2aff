#pragma once

// Helpers for the Win32 file calls of the storage layer. Paths in the planner are UTF-8 text
// (std::string) or std::filesystem::path; the wide Win32 calls take UTF-16.
#ifdef _WIN32

#include <filesystem>
#include <string>

namespace lumaplan::windows {

// UTF-8 to UTF-16 and back; invalid UTF-8 throws LumaplanError naming the text.
std::wstring wide(const std::string& utf8);
std::string utf8(const std::wstring& wide);

// The path as the wide Win32 calls take it: absolute, with backslashes and the "\\?\" prefix, so that
// a path longer than MAX_PATH (260) reaches the file system whole instead of being cut or refused.
// A UTF-8 text path is converted first.
std::wstring longPath(const std::string& path);
std::wstring longPath(const std::filesystem::path& path);

// The system's message for a GetLastError() code, in UTF-8, without the trailing line break.
std::string errorText(unsigned long error);

// An open Win32 handle, closed when the object goes.
class Handle {
public:
    Handle() = default;
    explicit Handle(void* handle) : m_handle(handle) {}
    ~Handle();
    Handle(Handle&& other) noexcept : m_handle(other.release()) {}
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const;
    void* get() const { return m_handle; }
    void* release();

private:
    void* m_handle = reinterpret_cast<void*>(static_cast<long long>(-1));
};

}  // namespace lumaplan::windows

#endif
