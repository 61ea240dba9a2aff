#pragma once

#include <QStringList>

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

}  // namespace lumaplan::cli
