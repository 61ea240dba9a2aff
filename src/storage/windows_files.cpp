/*
 * Converts text between UTF-8 and UTF-16 for the wide Win32 calls, turns paths into the absolute
 * "\\?\" form, words GetLastError codes, and owns Win32 handles. Both longPath overloads end in
 * extended: a text path goes through wide first, while a filesystem path hands over its native
 * wide form. Handle closes what it holds when it is destroyed or move-assigned, and release gives
 * ownership away.
 */
#ifdef _WIN32

#include "storage/windows_files.h"

#include <windows.h>

#include "core/lumaplan_error.h"

namespace lumaplan::windows {

std::wstring wide(const std::string& text) {
    if (text.empty())
        return {};
    // A first call with no buffer returns the UTF-16 length. With MB_ERR_INVALID_CHARS, malformed
    // UTF-8 makes that length 0, so the throw covers invalid text as well as a failed call.
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0)
        throw LumaplanError("Not a UTF-8 path: " + text);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                          result.data(), size);
    return result;
}

std::string utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                              nullptr, nullptr);
    }
    return result;
}

namespace {

std::wstring extended(std::wstring path) {
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    // An empty path, or one already in the "\\?\" form, is returned as it is. The slashes are
    // swapped first because that form does not convert forward slashes.
    if (path.empty() || path.rfind(LR"(\\?\)", 0) == 0)
        return path;
    // GetFullPathNameW takes paths up to 32,767 characters, resolves a relative path against the
    // current folder and folds "." and ".." (which the "\\?\" form passes on unread).
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    size = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // The second call returns the length without the terminator. A result that is not below the
    // buffer size means the full path grew after the first call and did not fit, so the input is
    // returned unchanged.
    if (size == 0 || size >= full.size())
        return path;
    full.resize(size);
    if (full.rfind(LR"(\\.\)", 0) == 0)
        return full;  // a device
    // A UNC path such as "\\server\share\a" becomes "\\?\UNC\server\share\a".
    if (full.rfind(LR"(\\)", 0) == 0)
        return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

}  // namespace

std::wstring longPath(const std::string& path) {
    return extended(wide(path));
}

std::wstring longPath(const std::filesystem::path& path) {
    return extended(path.native());
}

std::string errorText(unsigned long error) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        ::LocalFree(buffer);
    // Line breaks, spaces and periods are trimmed from the end of the system message, so
    // "Text.\r\n" for code 5 gives "Text (5)".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    if (message.empty())
        return "system error " + std::to_string(error);
    return utf8(message) + " (" + std::to_string(error) + ")";
}

Handle::~Handle() {
    if (valid())
        ::CloseHandle(m_handle);
}

Handle& Handle::operator=(Handle&& other) noexcept {
    if (this != &other) {
        if (valid())
            ::CloseHandle(m_handle);
        m_handle = other.release();
    }
    return *this;
}

bool Handle::valid() const {
    // Win32 calls report failure with either INVALID_HANDLE_VALUE or null, so both count as
    // holding nothing.
    return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr;
}

void* Handle::release() {
    void* handle = m_handle;
    m_handle = INVALID_HANDLE_VALUE;
    return handle;
}

}  // namespace lumaplan::windows

#endif
