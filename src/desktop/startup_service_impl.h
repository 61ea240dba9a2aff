#pragma once

#include <QString>

namespace lumaplan {

// Start with the user's session: the planner registers itself through the `startup` library
// ("startup.dll" on Windows, "libstartup.so" on Linux) when a file of that name is in the current
// folder or, on Linux, in the private library folder of an installation ("../lib/lumaplan" relative
// to the program), and writes the entry itself (StartupEntry's fallback) when it is in neither. The
// last state set or read is kept in the preference `startup_enabled`.
//
// One process-wide state behind static operations, used from the UI thread. Nothing here throws:
// failures are logged and leave the previous state in place.
class StartupServiceImpl {
public:
    // Binds the library when its file is in the current folder or the installation's; otherwise (or
    // when it cannot be loaded, or lacks an export) the fallback is used and, for a file that is there,
    // the line "<file name> load failed: <reason>" goes to the debug log. Runs at every start and may
    // run again.
    static void init();

    // While the library is bound the stored preference wins and the library is asked only when there
    // is none; otherwise the entry is read directly and the answer stored.
    static bool isStartupEnabled();

    // Turns the entry on or off and stores `enabled` once that succeeded. A library status other than
    // 0, or a failed fallback write, leaves the preference as it was (and is logged), so that reading
    // the state back shows the failure.
    static void setStartupEnabled(bool enabled);

    // Whether the last init() bound the library.
    static bool isLibraryLoaded();

    // "startup.dll" on Windows, "libstartup.so" elsewhere.
    static QString libraryFileName();

private:
    static bool _readEntryDirectly();
    static bool _writeEntryDirectly(bool enabled);
};

}  // namespace lumaplan
