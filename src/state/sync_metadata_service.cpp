/*
 * Keeps the time of the last sync in preferences as UTC time text under a key LocalScope supplies;
 * reading parses it back with tryParseTimeText, and clearing also removes the older
 * LocalScope::kLastSyncAt key.
 */
#include "state/sync_metadata_service.h"

#include "core/time_text.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

SyncMetadataService::SyncMetadataService(PlannerEnvironment environment) : m_env(environment) {}

SyncMetadataService& SyncMetadataService::instance() {
    static SyncMetadataService service;
    return service;
}

void SyncMetadataService::setLastSyncAt(const DateTime& time) {
    // Converted to UTC first, so the stored text does not depend on the device's offset.
    m_env.prefs().setString(LocalScope::lastSyncAtKey(), toTimeText(time.toUtc()));
}

std::optional<DateTime> SyncMetadataService::lastSyncAt() {
    const auto text = m_env.prefs().getString(LocalScope::lastSyncAtKey());
    if (!text)
        return std::nullopt;
    return tryParseTimeText(*text);
}

void SyncMetadataService::clearLastSyncAt() {
    m_env.prefs().remove(LocalScope::lastSyncAtKey());
    m_env.prefs().remove(LocalScope::kLastSyncAt);
}

}  // namespace lumaplan
