/*
 * Resets the current account's local planner data in three passes: each named box is cleared once,
 * then preference keys ending in the current scope's suffix and a fixed list of legacy keys are
 * removed, then seven change notices go out. Every box and every key removal has its own try
 * block, so one failure is logged and the rest still run. The box store, preferences and notifier
 * all come from the environment.
 */
#include "planner/local_data_reset_service.h"

#include <algorithm>
#include <vector>

#include "core/log.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

LocalDataResetService::LocalDataResetService(PlannerEnvironment environment) : m_env(environment) {}

LocalDataResetService& LocalDataResetService::instance() {
    static LocalDataResetService service;
    return service;
}

// Keeps everything from the last "__" of the probe name: if the probe were "scope_probe__abc", the
// suffix would be "__abc".
std::string LocalDataResetService::_currentScopeSuffix() {
    const std::string probe = LocalScope::boxName("scope_probe");
    const auto at = probe.rfind("__");
    return at == std::string::npos ? std::string() : probe.substr(at);
}

void LocalDataResetService::_clearBox(const std::string& name) {
    try {
        BoxStore& store = m_env.boxes();
        // An open box is emptied in place and stays open; a closed one is deleted only if it
        // exists on disk, and a name with neither is a no-op.
        if (auto box = store.box(name)) {
            box->clear();
        } else if (store.boxExists(name)) {
            store.deleteBoxFromDisk(name);
        }
    } catch (const std::exception& e) {
        logLine("[LocalDataResetService] Failed to clear box " + name + ": " + e.what());
    }
}

void LocalDataResetService::resetCurrentAccountData() {
    // Switching first makes the names below resolve in the folder the holiday and recurring
    // services use once they are initialised.
    try {
        m_env.useDocumentsFolderForBoxes();
    } catch (const std::exception&) {
        // The boxes are then cleared where the store points now.
    }

    std::vector<std::string> names = {
        LocalScope::weeklyMainBox(),          LocalScope::weeklyDialogBox(),
        LocalScope::dailyTodosBox(),          LocalScope::todoCategoriesBox(),
        LocalScope::customHolidaysBox(),      LocalScope::recurringEventsBox(),
        LocalScope::calendarMemosBox(),       LocalScope::memoPadBox(),
        LocalScope::weeklyQuestProgressBox(), LocalScope::questsBox(),
        LocalScope::kWeeklyTodosMain,         LocalScope::kWeeklyTodosDialog,
        LocalScope::kDailyTodosState,         LocalScope::kTodoCategories,
        LocalScope::kCustomHolidays,          LocalScope::kLegacyCustomHolidays,
        LocalScope::kRecurringEvents,
    };
    // If two entries of the list name the same box, seen makes sure it is cleared only once, at
    // its first position.
    std::vector<std::string> seen;
    for (const std::string& name : names) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            continue;
        seen.push_back(name);
        _clearBox(name);
    }

    Preferences& prefs = m_env.prefs();
    const std::string suffix = _currentScopeSuffix();
    // An empty suffix would match every key in the ends-with test below, so the scoped pass is
    // skipped entirely rather than removing all preferences.
    if (!suffix.empty()) {
        try {
            for (const std::string& key : prefs.getKeys()) {
                // Ends-with test; the size check also keeps key.size() - suffix.size() from
                // wrapping. For example, "memo__abc" with suffix "__abc" compares its last five
                // characters.
                if (key.size() < suffix.size() ||
                    key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) {
                    continue;
                }
                try {
                    prefs.remove(key);
                } catch (const std::exception& e) {
                    logLine("[LocalDataResetService] Failed to remove pref " + key + ": " + e.what());
                }
            }
        } catch (const std::exception& e) {
            logLine(std::string("[LocalDataResetService] Failed to list prefs: ") + e.what());
        }
    }
    // These unscoped keys are removed on every reset, whatever the suffix.
    const char* legacyKeys[] = {
        "calendar_memos",     "memo",       "memo_updated_at", "todos",           "today_todos",
        "lastWeeklySyncDate", "lastSyncAt", "last_date",       "todoQuestConfig", "todoQuestProgress"};
    for (const char* key : legacyKeys) {
        try {
            prefs.remove(key);
        } catch (const std::exception& e) {
            logLine(std::string("[LocalDataResetService] Failed to remove pref ") + key + ": " + e.what());
        }
    }

    // Notices go out only after all clearing, so a listener that rereads storage finds it already
    // empty.
    for (const char* topic :
         {ChangeTopic::kTodos, ChangeTopic::kTodoQuest, ChangeTopic::kStorage, ChangeTopic::kMemos,
          ChangeTopic::kHolidays, ChangeTopic::kRecurring, ChangeTopic::kSync}) {
        m_env.notices().notify(topic);
    }
}

}  // namespace lumaplan
