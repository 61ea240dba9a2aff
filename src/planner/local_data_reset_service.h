#pragma once

#include <string>

#include "planner/planner_environment.h"

namespace lumaplan {

// Wipes the current account scope's local data: its boxes and the unscoped legacy boxes (open boxes
// are emptied and stay open, closed ones are deleted from disk), every preference key of the scope
// and the legacy preference keys. Then announces "todos", "todoQuest", "storage", "memos",
// "holidays", "recurring" and "sync", in that order. Never fails its caller: failures are logged and
// the reset goes on.
class LocalDataResetService {
public:
    explicit LocalDataResetService(PlannerEnvironment environment = {});
    static LocalDataResetService& instance();

    void resetCurrentAccountData();

    // "__" and the account scope, taken from a probe name ("" when it has no "__").
    static std::string _currentScopeSuffix();

private:
    void _clearBox(const std::string& name);

    PlannerEnvironment m_env;
};

}  // namespace lumaplan
