#pragma once

#include <cstdint>
#include <string>

namespace lumaplan {

// The start-with-system entry of the current user, in the one place each platform keeps it:
// - Windows: the value "Lumaplan" (REG_SZ) under HKEY_CURRENT_USER's
//   "Software\Microsoft\Windows\CurrentVersion\Run" key;
// - Linux: the XDG autostart entry "<application id>.desktop" in $XDG_CONFIG_HOME/autostart (by
//   default ~/.config/autostart). An entry "lumaplan.desktop" of an earlier version is read while the
//   current one is missing and removed whenever the state is set.
// The entry starts the running program, by its full path in double quotes. When the running program is
// the command-line tool "lumaplan-cli", the entry names the planner "lumaplan" in the same folder
// instead (the tool turns the planner's start on and off; starting the tool itself at log-on would do
// nothing), and fails when no planner is there.
//
// The `startup` shared library exports the first two operations unchanged; the planner uses the two
// fallback operations itself when that library is missing. Nothing here uses Qt or throws, except
// std::bad_alloc when memory runs out (the library's exports catch it).
class StartupEntry {
public:
    // 1 when the entry is there and is the planner's, 0 otherwise.
    // Windows: the value is read with KEY_READ into a buffer of MAX_PATH + 2 UTF-16 units, so a quoted
    // path of more than MAX_PATH - 1 units does not fit and counts as not registered.
    // Linux: the entry must carry the planner's mark and must not be hidden (Hidden=true or
    // X-GNOME-Autostart-enabled=false).
    static std::uint8_t isEnabled();

    // A non-zero low byte registers the running program, zero removes the entry. Returns 0 on success.
    // Windows: the Run key is opened with KEY_WRITE; its error code when that fails, otherwise the
    // status of closing the key (the results of writing or deleting the value are not reported). A
    // program path that does not fit in MAX_PATH units is never written in part: nothing is written.
    // Linux: the errno of the first step that failed (creating the folder, finding the program,
    // writing or removing the entry). An entry of the same name that is not the planner's is left in
    // place by a removal.
    static std::int32_t set(std::uint8_t startup);

    // The planner's own check when the library is missing: true when the entry is there.
    // Windows: the Run key is opened with KEY_READ | KEY_WRITE and only the size of the value is
    // queried; true when that succeeds with a size above zero. Linux: the same as isEnabled().
    static bool fallbackIsEnabled();

    // The planner's own write when the library is missing; true on success, otherwise false with the
    // reason in `reason` (when given).
    // Windows: opens the Run key with KEY_READ | KEY_WRITE, always deletes the legacy value
    // "LumaplanBeta", then deletes "Lumaplan" (turning off; a failed delete still succeeds) or writes
    // it (turning on; the result is the write's).
    // Linux: the same as set().
    static bool fallbackSet(bool enabled, std::string* reason = nullptr);

#ifndef _WIN32
    // The autostart folder the entry lives in; empty when neither XDG_CONFIG_HOME nor a home folder
    // is known.
    static std::string autostartFolder();
    // The value of the entry's Exec key for a program path: the path in double quotes, with the
    // quoting rules of the desktop entry format applied ("`$\ escaped inside the quotes, then the
    // backslashes of the string format, "%" doubled).
    static std::string execValue(const std::string& programPath);
#endif
};

}  // namespace lumaplan
