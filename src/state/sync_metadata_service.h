#pragma once

#include <optional>

#include "core/date_time.h"
#include "planner/planner_environment.h"

namespace lumaplan {

// The time of the last successful full sync of the signed-in account, as ISO-8601 UTC text under the
// scoped key "lastSyncAt". Preference failures reach the caller.
class SyncMetadataService {
public:
    explicit SyncMetadataService(PlannerEnvironment environment = {});
    static SyncMetadataService& instance();

    void setLastSyncAt(const DateTime& time);
    // Nothing when absent or not a time text.
    std::optional<DateTime> lastSyncAt();
    // Removes the scoped key and the unscoped key of older versions.
    void clearLastSyncAt();

private:
    PlannerEnvironment m_env;
};

}  // namespace lumaplan
