#pragma once

#include <string>

#include "planner/planner_environment.h"

namespace lumaplan {

// This installation's device id: a random UUID (version 4, lower-case with hyphens), made once and
// kept in the unscoped preference "pc_device_id", so it survives sign-out and account changes.
class DeviceIdentityService {
public:
    explicit DeviceIdentityService(PlannerEnvironment environment = {});
    static DeviceIdentityService& instance();

    // The stored id when present and not empty; otherwise a new one, stored first.
    std::string getDeviceId();

private:
    PlannerEnvironment m_env;
};

}  // namespace lumaplan
