// Checks the Windows start-with-system entry through the real registry: startup.dll's two exports, and
// the planner's own fallback (StartupEntry, linked in directly). Built with MinGW and run under wine by
// scripts/test-startup-windows.sh, in a private wine prefix: the cases change HKCU's Run key freely.
//
//   startup_win32_test.exe                the cases below
//   startup_win32_test.exe --long-path    run from a folder whose path exceeds MAX_PATH
//   lumaplan-cli.exe --tool               a copy named like the command-line tool, beside a planner
//
// Prints "PASS <case>" or "FAIL <case>: <what>" per case; exits with the number of failed cases.
// clang-format off
#include <windows.h>
#include <sddl.h>  // needs windows.h first
// clang-format on

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "startup_entry.h"

namespace {

using lumaplan::StartupEntry;

constexpr wchar_t kRunParent[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

using IsStartupEnabledFn = std::uint8_t (*)();
using SetStartupFn = std::int32_t (*)(std::uint8_t);
// The same export seen with a wider argument: the library must look at the low byte only.
using SetStartupWideFn = std::int32_t (*)(std::uint32_t);

IsStartupEnabledFn g_isStartupEnabled = nullptr;
SetStartupFn g_setStartup = nullptr;
SetStartupWideFn g_setStartupWide = nullptr;

std::vector<std::string> g_caseFailures;

void fail(const std::string& what) {
    g_caseFailures.push_back(what);
}

#define CHECK(condition)                                                             \
    do {                                                                             \
        if (!(condition))                                                            \
            fail(std::string("line ") + std::to_string(__LINE__) + ": " #condition); \
    } while (false)

std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

std::wstring modulePath() {
    std::wstring buffer(32768, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    buffer.resize(length);
    return buffer;
}

std::wstring folderOf(const std::wstring& path) {
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// The Run key as the cases want it: present, default security, none of our values.
void resetRunKey() {
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunParent, 0, KEY_ALL_ACCESS, &parent) == ERROR_SUCCESS) {
        RegDeleteKeyW(parent, L"Run");
        RegCloseKey(parent);
    }
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegCloseKey(key);
}

void deleteRunKey() {
    HKEY parent = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, kRunParent, 0, KEY_ALL_ACCESS, &parent);
    RegDeleteKeyW(parent, L"Run");
    RegCloseKey(parent);
}

bool runKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Lets everyone do everything with the Run key except set values: it opens for reading, not for writing.
void makeRunKeyReadOnly() {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(D;;0x2;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1,
                                                         &descriptor, nullptr);
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, WRITE_DAC, &key);
    LSTATUS status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
    if (status != ERROR_SUCCESS)
        fail("setting the Run key's security failed: " + std::to_string(status));
    RegCloseKey(key);
    LocalFree(descriptor);
}

void setRaw(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
    LSTATUS status = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes);
    if (status != ERROR_SUCCESS)
        fail("writing a value for the case failed: " + std::to_string(status));
    RegCloseKey(key);
}

void setText(const wchar_t* name, const std::wstring& text, bool withZero = true) {
    setRaw(name, REG_SZ, text.c_str(),
           static_cast<DWORD>((text.size() + (withZero ? 1 : 0)) * sizeof(wchar_t)));
}

struct Value {
    bool present = false;
    DWORD type = 0;
    DWORD bytes = 0;
    std::wstring text;  // the data up to its first zero
};

Value readValue(const wchar_t* name) {
    Value value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    std::vector<wchar_t> data(4096, L'\0');
    DWORD bytes = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(data.data()), &bytes) ==
        ERROR_SUCCESS) {
        value.present = true;
        value.bytes = bytes;
        value.text = data.data();
    }
    RegCloseKey(key);
    return value;
}

std::wstring quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

// A path of exactly `units` UTF-16 units.
std::wstring pathOfLength(std::size_t units) {
    std::wstring path = L"C:\\Programs\\";
    path += std::wstring(units - path.size() - 4, L'x');
    return path + L".exe";
}

void expectRegistered(const std::wstring& path) {
    Value value = readValue(L"Lumaplan");
    CHECK(value.present);
    CHECK(value.type == REG_SZ);
    if (value.text != quoted(path))
        fail("stored " + narrow(value.text) + ", expected " + narrow(quoted(path)));
    // The terminating zero is part of the data.
    CHECK(value.bytes == (quoted(path).size() + 1) * sizeof(wchar_t));
}

// ---- startup.dll -------------------------------------------------------------------------------

void libraryEnableAndDisable() {
    CHECK(g_setStartup(1) == 0);
    expectRegistered(modulePath());
    CHECK(g_isStartupEnabled() == 1);

    CHECK(g_setStartup(0) == 0);
    CHECK(!readValue(L"Lumaplan").present);
    CHECK(g_isStartupEnabled() == 0);
    // Removing what is not there still closes the key cleanly.
    CHECK(g_setStartup(0) == 0);
}

void libraryLooksAtTheLowByteOnly() {
    struct Row {
        std::uint32_t argument;
        bool registered;
    };
    for (Row row : {Row{0x201, true}, Row{0x100, false}, Row{0xFF, true}, Row{0xFF00, false}}) {
        CHECK(g_setStartupWide(row.argument) == 0);
        if (readValue(L"Lumaplan").present != row.registered) {
            fail("argument " + std::to_string(row.argument) + " left the value " +
                 (row.registered ? "absent" : "present"));
        }
    }
}

void libraryReadsOnlyStringsThatFit() {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        std::uint8_t expected;
    };
    const DWORD number = 1;
    const std::vector<Row> rows = {
        {"no value", [] {}, 0},
        {"quoted path of 259 units", [] { setText(L"Lumaplan", quoted(pathOfLength(259))); }, 1},
        {"quoted path of 260 units", [] { setText(L"Lumaplan", quoted(pathOfLength(260))); }, 0},
        {"quoted path of 259 units, no terminating zero",
         [] { setText(L"Lumaplan", quoted(pathOfLength(259)), false); }, 1},
        {"a DWORD", [&] { setRaw(L"Lumaplan", REG_DWORD, &number, sizeof number); }, 0},
        {"only the legacy value", [] { setText(L"LumaplanBeta", L"\"C:\\old.exe\""); }, 0},
    };
    for (const Row& row : rows) {
        resetRunKey();
        row.arrange();
        std::uint8_t answer = g_isStartupEnabled();
        if (answer != row.expected) {
            fail(std::string(row.name) + ": answered " + std::to_string(answer) + ", expected " +
                 std::to_string(row.expected));
        }
    }
}

void libraryReportsAnUnopenableRunKey() {
    // A read-only Run key: the write access is refused, the read still works.
    setText(L"Lumaplan", L"\"C:\\before.exe\"");
    makeRunKeyReadOnly();
    CHECK(g_setStartup(1) == ERROR_ACCESS_DENIED);
    CHECK(g_setStartup(0) == ERROR_ACCESS_DENIED);
    CHECK(readValue(L"Lumaplan").text == L"\"C:\\before.exe\"");
    CHECK(g_isStartupEnabled() == 1);

    // No Run key at all: the library does not create it.
    deleteRunKey();
    CHECK(g_setStartup(1) == ERROR_FILE_NOT_FOUND);
    CHECK(!runKeyExists());
    CHECK(g_isStartupEnabled() == 0);
}

// ---- the planner's fallback --------------------------------------------------------------------

void fallbackTurnsOnAndRemovesTheLegacyValue() {
    setText(L"LumaplanBeta", L"\"C:\\old\\lumaplan.exe\"");
    std::string reason;
    CHECK(StartupEntry::fallbackSet(true, &reason));
    CHECK(reason.empty());
    expectRegistered(modulePath());
    CHECK(!readValue(L"LumaplanBeta").present);
    CHECK(StartupEntry::fallbackIsEnabled());
}

void fallbackTurnsOff() {
    setText(L"Lumaplan", L"\"C:\\lumaplan.exe\"");
    setText(L"LumaplanBeta", L"\"C:\\old\\lumaplan.exe\"");
    CHECK(StartupEntry::fallbackSet(false));
    CHECK(!readValue(L"Lumaplan").present);
    CHECK(!readValue(L"LumaplanBeta").present);
    CHECK(!StartupEntry::fallbackIsEnabled());
    // Nothing left to delete is still success.
    CHECK(StartupEntry::fallbackSet(false));
}

void fallbackReadsTheValueSize() {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        bool expected;
    };
    const std::vector<Row> rows = {
        {"no value", [] {}, false},
        {"a quoted path", [] { setText(L"Lumaplan", L"\"C:\\lumaplan.exe\""); }, true},
        // No buffer limit here, unlike the library.
        {"quoted path of 400 units", [] { setText(L"Lumaplan", quoted(pathOfLength(400))); }, true},
        {"an empty value without data", [] { setRaw(L"Lumaplan", REG_SZ, L"", 0); }, false},
        {"only the legacy value", [] { setText(L"LumaplanBeta", L"\"C:\\old.exe\""); }, false},
    };
    for (const Row& row : rows) {
        resetRunKey();
        row.arrange();
        if (StartupEntry::fallbackIsEnabled() != row.expected)
            fail(std::string(row.name) + ": wrong answer");
    }
}

void fallbackFailsOnAnUnopenableRunKey() {
    setText(L"Lumaplan", L"\"C:\\before.exe\"");
    setText(L"LumaplanBeta", L"\"C:\\old.exe\"");
    makeRunKeyReadOnly();
    std::string reason;
    CHECK(!StartupEntry::fallbackSet(true, &reason));
    CHECK(reason.find("error 5") != std::string::npos);
    CHECK(!StartupEntry::fallbackSet(false));
    CHECK(readValue(L"Lumaplan").text == L"\"C:\\before.exe\"");
    CHECK(readValue(L"LumaplanBeta").present);
    // The fallback's read asks for write access too, so a read-only key reads as off.
    CHECK(!StartupEntry::fallbackIsEnabled());

    deleteRunKey();
    CHECK(!StartupEntry::fallbackSet(true));
    CHECK(!runKeyExists());
    CHECK(!StartupEntry::fallbackIsEnabled());
}

// ---- runs from special places ------------------------------------------------------------------

// From a folder whose path exceeds MAX_PATH: the module path does not fit the 260-unit buffer, and
// neither the library nor the fallback writes a cut-off path.
void longPathIsNeverWrittenInPart() {
    CHECK(modulePath().size() > 259);
    CHECK(g_setStartup(1) == 0);
    CHECK(!readValue(L"Lumaplan").present);
    CHECK(g_isStartupEnabled() == 0);
    std::string reason;
    CHECK(!StartupEntry::fallbackSet(true, &reason));
    CHECK(!reason.empty());
    CHECK(!readValue(L"Lumaplan").present);
}

// Run as "lumaplan-cli.exe": the entry names the planner beside it, and nothing when it is missing.
void toolRegistersThePlannerBesideIt() {
    std::wstring planner = folderOf(modulePath()) + L"lumaplan.exe";
    CHECK(GetFileAttributesW(planner.c_str()) != INVALID_FILE_ATTRIBUTES);
    CHECK(g_setStartup(1) == 0);
    expectRegistered(planner);
    resetRunKey();
    CHECK(StartupEntry::fallbackSet(true));
    expectRegistered(planner);

    resetRunKey();
    CHECK(DeleteFileW(planner.c_str()));
    CHECK(g_setStartup(1) == 0);
    CHECK(!readValue(L"Lumaplan").present);
    CHECK(!StartupEntry::fallbackSet(true));
    CHECK(!readValue(L"Lumaplan").present);
}

struct Case {
    const char* name;
    void (*run)();
};

int runCases(const std::vector<Case>& cases) {
    int failed = 0;
    for (const Case& c : cases) {
        g_caseFailures.clear();
        resetRunKey();
        c.run();
        if (g_caseFailures.empty()) {
            std::printf("PASS %s\n", c.name);
        } else {
            ++failed;
            for (const std::string& what : g_caseFailures)
                std::printf("FAIL %s: %s\n", c.name, what.c_str());
        }
    }
    resetRunKey();
    std::fflush(stdout);
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    HMODULE library = LoadLibraryW(L"startup.dll");
    if (library != nullptr) {
        g_isStartupEnabled = reinterpret_cast<IsStartupEnabledFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "isStartupEnabled")));
        g_setStartup =
            reinterpret_cast<SetStartupFn>(reinterpret_cast<void*>(GetProcAddress(library, "setStartup")));
        g_setStartupWide = reinterpret_cast<SetStartupWideFn>(reinterpret_cast<void*>(g_setStartup));
    }
    if (g_isStartupEnabled == nullptr || g_setStartup == nullptr) {
        std::printf("FAIL loading startup.dll: error %lu\n", GetLastError());
        return 1;
    }
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--long-path")
        return runCases({{"long module path is never written in part", longPathIsNeverWrittenInPart}});
    if (mode == "--tool")
        return runCases({{"lumaplan-cli registers the planner beside it", toolRegistersThePlannerBesideIt}});
    return runCases({
        {"library: enable writes the quoted module path, disable removes it", libraryEnableAndDisable},
        {"library: setStartup looks at the low byte only", libraryLooksAtTheLowByteOnly},
        {"library: isStartupEnabled reads only REG_SZ values that fit", libraryReadsOnlyStringsThatFit},
        {"library: an unopenable Run key returns its error code", libraryReportsAnUnopenableRunKey},
        {"fallback: turning on writes the quoted path and removes LumaplanBeta",
         fallbackTurnsOnAndRemovesTheLegacyValue},
        {"fallback: turning off removes both values", fallbackTurnsOff},
        {"fallback: the read looks at the value's size", fallbackReadsTheValueSize},
        {"fallback: an unopenable Run key fails and changes nothing", fallbackFailsOnAnUnopenableRunKey},
    });
}
