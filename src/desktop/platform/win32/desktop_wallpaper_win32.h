#pragma once

// The desktop wallpaper's file, as Windows reports it. Plain Win32, no Qt; decoding the file (by its
// content: the transcoded wallpaper has no extension) is the caller's.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaplan::win32 {

// SPI_GETDESKWALLPAPER's path when it names an existing file; else the transcoded copy Windows keeps
// (%APPDATA%\Microsoft\Windows\Themes\TranscodedWallpaper) when that exists; else none (a solid-colour
// desktop, a deleted file without a copy, a failed call). Paths come back trimmed.
std::optional<std::wstring> currentWallpaperPath();

// The paths that may name the wallpaper, best first, unchecked: SPI_GETDESKWALLPAPER's (trimmed), then
// the transcoded copy when APPDATA is set. Empty when the call fails or gives a blank path.
std::vector<std::wstring> wallpaperCandidates();

// A path that is not blank after trimming and names an existing file (not a folder).
bool isUsableFile(std::wstring_view path);

}  // namespace lumaplan::win32
