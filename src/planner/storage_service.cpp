#include "planner/storage_service.h"

#include "core/time_text.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

StorageService::StorageService(PlannerEnvironment environment) : m_env(environment) {}

StorageService& StorageService::instance() {
    static StorageService service;
    return service;
}

std::optional<std::string> StorageService::_readWithMigration(const std::string& scopedKey,
                                                              const std::string& legacyKey) {
    Preferences& prefs = m_env.prefs();
    if (auto text = prefs.getString(scopedKey))
        return text;
    auto legacy = prefs.getString(legacyKey);
    if (legacy) {
        prefs.setString(scopedKey, *legacy);
        prefs.remove(legacyKey);
    }
    return legacy;
}

std::optional<std::string> StorageService::loadMemo() {
    return _readWithMigration(LocalScope::memoPadKey(), LocalScope::kMemoPad);
}

std::optional<DateTime> StorageService::loadMemoUpdatedAt() {
    const auto text = _readWithMigration(LocalScope::memoPadUpdatedAtKey(), LocalScope::kMemoPadUpdatedAt);
    if (!text)
        return std::nullopt;
    return tryParseTimeText(*text);
}

void StorageService::saveMemo(const std::string& text, const DateTime& updatedAt) {
    Preferences& prefs = m_env.prefs();
    prefs.setString(LocalScope::memoPadKey(), text);
    prefs.remove(LocalScope::kMemoPad);
    prefs.setString(LocalScope::memoPadUpdatedAtKey(), toTimeText(updatedAt));
    prefs.remove(LocalScope::kMemoPadUpdatedAt);
    m_env.notices().notify(ChangeTopic::kStorage);
}

}  // namespace lumaplan
