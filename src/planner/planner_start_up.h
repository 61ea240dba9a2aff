#pragma once

namespace lumaplan {

// The planner's part of the program's start, shared by the desktop program and the command line so
// that both see the same folders and boxes:
//   prepareLocalStorage: repairPreferences, then prepareBoxes;
//   repairPreferences:   repairs the preferences file (before anything reads it);
//   prepareBoxes:        prepares the box folder (migrating box files from the Documents folder),
//                        makes it the box store's current folder and scrubs the current scope's damaged
//                        JSON preferences (so the signed-in account must be known by then);
//   openStartupBoxes:    registers the weekly to-do adapter (type id 1) and opens the weekly main,
//                        weekly dialog and daily to-do boxes of the current scope;
//   initPlannerServices: HolidayService.init, then RecurringService.init (both point the box store at
//                        the Documents folder from then on).
// Errors of the last two reach the caller; the preparation itself never fails.
class PlannerStartUp {
public:
    static void prepareLocalStorage();
    static void repairPreferences();
    static void prepareBoxes();
    static void openStartupBoxes();
    static void initPlannerServices();
};

}  // namespace lumaplan
