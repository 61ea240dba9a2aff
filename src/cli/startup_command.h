#pragma once

#include <QStringList>

namespace lumaplan::cli {

// `lumaplan-cli startup status|on|off`: reads or turns the planner's start with the user's session
// (StartupServiceImpl, with the startup library when it is in the current folder). Prints
// {"enabled": <state read back>}; "on" and "off" fail (status 1) when the state read back differs.
int runStartupCommand(const QStringList& arguments);

}  // namespace lumaplan::cli
