/*
 * Keeps one UiPrefs record per scope as JSON text in the preferences store and reads it back
 * through UiPrefs::fromJson.
 */
#include "planner/ui_prefs_cache.h"

#include "storage/preferences.h"

namespace lumaplan {

UiPrefsCache::UiPrefsCache(PlannerEnvironment environment) : m_env(environment) {}

std::optional<UiPrefs> UiPrefsCache::load(const std::string& scope) {
    // The try also covers the store read, so an exception from the store gives nothing as well.
    try {
        const auto text = m_env.prefs().getString(keyFor(scope));
        if (!text || text->empty())
            return std::nullopt;
        return UiPrefs::fromJson(nlohmann::ordered_json::parse(*text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void UiPrefsCache::save(const std::string& scope, const UiPrefs& prefs) {
    m_env.prefs().setString(keyFor(scope), prefs.toJson().dump());
}

}  // namespace lumaplan
