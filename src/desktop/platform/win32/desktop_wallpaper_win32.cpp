/*
 * Finds the desktop wallpaper's file. wallpaperCandidates gathers the path Windows reports and the
 * transcoded copy under APPDATA. currentWallpaperPath returns the first of these that isUsableFile
 * confirms as an existing file that is not a folder.
 */
#include "desktop_wallpaper_win32.h"

#include <windows.h>

#include <cwctype>

namespace lumaplan::win32 {

namespace {

constexpr UINT kPathUnits = 260;

std::wstring trimmed(std::wstring_view text) {
    auto isSpace = [](wchar_t c) { return std::iswspace(c) != 0; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::wstring(text);
}

std::wstring environmentValue(const wchar_t* name) {
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    // The first call answered the size including the terminator and the second answers the length
    // without it, e.g. a 26-character value gives size 27 and length 26. A length not below the
    // size means the value changed in between, and an empty string comes back.
    std::wstring value(size, L'\0');
    DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}

}  // namespace

bool isUsableFile(std::wstring_view path) {
    std::wstring clean = trimmed(path);
    if (clean.empty())
        return false;
    DWORD attributes = GetFileAttributesW(clean.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::vector<std::wstring> wallpaperCandidates() {
    wchar_t buffer[kPathUnits] = {};
    if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, kPathUnits, buffer, 0))
        return {};
    // Terminates the buffer even when the reported path fills it completely.
    buffer[kPathUnits - 1] = L'\0';
    std::vector<std::wstring> candidates;
    candidates.push_back(trimmed(buffer));
    // A blank reported path gives no candidates at all, not even the transcoded copy.
    if (candidates.front().empty())
        return {};
    std::wstring appData = environmentValue(L"APPDATA");
    if (!appData.empty())
        candidates.push_back(appData + L"\\Microsoft\\Windows\\Themes\\TranscodedWallpaper");
    return candidates;
}

std::optional<std::wstring> currentWallpaperPath() {
    for (const std::wstring& candidate : wallpaperCandidates()) {
        if (isUsableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace lumaplan::win32
