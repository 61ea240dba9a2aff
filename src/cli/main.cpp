// lumaplan-cli: scripting and support access to the planner's local data.
//
//   lumaplan-cli [--verbose] [--account UID|guest] <command> [arguments…]
//
// Every command prints its answer as JSON on standard output; a failure is one line on standard error
// and a non-zero exit status (1: the command failed, 2: the command line was wrong). The folders are
// the planner's own (application name "lumaplan", no organization). While the planner runs, it
// carries out the commands on its data itself (cli/cli_commands.h).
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

#include "cli/cli_commands.h"
#include "lumaplan/build_info.h"
#include "storage/app_folders.h"

namespace {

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

    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == "--version") {
        std::fputs("lumaplan-cli " LUMAPLAN_VERSION "\n", stdout);
        return 0;
    }
    return lumaplan::cli::runCli(arguments);
}
