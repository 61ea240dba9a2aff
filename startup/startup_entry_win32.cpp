#include <windows.h>

#include <cwctype>
#include <string>

#include "startup_entry.h"

namespace lumaplan {

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Lumaplan";
constexpr wchar_t kLegacyValueName[] = L"LumaplanBeta";
constexpr wchar_t kToolName[] = L"lumaplan-cli.exe";
constexpr wchar_t kPlannerName[] = L"lumaplan.exe";
// The module path buffer: MAX_PATH units, the terminating zero included.
constexpr DWORD kPathUnits = MAX_PATH;
// The longest quoted path: the path buffer, two quotes (its zero terminates the quoted text too).
constexpr DWORD kQuotedUnits = kPathUnits + 2;
constexpr REGSAM kFallbackAccess = KEY_READ | KEY_WRITE;  // 0x2001F

bool equalsIgnoringCase(const wchar_t* a, const wchar_t* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (std::towlower(*a) != std::towlower(*b))
            return false;
    }
    return *a == *b;
}

// The running executable's full path, or the planner beside it when the running program is the
// command-line tool. Empty when the path does not fit in kPathUnits (GetModuleFileNameW would hand
// back a cut-off path that names some other file) or when there is no planner beside the tool.
std::wstring programPath() {
    wchar_t buffer[kPathUnits];
    DWORD length = GetModuleFileNameW(nullptr, buffer, kPathUnits);
    if (length == 0 || length >= kPathUnits)
        return {};
    std::wstring path(buffer, length);
    std::size_t separator = path.find_last_of(L"\\/");
    std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    if (equalsIgnoringCase(path.c_str() + nameStart, kToolName)) {
        path = path.substr(0, nameStart) + kPlannerName;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return {};
    }
    return path;
}

// Writes the quoted path as REG_SZ with its terminating zero counted in the data size.
LSTATUS writeQuotedPath(HKEY key, const std::wstring& path) {
    std::wstring text = L"\"" + path + L"\"";
    DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
}

std::string describe(const char* step, LSTATUS status) {
    return std::string(step) + " failed with error " + std::to_string(static_cast<long>(status));
}

}  // namespace

std::uint8_t StartupEntry::isEnabled() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    wchar_t buffer[kQuotedUnits];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    LSTATUS status = RegGetValueW(key, nullptr, kValueName, RRF_RT_REG_SZ, &type, buffer, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? 1 : 0;
}

std::int32_t StartupEntry::set(std::uint8_t startup) {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_WRITE, &key);
    if (status != ERROR_SUCCESS)
        return static_cast<std::int32_t>(status);
    if (startup != 0) {
        std::wstring path = programPath();
        if (!path.empty())
            writeQuotedPath(key, path);
    } else {
        RegDeleteValueW(key, kValueName);
    }
    return static_cast<std::int32_t>(RegCloseKey(key));
}

bool StartupEntry::fallbackIsEnabled() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, kFallbackAccess, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, kValueName, nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && size > 0;
}

bool StartupEntry::fallbackSet(bool enabled, std::string* reason) {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, kFallbackAccess, &key);
    if (status != ERROR_SUCCESS) {
        if (reason != nullptr)
            *reason = describe("Opening the Run key", status);
        return false;
    }
    RegDeleteValueW(key, kLegacyValueName);
    bool ok = true;
    if (!enabled) {
        RegDeleteValueW(key, kValueName);
    } else {
        std::wstring path = programPath();
        if (path.empty()) {
            if (reason != nullptr)
                *reason = "The program path is not known or is longer than MAX_PATH";
            ok = false;
        } else {
            status = writeQuotedPath(key, path);
            if (status != ERROR_SUCCESS) {
                if (reason != nullptr)
                    *reason = describe("Writing the value", status);
                ok = false;
            }
        }
    }
    RegCloseKey(key);
    return ok;
}

}  // namespace lumaplan
