/*
 * Returns the one device id kept in preferences, making and storing a new one when none usable is
 * there.
 */
#include "state/device_identity_service.h"

#include <QUuid>

#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

DeviceIdentityService::DeviceIdentityService(PlannerEnvironment environment) : m_env(environment) {}

DeviceIdentityService& DeviceIdentityService::instance() {
    static DeviceIdentityService service;
    return service;
}

std::string DeviceIdentityService::getDeviceId() {
    Preferences& prefs = m_env.prefs();
    std::optional<std::string> stored;
    try {
        // A value stored with another type throws PreferenceTypeError and is treated as missing,
        // so it is overwritten below.
        stored = prefs.getString(LocalScope::kPcDeviceId);
    } catch (const PreferenceTypeError&) {
        // A value of another type is no id: replaced below.
    }
    if (stored && !stored->empty())
        return *stored;
    // Qt's random UUID, without braces and lower-cased.
    const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
    prefs.setString(LocalScope::kPcDeviceId, id);
    return id;
}

}  // namespace lumaplan
