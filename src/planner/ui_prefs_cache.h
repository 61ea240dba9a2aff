#pragma once

#include <optional>
#include <string>

#include "planner/planner_environment.h"
#include "planner/ui_prefs.h"

namespace lumaplan {

// The local copy of the interface preferences: the record's JSON text under "ui_prefs__" + scope,
// where the scope is the id of a signed-in user who is not anonymous, else "local".
class UiPrefsCache {
public:
    explicit UiPrefsCache(PlannerEnvironment environment = {});

    // Nothing when the key is missing, empty or unreadable (not JSON, not a map, a bad textScale, or
    // a value that is not text).
    std::optional<UiPrefs> load(const std::string& scope);
    void save(const std::string& scope, const UiPrefs& prefs);

    static std::string keyFor(const std::string& scope) { return "ui_prefs__" + scope; }

private:
    PlannerEnvironment m_env;
};

}  // namespace lumaplan
