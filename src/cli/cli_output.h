#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace lumaplan::cli {

// Exit statuses of lumaplan-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;   // the command ran and did not get what was asked
inline constexpr int kExitUsage = 2;     // the command line was wrong
inline constexpr int kExitDataLost = 3;  // a damaged file cost records (a warning on stderr says which)

// A command's answer: one JSON text on standard output.
void printJson(const nlohmann::ordered_json& value);

// One line "lumaplan-cli: <message>" on standard error; returns `status` for `return fail(...)`.
int fail(std::string_view message, int status = kExitFailure);

// Collects the planner's debug log lines instead of printing them; with `echo` they also go to
// standard error as they come (--verbose).
void captureLog(bool echo);
// The most recent debug log line, empty when there was none.
std::string lastLogLine();

// While one lives, what the commands print goes into it instead of the process's standard output
// and error: how a running planner carries out a command for lumaplan-cli and hands the text back.
// One at a time, on the thread that runs the commands.
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    const std::string& out() const { return m_out; }
    const std::string& err() const { return m_err; }

private:
    friend void writeOut(std::string_view);
    friend void writeErr(std::string_view);
    std::string m_out;
    std::string m_err;
    OutputCapture* m_previous;
};

// What one command gave: its status and the text it printed.
struct CommandOutput {
    int status = kExitOk;
    std::string out;
    std::string err;

    CommandOutput& operator+=(const CommandOutput& later);
};

// Runs `body` under an OutputCapture. `body` must not wait on the event loop (another command could
// print meanwhile).
CommandOutput captured(const std::function<int()>& body);

}  // namespace lumaplan::cli
