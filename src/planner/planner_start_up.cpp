#include "planner/planner_start_up.h"

#include <memory>

#include "planner/holiday_service.h"
#include "planner/recurring_service.h"
#include "planner/todo_boxes.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/box/weekly_todo_adapter.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "storage/storage_preparation.h"

namespace lumaplan {

void PlannerStartUp::prepareLocalStorage() {
    repairPreferences();
    prepareBoxes();
}

void PlannerStartUp::repairPreferences() {
    StoragePreparation::_repairPreferencesFileIfNeeded(Preferences::instance());
}

void PlannerStartUp::prepareBoxes() {
    // The store is pointed at whatever folder the preparation returns.
    const auto folder = StoragePreparation::_prepareBoxDir(AppFolders::boxFolder(), AppFolders::documents());
    BoxStore::instance().setCurrentFolder(folder.string());
    // The scrub runs after the folder switch and reads the current scope's preferences.
    StoragePreparation::_scrubCorruptedPrefs(Preferences::instance());
}

void PlannerStartUp::openStartupBoxes() {
    BoxStore& store = BoxStore::instance();
    // Registering only when absent lets this run again without registering the adapter twice.
    if (!store.isAdapterRegistered(WeeklyTodoAdapter::kTypeId))
        store.registerAdapter(std::make_shared<WeeklyTodoAdapter>());
    for (const auto& name :
         {LocalScope::weeklyMainBox(), LocalScope::weeklyDialogBox(), LocalScope::dailyTodosBox()}) {
        TodoBoxes::_openBoxByName(store, name);
    }
}

void PlannerStartUp::initPlannerServices() {
    HolidayService::instance().init();
    RecurringService::instance().init();
}

}  // namespace lumaplan
