#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "planner/planner_environment.h"
#include "storage/local_scope.h"

namespace lumaplan::cli {

// The planner's local data as the program itself sees it at start: the preferences file repaired, the
// box folder prepared (box files migrated from the Documents folder), damaged JSON preferences
// scrubbed, the weekly to-do adapter registered, the three to-do boxes of the scope opened, and the
// holiday and recurring-event services initialised. Change notices are queued and dropped (nobody
// listens in a command-line run).
//
// The scope is the planner's: the account of the session kept on this computer (a real account's
// own scope; an anonymous account's and nobody's is the guest scope). `--account guest` or
// `--account UID` before the command chooses a scope instead (UID as a signed-in, not anonymous user).
//
// Inside a running planner (useHost) the planner has prepared all of this already; open() then does
// nothing and the scope is the planner's.
class PlannerSession {
public:
    // The explicit scope of `--account`, when one was given ("guest" or a user id).
    static void setAccountOption(std::optional<std::string> account);
    // Runs the start-up preparation once per process.
    static void open();
    // Commands run inside a process that has opened the planner's data itself.
    static void useHost();
    static bool isHosted();
    static const std::optional<std::string>& account();
    // The user the scope belongs to: none for the guest scope.
    static std::optional<AccountInfo> currentUser();
    // What every command works with: the process's box store, preferences, notice board and clock.
    static PlannerEnvironment environment() { return {}; }
};

// Argument helpers shared by the planner commands. They throw UsageError for bad input.
struct UsageError {
    std::string message;
};

// "YYYY-MM-DD" as local midnight; a day that does not exist is refused.
DateTime parseDateArgument(const QString& text);
// "HH:MM" (00:00 … 23:59).
std::pair<int, int> parseTimeArgument(const QString& text);
// "1,3,5" with every number in [low, high].
std::vector<int> parseNumberList(const QString& text, int low, int high, const char* what);
// "#RRGGBB".
std::string parseColorArgument(const QString& text);

// Pulls "--name VALUE" out of the arguments (the last one wins); nothing when absent.
std::optional<QString> takeOption(QStringList& arguments, const QString& name);
// Pulls "--name" out of the arguments.
bool takeFlag(QStringList& arguments, const QString& name);
// Fails unless exactly `count` positional arguments remain (after the options were taken).
void expectPositional(const QStringList& arguments, int count, const char* synopsis);

// Runs a command body: UsageError → status 2, any other exception → status 1, one line on stderr.
int guarded(const std::function<int()>& body);
// An error as one English sentence for the user: the messages of the libraries underneath (the
// preferences' types, the file system, streams, JSON) are put in the planner's own words.
std::string describeError(const std::exception& error);

}  // namespace lumaplan::cli
