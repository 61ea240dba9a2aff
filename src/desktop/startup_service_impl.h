#pragma once

#include <QString>

namespace lumaplan {

// Start with the user's session: the planner registers itself through the `startup` library
// ("startup.dll" on Windows, "libstartup.so" on Linux) when the program's own copy is installed —
// beside the program on Windows, in its private library folder ("../lib/lumaplan" relative to the
// program, the build's layout too) on Linux — and writes the entry itself (StartupEntry's fallback)
// otherwise. The library is loaded by its full path only: never from the current folder or a search
// path. The last state set or read is kept in the preference `startup_enabled`.
//
// One process-wide state behind static operations, used from the UI thread. Nothing here throws:
// failures are logged and leave the previous state in place.
class StartupServiceImpl {
public:
    // Binds the library when its file is in libraryFolder(); otherwise (or when it cannot be loaded, or
    // lacks an export) the fallback is used and, for a file that is there, the line "<file name> load
    // failed: <reason>" goes to the debug log. Runs at every start and may run again.
    static void init();
    // The same with the library looked for in `folder`, an absolute path (a relative one binds nothing).
    static void initFrom(const QString& folder);
    // Where the program's own copy of the library lives; empty without an application object.
    static QString libraryFolder();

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
