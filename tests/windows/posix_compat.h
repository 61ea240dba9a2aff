#pragma once

// The few POSIX calls the shared test helpers use, for the MinGW build of the tests (force-included
// there only). The tests that need fork() or a zone switch in the running process are left out on
// Windows; the Windows tests start a second process instead.
#ifdef _WIN32

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

inline char* mkdtemp(char* pattern) {
    const std::size_t length = std::strlen(pattern);
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0)
        return nullptr;
    static std::mt19937 random(std::random_device{}() ^ ::GetCurrentProcessId());
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = length - 6; i < length; ++i)
            pattern[i] = letters[random() % (sizeof letters - 1)];
        const int size = ::MultiByteToWideChar(CP_UTF8, 0, pattern, -1, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(size), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, pattern, -1, wide.data(), size);
        if (::CreateDirectoryW(wide.c_str(), nullptr))
            return pattern;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return nullptr;
    }
    return nullptr;
}

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name) != nullptr)
        return 0;
    return ::_putenv_s(name, value);
}

inline int unsetenv(const char* name) {
    return ::_putenv_s(name, "");
}

#endif
