/*
 * Accepts exactly one action (status, on or off) and rejects anything else before
 * StartupServiceImpl is initialised. It prints the state read back from the service, not the state
 * requested. When on or off reads back differently, the command fails and adds the last log line,
 * if any, to the message.
 */
#include "cli/startup_command.h"

#include <string>

#include "cli/cli_output.h"
#include "desktop/startup_service_impl.h"

namespace lumaplan::cli {

int runStartupCommand(const QStringList& arguments) {
    const QString action = arguments.size() == 1 ? arguments.front() : QString();
    if (action != "status" && action != "on" && action != "off") {
        return fail("usage: lumaplan-cli startup status|on|off", kExitUsage);
    }
    StartupServiceImpl::init();
    if (action == "status") {
        printJson({{"enabled", StartupServiceImpl::isStartupEnabled()}});
        return kExitOk;
    }
    const bool wanted = action == "on";
    StartupServiceImpl::setStartupEnabled(wanted);
    const bool enabled = StartupServiceImpl::isStartupEnabled();
    printJson({{"enabled", enabled}});
    // Comparing with the read-back state catches a setting that the environment did not apply.
    if (enabled == wanted)
        return kExitOk;
    std::string message = "Couldn't apply the setting in this PC environment.";
    if (std::string reason = lastLogLine(); !reason.empty())
        message += " (" + reason + ")";
    return fail(message);
}

}  // namespace lumaplan::cli
