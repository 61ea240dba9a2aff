#pragma once

#include <qcoro/qcorotask.h>

#include <QStringList>

#include "cli/cli_output.h"

namespace lumaplan::cli {

// `share code | rotate | redeem CODE | requests | accept UID | reject UID | cancel UID | following |
// unfollow UID | show OWNER_UID [--month YYYY-MM]`: calendar sharing of the signed-in account, JSON on
// standard output. Codes and uids are checked before anything is sent.
//
// runShareCommand runs in lumaplan-cli with the session kept on this computer; runShareCommandAsync
// is the command itself over the process's cloud services (the running planner awaits it with its
// own session). The text is collected, never printed, by the latter.
int runShareCommand(const QStringList& arguments);
QCoro::Task<CommandOutput> runShareCommandAsync(QStringList arguments);

}  // namespace lumaplan::cli
