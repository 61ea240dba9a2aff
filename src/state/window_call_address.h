#pragma once

#include <QString>
#include <optional>

namespace lumaplan {

// Where the planner's windows reach each other: one local socket per window role ("planner" for the
// main window, "settings" for the settings window), private to the user who runs the program.
//
// The sockets live in a folder only this user can enter: $XDG_RUNTIME_DIR when it is set, owned by
// this user and closed to others, else "lumaplan-<uid>" in the system's temporary folder (made with
// mode 0700; refused when it exists and belongs to someone else or is a link). Their names carry a
// short hash of the application-support folder, so two planners with different data folders (another
// HOME, a test) never meet, while both windows of one planner (and the command-line tool) find each
// other.
class WindowCallAddress {
public:
    static constexpr const char* kPlanner = "planner";
    static constexpr const char* kSettings = "settings";

    // The socket path of a role for the current application-support folder; nothing when no private
    // folder can be had (then the windows cannot talk and every call fails).
    static std::optional<QString> of(const QString& role);

    // The private folder the sockets live in (made when missing); nothing when it cannot be trusted.
    static std::optional<QString> privateFolder();
};

}  // namespace lumaplan
