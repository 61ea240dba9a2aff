// The entry point of the Windows test programs. The local zone is the system's (wine takes it from TZ
// when it starts, and the test script sets Asia/Seoul there); the arguments are read as UTF-16, so a
// child process gets Korean paths whole.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstdio>

#include "windows/windows_test_support.h"

namespace lumaplan::testing {

// A function-local static, so the map exists before any registration into it runs, whatever the
// order of static initialisation; main looks up the role named after --child here.
std::map<std::string, ChildRole>& childRoles() {
    static std::map<std::string, ChildRole> roles;
    return roles;
}

std::wstring wideOf(const std::string& utf8) {
    if (utf8.empty())
        return {};
    // This first call has no output buffer and only measures the UTF-16 length. The second call
    // fills a string of exactly that size.
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string utf8Of(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                          nullptr);
    return utf8;
}

namespace {

std::wstring asArgument(const std::wstring& argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

}  // namespace

ChildProcess::ChildProcess(const std::string& role, const std::vector<std::string>& arguments) {
    // 32768 wide characters is the longest path GetModuleFileNameW can fill; the buffer is then
    // cut to the returned length. The child is this same program, started with --child and the
    // role.
    std::wstring program(32768, L'\0');
    program.resize(::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    std::wstring commandLine = asArgument(program) + L" --child " + asArgument(wideOf(role));
    for (const std::string& argument : arguments)
        commandLine += L" " + asArgument(wideOf(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &info)) {
        ::CloseHandle(info.hThread);
        m_process = info.hProcess;
        m_id = info.dwProcessId;
    }
}

ChildProcess::~ChildProcess() {
    if (m_process)
        wait();
}

int ChildProcess::wait() {
    if (!m_process)
        return -1;
    // Waits up to one minute. A child still running after that is killed with exit code 3 and
    // waited on, and wait() returns -2 instead of that code.
    if (::WaitForSingleObject(m_process, 60'000) != WAIT_OBJECT_0) {
        ::TerminateProcess(m_process, 3);
        ::WaitForSingleObject(m_process, INFINITE);
        return -2;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(m_process, &code);
    ::CloseHandle(m_process);
    // Clearing the handle makes a second wait() return -1 and the destructor skip waiting, so the
    // closed handle is never used again.
    m_process = nullptr;
    return static_cast<int>(code);
}

// Creates a manual-reset event that starts unsignalled. The same name in parent and child opens
// one shared event, so set() on one side releases wait() on the other.
NamedEvent::NamedEvent(const std::string& name)
    : m_event(::CreateEventW(nullptr, TRUE, FALSE, wideOf(name).c_str())) {}

NamedEvent::~NamedEvent() {
    if (m_event)
        ::CloseHandle(m_event);
}

void NamedEvent::set() {
    ::SetEvent(m_event);
}

// False when the event could not be created or is not set within one minute.
bool NamedEvent::wait() {
    return m_event && ::WaitForSingleObject(m_event, 60'000) == WAIT_OBJECT_0;
}

// The process id and a rising counter keep names apart between calls and between test programs
// running at once.
std::string uniqueEventName(const std::string& what) {
    static int counter = 0;
    return "Local\\lumaplan-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(++counter) + "-" + what;
}

}  // namespace lumaplan::testing

int main() {
    int count = 0;
    wchar_t** wideArguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(lumaplan::testing::utf8Of(wideArguments[i]));
    ::LocalFree(wideArguments);

    // A child run is recognised by --child in the first position, with the role name second. The
    // remaining arguments go to the role, and gtest is never initialised in a child. An unknown
    // role exits with 2.
    if (arguments.size() >= 3 && arguments[1] == "--child") {
        const auto role = lumaplan::testing::childRoles().find(arguments[2]);
        if (role == lumaplan::testing::childRoles().end()) {
            std::fprintf(stderr, "no child role %s\n", arguments[2].c_str());
            return 2;
        }
        return role->second(std::vector<std::string>(arguments.begin() + 3, arguments.end()));
    }

    // gtest needs mutable char pointers; these point into arguments, which lives until main
    // returns. The trailing null follows the argv convention and is left out of argc.
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    int argc = static_cast<int>(pointers.size());
    pointers.push_back(nullptr);
    testing::InitGoogleTest(&argc, pointers.data());
    return RUN_ALL_TESTS();
}
