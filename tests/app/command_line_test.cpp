// The planner's command line, read before any window exists.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "lumaplan/build_info.h"

namespace lumaplan {
namespace {

using Action = CommandLine::Action;

// Each row is parsed on its own; a row passes when its action matches and its text starts with
// textStart, so only the head of the usage or version text is pinned down.
TEST(CommandLine, AnswersHelpAndVersionAndRejectsWhatItDoesNotKnow) {
    struct Row {
        // The arguments as parse sees them, with no program name in front: the empty list stands
        // for a plain start.
        QStringList arguments;
        Action action;
        // Empty means the result must carry no text at all, as every Run row expects.
        QString textStart;
    };
    const std::vector<Row> rows = {
        {{}, Action::Run, ""},
        {{"--help"}, Action::Help, "usage: lumaplan"},
        {{"-h"}, Action::Help, "usage: lumaplan"},
        {{"--version"}, Action::Version, "lumaplan " LUMAPLAN_VERSION "\n"},
        {{"-v"}, Action::Version, "lumaplan " LUMAPLAN_VERSION "\n"},
        // The second window's arguments pass untouched, even when its JSON looks like an option.
        {{"multi_window", "1", R"({"page":"settings","alwaysOnTop":false})"}, Action::Run, ""},
        {{"multi_window", "2", "--help"}, Action::Run, ""},
        // The toolkit's own options stay for QApplication.
        {{"-platform", "offscreen"}, Action::Run, ""},
        {{"-style", "fusion", "-reverse"}, Action::Run, ""},
        {{"--bogus"}, Action::Error, "lumaplan: Unknown option 'bogus'.\nusage: lumaplan"},
        {{"-x"}, Action::Error, "lumaplan: Unknown option 'x'.\nusage: lumaplan"},
        {{"-platform"}, Action::Error, "lumaplan: Missing value after '-platform'.\nusage: lumaplan"},
        {{"notes.txt"}, Action::Error, "lumaplan: unexpected argument 'notes.txt'\nusage: lumaplan"},
    };
    for (const Row& row : rows) {
        const CommandLine::Result result = CommandLine::parse(row.arguments);
        // Rows are told apart in failure messages by their arguments joined with spaces; the empty
        // row shows an empty name.
        const std::string name = row.arguments.join(' ').toStdString();
        EXPECT_EQ(result.action, row.action) << name;
        if (row.textStart.isEmpty())
            EXPECT_TRUE(result.text.isEmpty()) << name << ": " << result.text.toStdString();
        else
            EXPECT_TRUE(result.text.startsWith(row.textStart)) << name << ": " << result.text.toStdString();
    }
}

}  // namespace
}  // namespace lumaplan
