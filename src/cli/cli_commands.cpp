/*
 * Drives one lumaplan-cli run. runCli strips the global options, records the account choice, and
 * sends each command by placementOf either to runHere or to runBesidePlanner. runHere runs the
 * command in this process and reports damaged files. runBesidePlanner alternates between asking
 * the running planner over its socket and trying the planner data lock without waiting. It stops
 * when one succeeds, when a holder that never stops is seen, or when the wait bound runs out. The
 * kCommands table drives dispatch, the Planner placement and the help text, and onlyReads sets
 * both the damage policy and the wording of an unanswered call.
 */
#include "cli/cli_commands.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <variant>

#include "cli/cli_call_handler.h"
#include "cli/cli_output.h"
#include "cli/cloud_commands.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "cli/share_commands.h"
#include "cli/startup_command.h"
#include "cloud/await_task.h"
#include "cloud/calendar_share_service.h"
#include "core/lumaplan_error.h"
#include "state/planner_data_lock.h"
#include "state/window_call_address.h"
#include "state/window_call_client.h"
#include "state/window_call_server.h"
#include "storage/box/box_store.h"
#include "storage/preferences.h"

namespace lumaplan::cli {

namespace {

// `cloud status|signin-guest|signout` (the sign-in session) and `cloud watch …` (sync) share a name.
int runCloud(const QStringList& arguments) {
    // Session actions go to runCloudSessionCommand; everything else, watch or any unknown word,
    // goes to runCloudCommand, which rejects what is not watch.
    return isCloudSessionAction(arguments) ? runCloudSessionCommand(arguments) : runCloudCommand(arguments);
}

// One row of kCommands: the name matched exactly against the command word, the synopsis line usage
// prints, and the function that parses the remaining arguments and returns the exit status.
struct Command {
    const char* name;
    const char* synopsis;
    int (*run)(const QStringList& arguments);
};

// One entry per top-level command.
const Command kCommands[] = {
    {"startup", "startup status|on|off   start the planner with the user's session: {\"enabled\": bool}",
     runStartupCommand},
    {"todo", "todo weekly add|list|update|delete …, todo day DATE, todo check DATE ID [--undo]",
     runTodoCommand},
    {"category", "category add NAME --color '#RRGGBB' | list | delete ID", runCategoryCommand},
    {"memo", "memo add DATE TEXT [--end DATE] [--color '#RRGGBB'] | list [--date DATE] | delete ID",
     runMemoCommand},
    {"memopad", "memopad get | set TEXT", runMemoPadCommand},
    {"holiday", "holiday add DATE TITLE [--color '#RRGGBB'] | remove DATE | list [--year YYYY]",
     runHolidayCommand},
    {"recurring",
     "recurring add TITLE (--weekly 1,3 | --monthly 15,1 | --yearly M-D [--lunar]) [--color 0xAARRGGBB] | "
     "list | delete ID | on DATE",
     runRecurringCommand},
    {"lunar", "lunar DATE              {\"month\": M, \"day\": D, \"leap\": bool}", runLunarCommand},
    {"quest", "quest add TITLE --target N | list | done ID [--date DATE (today or earlier)] | delete ID",
     runQuestCommand},
    {"reset",
     "reset [--local-only]    wipe the scope's data; for the account signed in here also in the cloud "
     "(unless --local-only)",
     runAccountResetCommand},
    {"link", "link KEY [--nickname N] link this computer to the account of a link key, then sync",
     runLinkCommand},
    {"sync", "sync                    one full sync of the linked account", runSyncCommand},
    {"unlink", "unlink                  revoke this computer and sign out", runUnlinkCommand},
    {"cloud",
     "cloud status|signin-guest|signout|watch\n"
     "    cloud status | signin-guest | signout   the sign-in session: {\"uid\", \"isAnonymous\", \"email\", "
     "\"displayName\"}\n"
     "    cloud watch [--seconds N]  stay running: sync on changes and every 2 minutes, obey revocation",
     runCloud},
    {"share",
     "share code | rotate | redeem CODE | requests | accept UID | reject UID | cancel UID | following |\n"
     "      unfollow UID | show OWNER_UID [--month YYYY-MM]   calendar sharing of the signed-in account",
     runShareCommand},
    {"export", "export FILE             every record of the scope, tombstones included", runExportCommand},
    {"import", "import FILE             merge an export in (newer wins, deletions win)", runImportCommand},
};

// The commands that only read the planner's data: a damaged box is reported and left as it is.
bool onlyReads(const QString& name, const QStringList& arguments) {
    // QStringList::value gives an empty string past the end, so a bare command with no subcommand,
    // such as "memo" alone, counts as writing.
    const QString first = arguments.value(0);
    if (name == "todo")
        return (first == "weekly" && arguments.value(1) == "list") || first == "day";
    if (name == "category" || name == "memo" || name == "holiday" || name == "quest")
        return first == "list";
    if (name == "memopad")
        return first == "get";
    if (name == "recurring")
        return first == "list" || first == "on";
    if (name == "cloud" || name == "startup")
        return first == "status";
    // export and lunar read whatever their arguments; any name not listed above, unknown ones
    // included, counts as writing.
    return name == "export" || name == "lunar";
}

// One warning per damaged or unreadable box met while the command ran; the status says whether
// records were lost. A damaged preferences file gets a warning too (it holds settings, no records).
int reportDamage(int status) {
    // Reports are taken, so each is printed once per run; preferences warnings never change the
    // status, and only box reports that lost records do.
    for (const PreferencesRecoveryReport& report : Preferences::takeRecoveryReports()) {
        if (report.backup.empty()) {
            fail("warning: the preferences file " + report.file +
                 " is damaged and was read as empty (default settings); it is left as it is, and the "
                 "next command that changes data keeps a copy of it and repairs it");
        } else {
            fail("warning: the preferences file " + report.file +
                 " was damaged and could not be read; it now holds default settings, and the file as it "
                 "was is kept at " +
                 report.backup);
        }
    }
    bool lost = false;
    for (const BoxRecoveryReport& report : BoxStore::instance().takeRecoveryReports()) {
        fail("warning: " + describe(report));
        lost = lost || report.lostData();
    }
    // kExitDataLost overrides the command's own status, even a success; for example, a list that
    // printed fine but met a box that lost records exits 3.
    return lost ? kExitDataLost : status;
}

std::chrono::milliseconds waitBound() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("LUMAPLAN_CLI_WAIT_SECONDS", &ok);
    // A missing, non-numeric or negative value falls back to 30 s; 0 is kept and gives one try of
    // the planner and the lock with no waiting.
    return std::chrono::seconds(ok && seconds >= 0 ? seconds : 30);
}

// How long the running planner has to answer a command: LUMAPLAN_CLI_ANSWER_SECONDS, else a minute (five
// for the commands that go to the cloud).
std::chrono::milliseconds answerBound(Placement placement) {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("LUMAPLAN_CLI_ANSWER_SECONDS", &ok);
    // Unlike the wait bound, 0 is not accepted here and falls back to the default, so the planner
    // always gets some time.
    if (ok && seconds > 0)
        return std::chrono::seconds(seconds);
    return placement == Placement::PlannerCloud ? std::chrono::minutes(5) : std::chrono::minutes(1);
}

// FILE arguments name files of this process's folder; the planner has a folder of its own.
QStringList withAbsolutePaths(const QString& name, const QStringList& arguments) {
    // Only export and import take a FILE. Their arguments are made absolute against this process's
    // working folder before they travel, so "out.json" run in /home/u becomes /home/u/out.json.
    // Options and empty strings pass unchanged.
    if (name != "export" && name != "import")
        return arguments;
    QStringList out;
    for (const QString& argument : arguments)
        out << (argument.startsWith("--") || argument.isEmpty() ? argument
                                                                : QFileInfo(argument).absoluteFilePath());
    return out;
}

// The four outcomes of asking the planner: none listening, one not ready yet, an answer to print,
// or a refusal or lost call that ends the run with a message.
struct NotRunning {};
struct Starting {};
struct Answered {
    CommandOutput output;
};
struct Failed {
    std::string message;
};
using PlannerReply = std::variant<NotRunning, Starting, Answered, Failed>;

// What a call to the planner that got no answer means for the data: whether the change was certainly
// not made or may have been. A command that only reads changed nothing either way.
std::string unanswered(const WindowCallError& error, bool reads) {
    // There are three wordings. A reading command changed nothing. A call the error says cannot
    // have run changed nothing. Otherwise the change may have landed, and the user must check
    // before retrying.
    const std::string said = std::string("Lumaplan is running but did not answer: ") + error.what();
    if (reads)
        return said + " (the command only reads: nothing was changed)";
    if (!error.mayHaveRun())
        return said + "; the command was not carried out (nothing was changed)";
    return said +
           "; the command may have been carried out (if Lumaplan had started it before the time ran out): "
           "check before running it again";
}

// Hands the command to the planner serving `path`, if one does. `requestId` stays the same for every
// attempt of one command, so a planner that got it before carries it out once.
PlannerReply askPlanner(const QString& path, const QJsonObject& request, std::chrono::milliseconds timeout,
                        const QString& requestId, bool reads) {
    std::optional<QJsonObject> answer;
    try {
        // awaitTask runs the call to its end here, so this function returns only with an answer,
        // an exception or an empty result.
        answer = awaitTask(WindowCallClient(path).call(QString::fromLatin1(CliCallHandler::kMethod), request,
                                                       timeout, requestId));
    } catch (const WindowCallError& e) {
        // No planner serves the path, so the caller falls back to trying the data lock.
        if (e.notRunning())
            return NotRunning{};
        return Failed{unanswered(e, reads)};
    }
    // A call that yields no object is reported as a planner that does not take this method.
    if (!answer)
        return Failed{"the running Lumaplan does not take lumaplan-cli commands; close it and try again"};
    // A false ok is matched against the server's fixed messages. Not ready means ask again with
    // the same id, and expired means the command never started. Answer-not-kept means an earlier
    // attempt ran it but its output was too long to keep.
    if (!answer->value("ok").toBool()) {
        const QString message = answer->value("message").toString();
        if (message == QLatin1String(WindowCallServer::kNotReadyMessage))
            return Starting{};
        if (message == QLatin1String(WindowCallServer::kExpiredMessage))
            return Failed{
                "Lumaplan was too busy to start the command in time; the command was not carried "
                "out (nothing was changed)"};
        if (message == QLatin1String(WindowCallServer::kAnswerNotKeptMessage))
            return Failed{
                "the command was carried out when it was first sent; its output was too long to "
                "keep"};
        return Failed{"the running Lumaplan refused the command: " + message.toStdString()};
    }
    // A missing status reads as kExitFailure, so an answer without one never exits as a success.
    return Answered{CommandOutput{answer->value("status").toInt(kExitFailure),
                                  answer->value("stdout").toString().toStdString(),
                                  answer->value("stderr").toString().toStdString()}};
}

// Standard output is flushed before standard error is written, so when both go to one terminal the
// JSON appears first.
int printAnswer(const CommandOutput& output) {
    std::fwrite(output.out.data(), 1, output.out.size(), stdout);
    std::fflush(stdout);
    std::fwrite(output.err.data(), 1, output.err.size(), stderr);
    std::fflush(stderr);
    return output.status;
}

int runHere(const QString& name, const QStringList& arguments) {
    // Reading commands set LeaveAsIs before any data is opened, so a damaged box or preferences
    // file is only reported; writing commands keep the default policy.
    if (onlyReads(name, arguments)) {
        BoxStore::instance().setDamagePolicy(BoxStore::DamagePolicy::LeaveAsIs);
        Preferences::instance().setDamagePolicy(Preferences::DamagePolicy::LeaveAsIs);
    }
    // reportDamage runs after the command, so it sees the reports of every box the command opened.
    return reportDamage(runCommand(name, arguments));
}

// The command goes to the running planner; without one this process opens the data, once no other
// process has it (waiting a bounded time).
int runBesidePlanner(const QString& name, const QStringList& arguments, const CliOptions& options) {
    const Placement placement = placementOf(name, arguments);
    const QStringList forwarded = withAbsolutePaths(name, arguments);
    // Without --account the member is JSON null, which readCall treats as absent.
    const QJsonObject request{
        {"command", name},
        {"arguments", QJsonArray::fromStringList(forwarded)},
        {"account", options.account ? QJsonValue(QString::fromStdString(*options.account)) : QJsonValue()}};
    const auto timeout = answerBound(placement);
    // One id for every attempt below: a planner that was still starting, asked again, runs it once.
    const QString requestId = WindowCallClient::newRequestId();
    const bool reads = onlyReads(name, arguments);
    const std::optional<QString> path = WindowCallAddress::of(WindowCallAddress::kPlanner);

    // For cloud watch the lock is marked as held until stopped, which makes other runs that find
    // it give up at once instead of waiting out the bound.
    const bool watch = name == "cloud" && arguments.value(0) == "watch";
    QString what = "lumaplan-cli " + name;
    if (name == "cloud" && !arguments.isEmpty())
        what += " " + arguments.front();
    // Created once, outside the loop, and acquired only inside it; `what` is how this run is
    // described to another process that finds the data held.
    PlannerDataLock lock(what, watch);
    const std::chrono::milliseconds bound = waitBound();
    const QDeadlineTimer deadline(bound);
    while (true) {
        // Without a planner address no planner is asked and only the lock is tried.
        if (path) {
            // NotRunning and Starting fall through to the lock attempt; if the lock is not free,
            // the loop asks the planner again after the pause with the same request id.
            const PlannerReply reply = askPlanner(*path, request, timeout, requestId, reads);
            if (const auto* answered = std::get_if<Answered>(&reply))
                return printAnswer(answered->output);
            if (const auto* failed = std::get_if<Failed>(&reply))
                return fail(failed->message);
        }
        try {
            // A zero wait makes this a single try, so the loop alternates between planner and lock
            // every 100 ms.
            if (lock.acquire(std::chrono::milliseconds(0)))
                return runHere(name, arguments);
        } catch (const LumaplanError& error) {
            return fail(std::string("cannot lock the planner's data: ") + error.what());
        }
        const std::optional<PlannerDataLock::Holder> holder = PlannerDataLock::holder();
        // A holder that runs until stopped would outlast any bound, so the run fails at once with
        // the holder's description.
        if (holder && holder->untilStopped) {
            return fail(PlannerDataLock::describe(*holder).toStdString() +
                        " holds the planner's data until it is stopped; stop it and try again");
        }
        // The deadline is checked only after both attempts, so even a bound of 0 gets one try of
        // each.
        if (deadline.hasExpired()) {
            const QString who =
                holder ? PlannerDataLock::describe(*holder) : QStringLiteral("another program");
            // The wait in the message is the bound in whole seconds, rounded down.
            return fail("the planner's data is in use by " + who.toStdString() + "; gave up after " +
                        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bound).count()) +
                        " s (LUMAPLAN_CLI_WAIT_SECONDS)");
        }
        QThread::msleep(100);
    }
}

}  // namespace

CliOptions takeGlobalOptions(QStringList& arguments) {
    CliOptions options;
    while (!arguments.isEmpty()) {
        const QString& first = arguments.front();
        if (first == "--verbose") {
            options.verbose = true;
            arguments.removeFirst();
        } else if (first == "--account") {
            arguments.removeFirst();
            // The value is checked before it is taken, so "--account --verbose" is refused rather
            // than read as an id.
            if (arguments.isEmpty() || arguments.front().trimmed().isEmpty() ||
                arguments.front().startsWith("--"))
                throw UsageError{"--account needs a user id (or guest)"};
            const QString account = arguments.takeFirst();
            // An id names box files: only what an account id is made of, never a path or a space.
            if (account != QLatin1String("guest") && !CalendarShareService::isPlainUid(account.toStdString()))
                throw UsageError{"--account needs a user id (or guest), not '" + account.toStdString() + "'"};
            options.account = account.toStdString();
        } else {
            break;
        }
    }
    return options;
}

Placement placementOf(const QString& name, const QStringList& arguments) {
    // Order matters: cloud and the PlannerCloud names are decided before the table loop, which
    // would otherwise place every one of them as Planner.
    if (name == "lunar" || name == "startup" || name == "help")
        return Placement::Here;
    if (name == "cloud")
        return arguments.value(0) == "status" ? Placement::Here : Placement::NotBesidePlanner;
    if (name == "link" || name == "sync" || name == "unlink" || name == "reset" || name == "share")
        return Placement::PlannerCloud;
    for (const Command& command : kCommands) {
        if (name == command.name)
            return Placement::Planner;
    }
    return Placement::Here;  // an unknown command is refused here
}

// A linear search through kCommands; an unknown name prints a usage error with kExitUsage and runs
// nothing.
int runCommand(const QString& name, const QStringList& arguments) {
    for (const Command& command : kCommands) {
        if (name == command.name)
            return command.run(arguments);
    }
    return fail("unknown command '" + name.toStdString() + "' (try: lumaplan-cli help)", kExitUsage);
}

std::string usage() {
    std::string text =
        "usage: lumaplan-cli [--verbose] [--account UID|guest] <command> [arguments]\n\n"
        "The data commands work on the scope of the account signed in on this computer (the guest's when "
        "nobody or an anonymous guest is);\n--account chooses another. While Lumaplan runs, it carries the "
        "commands out itself.\n\ncommands:\n";
    // Commands are listed in table order, then help and --version, which are not table rows.
    for (const Command& command : kCommands)
        text += std::string("  ") + command.synopsis + "\n";
    text += "  help                    this text\n";
    text += "  --version               the program's version\n";
    return text;
}

int runCli(QStringList arguments) {
    CliOptions options;
    try {
        options = takeGlobalOptions(arguments);
    } catch (const UsageError& e) {
        return fail(e.message, kExitUsage);
    }
    // Log capture starts before any command, so lastLogLine has the lines a failure message such
    // as a failed sync's may need.
    captureLog(options.verbose);
    // The account choice is recorded before dispatch, even for commands that never use it.
    PlannerSession::setAccountOption(options.account);
    if (arguments.isEmpty())
        return fail("no command given (try: lumaplan-cli help)", kExitUsage);
    const QString name = arguments.takeFirst();
    if (name == "help" || name == "--help" || name == "-h") {
        std::fputs(usage().c_str(), stdout);
        return kExitOk;
    }
    // A leading "--" word that is not a known global option is reported as an unknown option
    // rather than an unknown command.
    if (name.startsWith("--"))
        return fail("unknown option " + name.toStdString() + " (try: lumaplan-cli help)", kExitUsage);
    // Here commands never touch the planner or the lock. Everything else goes beside the planner,
    // NotBesidePlanner ones included: a running planner answers those with a refusal, and without
    // one they run here.
    if (placementOf(name, arguments) == Placement::Here)
        return runHere(name, arguments);
    return runBesidePlanner(name, arguments, options);
}

}  // namespace lumaplan::cli
