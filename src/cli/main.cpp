// lumaplan-cli: scripting and support access to the planner's local data.
//
//   lumaplan-cli [--verbose] <command> [arguments…]
//
// Every command prints its answer as JSON on standard output; a failure is one line on standard error
// and a non-zero exit status (1: the command failed, 2: the command line was wrong). The folders are
// the planner's own (application name "lumaplan", no organization).
//
// A damaged box file is never passed over in silence: each one found gives a warning line on standard
// error naming the file, the offsets and bytes lost and where the file as it was is kept, and the exit
// status is 3 when whole records were lost. Commands that only read leave damaged files exactly as
// they are (they report what they would lose); commands that write keep the damaged file whole as
// "<file>.corrupted.<ms>" before they repair it.
#include <QCoreApplication>
#include <QStandardPaths>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/cli_output.h"
#include "cli/cloud_commands.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "cli/startup_command.h"
#include "lumaplan/build_info.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"

namespace {

using lumaplan::cli::kExitDataLost;
using lumaplan::cli::kExitOk;
using lumaplan::cli::kExitUsage;

// `cloud status|signin-guest|signout` (the sign-in session) and `cloud watch …` (sync) share a name.
int runCloud(const QStringList& arguments) {
    return lumaplan::cli::isCloudSessionAction(arguments) ? lumaplan::cli::runCloudSessionCommand(arguments)
                                                          : lumaplan::cli::runCloudCommand(arguments);
}

struct Command {
    const char* name;
    const char* synopsis;
    int (*run)(const QStringList& arguments);
};

// One entry per top-level command.
const Command kCommands[] = {
    {"startup", "startup status|on|off   start the planner with the user's session: {\"enabled\": bool}",
     lumaplan::cli::runStartupCommand},
    {"todo", "todo weekly add|list|update|delete …, todo day DATE, todo check DATE ID [--undo]",
     lumaplan::cli::runTodoCommand},
    {"category", "category add NAME --color '#RRGGBB' | list | delete ID", lumaplan::cli::runCategoryCommand},
    {"memo", "memo add DATE TEXT [--end DATE] [--color '#RRGGBB'] | list [--date DATE] | delete ID",
     lumaplan::cli::runMemoCommand},
    {"memopad", "memopad get | set TEXT", lumaplan::cli::runMemoPadCommand},
    {"holiday", "holiday add DATE TITLE [--color '#RRGGBB'] | remove DATE | list [--year YYYY]",
     lumaplan::cli::runHolidayCommand},
    {"recurring",
     "recurring add TITLE (--weekly 1,3 | --monthly 15,1 | --yearly M-D [--lunar]) [--color 0xAARRGGBB] | "
     "list | "
     "delete ID | on DATE",
     lumaplan::cli::runRecurringCommand},
    {"lunar", "lunar DATE              {\"month\": M, \"day\": D, \"leap\": bool}",
     lumaplan::cli::runLunarCommand},
    {"quest", "quest add TITLE --target N | list | done ID [--date DATE] | delete ID",
     lumaplan::cli::runQuestCommand},
    {"reset",
     "reset [--local-only]    wipe the account's data (also in the cloud when linked) or this scope's",
     lumaplan::cli::runAccountResetCommand},
    {"link", "link KEY [--nickname N] link this computer to the account of a link key, then sync",
     lumaplan::cli::runLinkCommand},
    {"sync", "sync                    one full sync of the linked account", lumaplan::cli::runSyncCommand},
    {"unlink", "unlink                  revoke this computer and sign out", lumaplan::cli::runUnlinkCommand},
    {"cloud",
     "cloud status | signin-guest | signout   the sign-in session: {\"uid\", \"isAnonymous\", \"email\", "
     "\"displayName\"}\n"
     "  cloud watch [--seconds N]  stay running: sync on changes and every 2 minutes, obey revocation",
     runCloud},
    {"export", "export FILE             every record of the scope, tombstones included",
     lumaplan::cli::runExportCommand},
    {"import", "import FILE             merge an export in (newer wins, deletions win)",
     lumaplan::cli::runImportCommand},
};

// The commands that only read the planner's data: a damaged box is reported and left as it is.
bool onlyReads(const QString& name, const QStringList& arguments) {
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
    return name == "export" || name == "lunar";
}

// One warning per damaged or unreadable box met while the command ran; the status says whether
// records were lost.
int reportDamage(int status) {
    bool lost = false;
    for (const lumaplan::BoxRecoveryReport& report : lumaplan::BoxStore::instance().takeRecoveryReports()) {
        lumaplan::cli::fail("warning: " + lumaplan::describe(report));
        lost = lost || report.lostData();
    }
    return lost ? kExitDataLost : status;
}

std::string usage() {
    std::string text = "usage: lumaplan-cli [--verbose] [--account UID] <command> [arguments]\n\ncommands:\n";
    for (const Command& command : kCommands)
        text += std::string("  ") + command.synopsis + "\n";
    text += "  help                    this text\n";
    text += "  --version               the program's version\n";
    return text;
}

void useThePlannersFolders() {
    QCoreApplication::setApplicationName("lumaplan");
    QCoreApplication::setOrganizationName("");
    lumaplan::AppFolders::setApplicationSupport(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    lumaplan::AppFolders::setDocuments(
        documents.isEmpty() ? std::nullopt : std::optional(std::filesystem::path(documents.toStdString())));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    useThePlannersFolders();

    QStringList arguments = app.arguments().mid(1);
    const bool verbose = !arguments.isEmpty() && arguments.front() == "--verbose";
    if (verbose)
        arguments.removeFirst();
    lumaplan::cli::captureLog(verbose);
    std::string accountError;
    if (!lumaplan::cli::PlannerSession::takeAccountOption(arguments, accountError))
        return lumaplan::cli::fail(accountError, kExitUsage);

    if (arguments.isEmpty())
        return lumaplan::cli::fail("no command given (try: lumaplan-cli help)", kExitUsage);
    const QString name = arguments.takeFirst();
    if (name == "help" || name == "--help" || name == "-h") {
        std::fputs(usage().c_str(), stdout);
        return kExitOk;
    }
    if (name == "--version") {
        std::fputs("lumaplan-cli " LUMAPLAN_VERSION "\n", stdout);
        return kExitOk;
    }
    if (onlyReads(name, arguments))
        lumaplan::BoxStore::instance().setDamagePolicy(lumaplan::BoxStore::DamagePolicy::LeaveAsIs);
    for (const Command& command : kCommands) {
        if (name == command.name)
            return reportDamage(command.run(arguments));
    }
    return lumaplan::cli::fail("unknown command '" + name.toStdString() + "' (try: lumaplan-cli help)",
                               kExitUsage);
}
