/*
 * Resolves each borrowed pointer at call time and falls back to the process-wide instance when it
 * is null. A default-constructed environment therefore uses the global store, preferences,
 * notifier and clock.
 */
#include "planner/planner_environment.h"

#include "core/clock.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/preferences.h"

namespace lumaplan {

BoxStore& PlannerEnvironment::boxes() const {
    return boxStore ? *boxStore : BoxStore::instance();
}

Preferences& PlannerEnvironment::prefs() const {
    return preferences ? *preferences : Preferences::instance();
}

LocalChangeNotifier& PlannerEnvironment::notices() const {
    return notifier ? *notifier : LocalChangeNotifier::instance();
}

const Clock& PlannerEnvironment::time() const {
    return clock ? *clock : defaultClock();
}

void PlannerEnvironment::useDocumentsFolderForBoxes() const {
    // This goes through boxes(), so an environment with its own store moves that store, not the
    // global one.
    if (const auto documents = AppFolders::documents())
        boxes().setCurrentFolder(documents->string());
}

}  // namespace lumaplan
