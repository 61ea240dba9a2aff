#pragma once

// Helpers of the Windows test programs (built with MinGW, run under wine): a second process of the same
// test program, started in a named role, and named events to step the two processes in turn.
#ifdef _WIN32

#include <windows.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumaplan::testing {

// The roles a test program can be started in: "<program> --child <role> <arguments…>" runs the role
// (with its arguments as UTF-8) and exits with what it returns.
using ChildRole = std::function<int(const std::vector<std::string>& arguments)>;
std::map<std::string, ChildRole>& childRoles();

struct RegisterChildRole {
    RegisterChildRole(const std::string& name, ChildRole role) { childRoles()[name] = std::move(role); }
};

// A process of this program in `role`; waits for it and returns its exit code (-1 when it could not
// be started, -2 when it did not end within a minute).
class ChildProcess {
public:
    ChildProcess(const std::string& role, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_process != nullptr; }
    unsigned long id() const { return m_id; }
    int wait();

private:
    HANDLE m_process = nullptr;
    unsigned long m_id = 0;
};

// A manual-reset event with a name unique to this test run; the other process opens it by name().
class NamedEvent {
public:
    explicit NamedEvent(const std::string& name);  // opens or creates
    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    void set();
    // False when the event was not set within a minute (the other side died).
    bool wait();

private:
    HANDLE m_event = nullptr;
};

// A name for NamedEvent unique to this process.
std::string uniqueEventName(const std::string& what);

std::wstring wideOf(const std::string& utf8);
std::string utf8Of(const std::wstring& wide);

}  // namespace lumaplan::testing

#endif
