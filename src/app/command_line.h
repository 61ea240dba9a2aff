#pragma once

#include <QString>
#include <QStringList>

namespace lumaplan {

// The planner's own command line, read before the GUI exists so that --help and --version answer
// without a display. The planner takes no arguments of its own beyond those two; the second window is
// started as "multi_window <id> <json>" (passed through untouched), and the toolkit's options
// (-platform, -style, -display, …) are left for QApplication.
class CommandLine {
public:
    enum class Action { Run, Help, Version, Error };

    struct Result {
        Action action = Action::Run;
        // What to print: the help or version text (stdout), or the error and usage line (stderr).
        QString text;
    };

    // `arguments` without the program name.
    static Result parse(const QStringList& arguments);

    // Exit status for a wrong command line.
    static constexpr int kExitUsage = 2;
};

}  // namespace lumaplan
