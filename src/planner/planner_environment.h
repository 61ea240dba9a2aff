#pragma once

namespace lumaplan {

class BoxStore;
class Clock;
class LocalChangeNotifier;
class Preferences;

// What the planner's services work with. A pointer left null means the process-wide one (resolved at
// each use, so the program can set up its folders before the first call). Tests and the command line
// hand in their own. The pointers are borrowed: they must outlive the services that hold them.
struct PlannerEnvironment {
    BoxStore* boxStore = nullptr;
    Preferences* preferences = nullptr;
    LocalChangeNotifier* notifier = nullptr;
    const Clock* clock = nullptr;

    BoxStore& boxes() const;
    Preferences& prefs() const;
    LocalChangeNotifier& notices() const;
    const Clock& time() const;

    // Points the box store at the user's Documents folder, where the holiday, recurring-event and
    // reset services keep working from their first initialisation on. Without a Documents folder the
    // current folder stays.
    void useDocumentsFolderForBoxes() const;
};

}  // namespace lumaplan
