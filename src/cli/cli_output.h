#pragma once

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

}  // namespace lumaplan::cli
