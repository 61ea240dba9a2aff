#pragma once

#include "planner/planner_environment.h"

namespace lumaplan {

// The data kept under the guest scope, looked at and removed when a computer is linked to an
// account. The guest's category box is not part of it. Raises no change notice.
class GuestDataManager {
public:
    explicit GuestDataManager(PlannerEnvironment environment = {});
    static GuestDataManager& instance();

    // Whether a guest box holds an entry or a guest preference key holds a value. Opens the guest
    // boxes that exist (they stay open); a failure to open one reaches the caller.
    bool hasGuestData();
    // Empties, closes and deletes every guest box that exists (a failure skips that box), then removes
    // every guest preference key.
    void clearGuestData();

    static const char* const kGuestBoxes[9];
    static const char* const kGuestPrefKeys[8];

private:
    PlannerEnvironment m_env;
};

}  // namespace lumaplan
