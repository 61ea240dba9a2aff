/*
 * Keeps the memo pad in its scoped box. Every load and save goes through _box(), which opens the
 * current scope's box and first moves any memo left in the preferences, so the move happens before
 * the first read or write in each scope. The text and its update time are two separate text
 * entries and are read back independently.
 */
#include "planner/storage_service.h"

#include "core/time_text.h"
#include "storage/box/box.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

StorageService::StorageService(PlannerEnvironment environment) : m_env(environment), m_box(environment) {}

StorageService& StorageService::instance() {
    static StorageService service;
    return service;
}

Box& StorageService::_box() {
    Box& box = m_box.open(LocalScope::memoPadBox());
    // Each pair holds the scoped preference key and then the older unscoped one. All four keys are
    // removed once the move succeeds.
    const std::pair<std::string, std::string> keys[] = {
        {LocalScope::memoPadKey(), LocalScope::kMemoPad},
        {LocalScope::memoPadUpdatedAtKey(), LocalScope::kMemoPadUpdatedAt},
    };
    const char* boxKeys[] = {kTextKey, kUpdatedAtKey};
    moveFromPreferences(
        m_env, box, {keys[0].first, keys[0].second, keys[1].first, keys[1].second},
        [&](Preferences& prefs) -> std::optional<BoxEntries> {
            BoxEntries entries;
            for (std::size_t i = 0; i < 2; ++i) {
                std::optional<std::string> value = prefs.getString(keys[i].first);
                // The scoped entry wins, and the unscoped one is read only when the scoped one is
                // missing.
                if (!value)
                    value = prefs.getString(keys[i].second);
                if (value)
                    entries.emplace_back(std::string(boxKeys[i]), std::move(*value));
            }
            // With nothing in either place there is no legacy value, so moveFromPreferences writes
            // nothing and removes no key.
            if (entries.empty())
                return std::nullopt;
            return entries;
        },
        "StorageService");
    return box;
}

std::optional<std::string> StorageService::_text(const char* key) {
    const BoxValue* value = _box().find(std::string(key));
    // A value of another type reads as absent and stays stored, unlike in storedText, which drops
    // it.
    const std::string_view* text = value ? value->get<std::string>() : nullptr;
    if (!text)
        return std::nullopt;
    return std::string(*text);
}

std::optional<std::string> StorageService::loadMemo() {
    return _text(kTextKey);
}

std::optional<DateTime> StorageService::loadMemoUpdatedAt() {
    const auto text = _text(kUpdatedAtKey);
    if (!text)
        return std::nullopt;
    return tryParseTimeText(*text);
}

void StorageService::saveMemo(const std::string& text, const DateTime& updatedAt) {
    _box().putAll({{std::string(kTextKey), text}, {std::string(kUpdatedAtKey), toTimeText(updatedAt)}});
    // The notice goes out only after putAll has returned, so a failed write raises none.
    m_env.notices().notify(ChangeTopic::kStorage);
}

}  // namespace lumaplan
