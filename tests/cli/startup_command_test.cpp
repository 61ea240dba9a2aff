// `lumaplan-cli startup status|on|off` and the command line around it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "lumaplan/build_info.h"
#include "startup/startup_test_support.h"
#include "startup_entry.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;

// The tool is copied into a folder of its own beside a stand-in planner "lumaplan", since the entry it
// writes names the planner beside it.
class CliTest : public testing::Test {
public:
    void SetUp() override {
        fs::create_directories(bin());
        fs::create_directories(cwd());
        fs::copy_file(LUMAPLAN_CLI, tool());
        test::writeText(planner(), "#!/bin/sh\n");
        fs::permissions(planner(), fs::perms::owner_all);
    }

    fs::path bin() const { return m_scratch.path() / "bin"; }
    fs::path cwd() const { return m_scratch.path() / "cwd"; }
    fs::path tool() const { return bin() / "lumaplan-cli"; }
    fs::path planner() const { return bin() / "lumaplan"; }
    // LUMAPLAN_APP_ID is joined to ".desktop" as adjacent string literals. The entry is looked for
    // under the XDG config folder that run() sets.
    fs::path entry() const { return m_scratch.path() / "config" / "autostart" / LUMAPLAN_APP_ID ".desktop"; }

    // With no program given, the copy in bin runs, so the planner it looks for sits beside it.
    test::CliResult run(const std::vector<std::string>& arguments, const fs::path& program = {}) {
        const std::map<std::string, std::string> env = {
            {"HOME", (m_scratch.path() / "home").string()},
            {"XDG_CONFIG_HOME", (m_scratch.path() / "config").string()},
            {"XDG_DATA_HOME", (m_scratch.path() / "data").string()},
        };
        return test::runProgram(program.empty() ? tool() : program, arguments, cwd(), env, m_scratch.path());
    }

    test::ScratchFolder m_scratch;
};

TEST_F(CliTest, StartupTurnsThePlannersEntryOnAndOff) {
    struct Step {
        std::vector<std::string> arguments;
        std::string out;
        bool entryThere;
    };
    // Turning startup on twice is accepted and changes nothing. Each step checks the output, an
    // empty stderr and whether the entry file exists.
    const std::vector<Step> steps = {
        {{"startup", "status"}, "{\"enabled\":false}\n", false},
        {{"startup", "on"}, "{\"enabled\":true}\n", true},
        {{"startup", "status"}, "{\"enabled\":true}\n", true},
        {{"startup", "on"}, "{\"enabled\":true}\n", true},
        {{"startup", "off"}, "{\"enabled\":false}\n", false},
        {{"startup", "status"}, "{\"enabled\":false}\n", false},
    };
    for (const Step& step : steps) {
        test::CliResult result = run(step.arguments);
        EXPECT_EQ(result.status, 0) << step.arguments[1] << ": " << result.err;
        EXPECT_EQ(result.out, step.out) << step.arguments[1];
        EXPECT_EQ(result.err, "") << step.arguments[1];
        EXPECT_EQ(fs::exists(entry()), step.entryThere) << step.arguments[1];
        if (step.entryThere) {
            // The entry starts the planner, not the tool.
            EXPECT_NE(
                test::readText(entry()).find("\nExec=" + StartupEntry::execValue(planner().string()) + "\n"),
                std::string::npos);
        }
    }
    // The planner's own preferences file, in its application-support folder, remembers the state.
    EXPECT_NE(test::readText(m_scratch.path() / "data" / "lumaplan" / "preferences.json")
                  .find("\"startup_enabled\":false"),
              std::string::npos);
}

TEST_F(CliTest, StartupUsesTheProgramsOwnLibraryNeverTheCurrentFolders) {
    // A library planted in the current folder is not loaded: a broken one there changes nothing.
    test::writeText(cwd() / "libstartup.so", "not a library");
    // With --verbose a load failure would be printed on stderr, so no mention of the planted file
    // shows it was never tried.
    test::CliResult planted = run({"--verbose", "startup", "status"});
    EXPECT_EQ(planted.status, 0) << planted.err;
    EXPECT_EQ(planted.err.find("libstartup.so"), std::string::npos) << planted.err;

    // The program's own copy, in its private library folder beside the programs' folder.
    const fs::path installed = m_scratch.path() / LUMAPLAN_PRIVATE_LIBDIR / "libstartup.so";
    fs::create_directories(installed.parent_path());
    fs::copy_file(LUMAPLAN_STARTUP_LIBRARY, installed);
    test::CliResult on = run({"--verbose", "startup", "on"});
    EXPECT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(on.out, "{\"enabled\":true}\n");
    EXPECT_EQ(on.err, "") << "no load failure";
    EXPECT_TRUE(fs::exists(entry()));

    // With the installed library broken, status still exits 0 and reports the entry as on.
    // --verbose puts the load failure first on stderr.
    test::writeText(installed, "not a library");
    test::CliResult status = run({"--verbose", "startup", "status"});
    EXPECT_EQ(status.status, 0);
    EXPECT_EQ(status.out, "{\"enabled\":true}\n");
    EXPECT_EQ(status.err.rfind("libstartup.so load failed: ", 0), 0u) << status.err;
}

TEST_F(CliTest, StartupThatCannotBeAppliedFailsWithOneLine) {
    struct Row {
        const char* name;
        // A plain function pointer; the captureless lambdas in rows convert to it.
        void (*arrange)(CliTest& test);
        std::string reason;
    };
    const std::vector<Row> rows = {
        {"autostart folder blocked by a file",
         [](CliTest& t) { test::writeText(t.m_scratch.path() / "config" / "autostart", "x"); },
         "Not a directory"},
        {"no planner beside the tool", [](CliTest& t) { fs::remove(t.planner()); },
         "the planner " + planner().string() + " is not beside lumaplan-cli: No such file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The config folder is wiped before each row, so one row's blocking file does not carry
        // into the next.
        fs::remove_all(m_scratch.path() / "config");
        row.arrange(*this);
        test::CliResult result = run({"startup", "on"});
        EXPECT_EQ(result.status, 1);
        // A failed on still prints the state, which stays off, and no entry is left behind.
        EXPECT_EQ(result.out, "{\"enabled\":false}\n");
        EXPECT_EQ(result.err.rfind("lumaplan-cli: Couldn't apply the setting in this PC environment.", 0), 0u)
            << result.err;
        EXPECT_NE(result.err.find(row.reason), std::string::npos) << result.err;
        // One newline in all: the fixed message and the reason share a single line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(fs::exists(entry()));
    }
}

TEST_F(CliTest, CommandLineMistakesGiveOneLineAndStatus2) {
    // No command, an unknown one, a missing or wrong action, a word too many, and an option alone.
    const std::vector<std::vector<std::string>> mistakes = {
        {}, {"nope"}, {"startup"}, {"startup", "maybe"}, {"startup", "on", "now"}, {"--verbose"},
    };
    for (const auto& arguments : mistakes) {
        test::CliResult result = run(arguments);
        // A short label for failure messages: the first word, with an ellipsis when more words
        // follow.
        std::string shown = arguments.empty() ? "(none)" : arguments[0] + (arguments.size() > 1 ? " …" : "");
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_EQ(result.out, "") << shown;
        EXPECT_EQ(result.err.rfind("lumaplan-cli: ", 0), 0u) << shown << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << shown << ": " << result.err;
    }
    // None of the mistakes created the entry.
    EXPECT_FALSE(fs::exists(entry()));

    // All three spellings of help exit 0 and print usage that includes the startup actions.
    for (const char* asked : {"help", "--help", "-h"}) {
        test::CliResult help = run({asked});
        EXPECT_EQ(help.status, 0) << asked;
        EXPECT_NE(help.out.find("startup status|on|off"), std::string::npos) << asked << ": " << help.out;
    }
    test::CliResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The expected line is the literal joined at compile time with the build's version macro.
    EXPECT_EQ(version.out, "lumaplan-cli " LUMAPLAN_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace lumaplan
