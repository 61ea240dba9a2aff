/*
 * Holds fixed tables of guest-scope box names and preference keys, checks whether any of them
 * holds data, and removes them all. Both methods walk the same two tables through the
 * environment's box store and preferences.
 */
#include "planner/guest_data_manager.h"

#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/preferences.h"

namespace lumaplan {

// Besides the guest-suffixed boxes, the two unscoped holiday box names are treated as guest data.
const char* const GuestDataManager::kGuestBoxes[9] = {
    "weekly_todos_main__guest", "weekly_todos_dialog__guest", "planner_daily_todos_state_box__guest",
    "customHolidays__guest",    "recurring_events__guest",    "custom_holidays",
    "customHolidays",           "calendar_memos__guest",      "memo_pad__guest",
};

const char* const GuestDataManager::kGuestPrefKeys[8] = {
    "calendar_memos__guest", "memo__guest",        "memo_updated_at__guest",
    "todos__guest",          "today_todos__guest", "lastWeeklySyncDate__guest",
    "lastSyncAt__guest",     "last_date__guest",
};

GuestDataManager::GuestDataManager(PlannerEnvironment environment) : m_env(environment) {}

GuestDataManager& GuestDataManager::instance() {
    static GuestDataManager manager;
    return manager;
}

bool GuestDataManager::hasGuestData() {
    BoxStore& store = m_env.boxes();
    for (const char* name : kGuestBoxes) {
        if (!store.boxExists(name))
            continue;
        auto box = store.box(name);
        // A box the store already has open is reused; otherwise it is opened here and left open.
        if (!box)
            box = store.openBox(name);
        // The first non-empty box ends the search.
        if (box->length() != 0)
            return true;
    }
    Preferences& prefs = m_env.prefs();
    for (const char* key : kGuestPrefKeys) {
        if (prefs.containsKey(key))
            return true;
    }
    return false;
}

void GuestDataManager::clearGuestData() {
    BoxStore& store = m_env.boxes();
    for (const char* name : kGuestBoxes) {
        try {
            if (!store.boxExists(name))
                continue;
            // Only a box the store has open is emptied and closed. A closed box is deleted from
            // disk directly.
            if (auto box = store.box(name)) {
                box->clear();
                box->close();
            }
            store.deleteBoxFromDisk(name);
        } catch (const std::exception&) {
            // This box stays; the others are still removed.
        }
    }
    Preferences& prefs = m_env.prefs();
    // The preference keys are removed even when deleting some box failed.
    for (const char* key : kGuestPrefKeys)
        prefs.remove(key);
}

}  // namespace lumaplan
