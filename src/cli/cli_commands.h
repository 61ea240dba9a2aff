#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace lumaplan::cli {

// lumaplan-cli's commands as a whole: the options before the command, the table of commands, and
// where each one runs.
//
// A command that works on the planner's data runs where the data is open. When the planner of this
// user and data folder runs (its socket answers), the command goes to it and its answer (standard
// output, standard error, exit status) is printed here, so writes land in the planner's open boxes
// and its screens follow. Otherwise this process opens the data itself, holding the planner's data
// lock (PlannerDataLock) for as long as the command runs; another lumaplan-cli waits for it, up to
// LUMAPLAN_CLI_WAIT_SECONDS (30 by default), then says who has the data.
//
// The planner has LUMAPLAN_CLI_ANSWER_SECONDS to answer (a minute by default, five for the cloud
// commands). The request carries an id (the same for every attempt of one run) and that time: a planner
// that could not start the command before the time ran out, or after lumaplan-cli gave up, never starts
// it, and one that gets the same id again answers with its first answer. Without an answer, the message
// says whether the change was certainly not made (the request never reached the planner) or may have
// been (it did).

// Where a command runs while the planner is open.
enum class Placement {
    Here,              // no data of the planner's: lumaplan-cli runs it (help, lunar, startup, cloud status)
    Planner,           // the planner's data: the planner runs it
    PlannerCloud,      // the cloud session and the data (link, sync, unlink, reset): the planner runs it
    NotBesidePlanner,  // its own cloud session or a long run (cloud watch, signin-guest, signout): refused
};

struct CliOptions {
    bool verbose = false;
    std::optional<std::string> account;  // "guest" or a user id
};

// Takes --verbose and --account ID off the front of the arguments, in any order. Throws UsageError.
CliOptions takeGlobalOptions(QStringList& arguments);

Placement placementOf(const QString& name, const QStringList& arguments);

// Runs one command in this process; the planner session opens the data unless this process is the
// planner. Gives the exit status.
int runCommand(const QString& name, const QStringList& arguments);

// The help text.
std::string usage();

// A whole lumaplan-cli run over its arguments (without the program name).
int runCli(QStringList arguments);

}  // namespace lumaplan::cli
