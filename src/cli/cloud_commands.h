#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include "cli/cli_output.h"

namespace lumaplan {
class PcLinkHandlers;
}

namespace lumaplan::cli {

// The cloud commands: the planner's account on this computer, as the planner itself links, syncs,
// unlinks and resets it. They use the cloud configuration of the planner (cloud.json beside the
// preferences file, or LUMAPLAN_PROJECT_ID / LUMAPLAN_API_KEY and the emulator variables) and the
// signed-in session kept from earlier runs. Answers are JSON on standard output.
int runLinkCommand(const QStringList& arguments);
int runSyncCommand(const QStringList& arguments);
int runUnlinkCommand(const QStringList& arguments);
// With a signed-in account (and without --account): the account reset, cloud part unless
// --local-only. Otherwise the local reset of the scope.
int runAccountResetCommand(const QStringList& arguments);
// `cloud watch [--seconds N]`: stays running, syncing on its triggers and signing out when this
// device is revoked; one JSON line per event.
int runCloudCommand(const QStringList& arguments);

// link, unlink, sync and reset inside the running planner: carried out by the planner's own session,
// sync coordinator and PC link handlers (those of its settings window's calls), in the planner's
// scope. The text is collected, never printed.
QCoro::Task<CommandOutput> runCloudCommandInPlanner(QString name, QStringList arguments,
                                                    PcLinkHandlers& linkHandlers);

}  // namespace lumaplan::cli
