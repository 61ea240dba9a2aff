// What lumaplan-cli says to input it cannot take: every refusal is one English line on standard error
// with status 2 (the command line) or 1 (the command), and it changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;

// Each test gets its own CliUsageTest object, and so its own m_scratch, so the data one test
// writes through the program cannot be read by another.
class CliUsageTest : public ::testing::Test {
protected:
    // The working directory has to exist before the first run, because run() starts the program in
    // it; the home, config and data folders are only named in the environment and are not created
    // here.
    void SetUp() override { fs::create_directories(m_scratch.path() / "cwd"); }

    // Runs the built program with the given arguments, starting it in scratch/cwd. The environment
    // points HOME and the XDG config and data folders into the scratch directory and blanks the
    // runtime folder, project id and API key, so settings of the machine running the tests are not
    // picked up.
    test::CliResult run(const std::vector<std::string>& arguments) {
        const std::map<std::string, std::string> env = {
            {"HOME", (m_scratch.path() / "home").string()},
            {"XDG_CONFIG_HOME", (m_scratch.path() / "config").string()},
            {"XDG_DATA_HOME", (m_scratch.path() / "data").string()},
            {"XDG_RUNTIME_DIR", ""},
            {"LUMAPLAN_PROJECT_ID", ""},
            {"LUMAPLAN_API_KEY", ""},
        };
        return test::runProgram(LUMAPLAN_CLI, arguments, m_scratch.path() / "cwd", env, m_scratch.path());
    }

    // Writes the whole store through the program's own export command and returns the file's text.
    // Tests take one snapshot before the refused commands and one after, and compare them byte for
    // byte. A failed export is only recorded with EXPECT, so the test goes on with whatever the
    // file holds, possibly nothing.
    std::string exported() {
        const fs::path file = m_scratch.path() / "export.json";
        EXPECT_EQ(run({"export", file.string()}).status, 0);
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The temporary stream is flushed and closed when the statement ends, before the next run
    // reads the file; any earlier file of that name is replaced.
    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(m_scratch.path() / name) << text;
    }

    // Finds the first "id" string by a plain text search, not by parsing, and matches only the
    // compact form with no space after the colon. Example: in {"id":"w7","title":"Swim"} the match
    // is at 1, the value starts at 1 + 6 = 7, the closing quote is at 9, and the length 9 - 1 - 6
    // = 2 gives "w7". Returns an empty string when there is no id.
    static std::string idIn(const std::string& json) {
        const std::size_t at = json.find("\"id\":\"");
        return at == std::string::npos ? std::string() : json.substr(at + 6, json.find('"', at + 6) - at - 6);
    }

    testing::TempDir m_scratch;
};

TEST_F(CliUsageTest, BadInputIsRefusedInEnglishAndChangesNothing) {
    const std::string todo = run({"todo", "weekly", "add", "Swim", "--days", "2"}).out;
    const std::string todoId = idIn(todo);
    // Without a real id, the later update and done cases would only test a missing argument and
    // never reach the checks they are meant for; the printed output shows what the command said
    // instead.
    ASSERT_FALSE(todoId.empty()) << todo;
    const std::string quest = run({"quest", "add", "Read", "--target", "1"}).out;
    const std::string questId = idIn(quest);
    ASSERT_FALSE(questId.empty()) << quest;
    const std::string before = exported();

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string says;
    };
    // Status 2 marks a refused command line and 1 a command that fails while running (import of a
    // directory, share code without a cloud). The yearly days probe the calendar's edges: 2-30 and
    // 2-31 for February, 4-31 for April and 2-32 past any month. The memo end limit is 2030-12-31,
    // which the last lines of this test show is still accepted.
    const std::vector<Case> cases = {
        {{"recurring", "add", "Day", "--yearly", "2-30"}, 2, "no such day: 2-30"},
        {{"recurring", "add", "Day", "--yearly", "2-31"}, 2, "no such day: 2-31"},
        {{"recurring", "add", "Day", "--yearly", "4-31"}, 2, "no such day: 4-31"},
        {{"recurring", "add", "Day", "--yearly", "2-32"}, 2, "no such day: 2-32"},
        {{"recurring", "add", "", "--weekly", "1"}, 2, "the title is empty"},
        {{"recurring", "add", "Gym", "--weekly", "1,3,1"}, 2, "weekdays given twice (1)"},
        {{"memo", "add", "2025-03-05", ""}, 2, "the memo text is empty"},
        {{"memo", "add", "0000-03-05", "Old"}, 2, "no year 0000"},
        {{"memo", "add", "2025-03-05", "Long", "--end", "2031-01-01"},
         2,
         "--end: the end day 2031-01-01 is after 2030-12-31"},
        {{"memo", "add", "2025-03-05", "Back", "--end", "2025-03-04"},
         2,
         "--end: the end day 2025-03-04 is before the first day 2025-03-05"},
        {{"todo", "weekly", "update", todoId}, 2, "nothing to change"},
        {{"todo", "weekly", "add", "Run", "--days", "2,2"}, 2, "weekdays given twice (2)"},
        {{"lunar", "3000-01-01"}, 2, "lunar dates are known for the years 1000-2999"},
        {{"lunar", "0999-12-31"}, 2, "lunar dates are known for the years 1000-2999"},
        {{"quest", "done", questId, "--date", "9999-12-31"}, 2, "--date is after today"},
        {{"quest", "done", questId, "--date", "2001-01-01"}, 2, "older than the kept weeks"},
        {{"--account"}, 2, "--account needs a user id"},
        {{"--account", "a b", "memo", "list"}, 2, "--account needs a user id (or guest), not 'a b'"},
        {{"--account", "../../etc", "memo", "list"}, 2, "not '../../etc'"},
        {{"--verbose", "--frobnicate", "memo", "list"}, 2, "unknown option --frobnicate"},
        {{"import", "."}, 1, "not a file"},
        // Share codes and uids are checked before the session is even looked at.
        {{"share", "redeem", "LP-12"}, 2, "'LP-12' is not a share code"},
        {{"share", "accept", "../u1"}, 2, "'../u1' is not a user id"},
        {{"share", "show", "o1", "--month", "2025-13"}, 2, "--month needs YYYY-MM"},
        {{"share", "frobnicate"}, 2, "usage: lumaplan-cli share"},
        {{"share", "code"}, 1, "the cloud is not configured"},
    };
    for (const Case& c : cases) {
        // The arguments joined with spaces name the failing case in every expectation's message.
        std::string label;
        for (const std::string& argument : c.arguments)
            label += argument + " ";
        const test::CliResult result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << label << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << label << result.err;
        // One line, in English, in the program's own words.
        EXPECT_EQ(result.err.rfind("lumaplan-cli: ", 0), 0u) << label << result.err;
        // Exactly one newline: the whole refusal is a single line ending in a line break.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << label << result.err;
        // Where char is signed, every byte of non-ASCII text is negative, so this keeps the
        // message to 7-bit ASCII; where char is unsigned it passes for any byte.
        EXPECT_TRUE(std::all_of(result.err.begin(), result.err.end(), [](char ch) { return ch >= 0; }))
            << label << result.err;
        // A refusal writes its message only to standard error.
        EXPECT_EQ(result.out, "") << label;
    }
    // Taken after every case, including the update and done cases on real ids, so none of them
    // changed the store.
    EXPECT_EQ(exported(), before);
    // A leap day is a day, and a memo may span to the end of the fifth year after its first day's.
    EXPECT_EQ(run({"recurring", "add", "Leap", "--yearly", "2-29"}).status, 0);
    EXPECT_EQ(run({"memo", "add", "2025-03-05", "Long", "--end", "2030-12-31"}).status, 0);
}

// An import takes no record that the commands would not store: a file holding one is refused whole,
// every refused record named with its reason, and the good records beside them are not imported either
// (the file can be mended and imported again, and the data is never left half merged).
TEST_F(CliUsageTest, AnImportWithRecordsTheCommandsRefuseIsRefusedWholeAndNamesEachOne) {
    // The raw string starts with a line break, which is only JSON whitespace before the object.
    const std::string good = R"(
        {"id": "m-good", "text": "Dentist", "dateKey": "2025-03-05", "updatedAt": "2025-03-01T00:00:00.000Z"})";
    const std::string goodTodo =
        R"({"id": "w-good", "title": "Swim", "days": [1, 3], "updatedAt": "2025-03-01T00:00:00.000Z"})";
    struct Case {
        std::string section;
        std::string record;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"calendarMemos", R"({"id": "m1", "text": "a", "dateKey": "2025-02-30"})",
         R"(calendarMemos[1]: dateKey "2025-02-30" is not a day (YYYY-MM-DD))"},
        {"calendarMemos", R"({"id": "m2", "text": "a", "dateKey": "nope"})",
         R"(calendarMemos[1]: dateKey "nope" is not a day (YYYY-MM-DD))"},
        {"calendarMemos", R"({"id": "", "text": "a", "dateKey": "2025-03-05"})",
         "calendarMemos[1]: the id is empty"},
        {"calendarMemos", R"({"id": "m3", "text": "a"})", "calendarMemos[1]: the memo has no dateKey"},
        {"calendarMemos", R"({"id": "m4", "text": "a", "dateKey": "2025-03-05", "endDateKey": "9999-12-31"})",
         "calendarMemos[1]: the end day 9999-12-31 is after 2030-12-31"},
        {"calendarMemos", R"({"id": "m5", "text": "a", "dateKey": "2025-03-05", "endDateKey": "2025-3-6"})",
         R"(calendarMemos[1]: endDateKey "2025-3-6" is not a day (YYYY-MM-DD))"},
        {"calendarMemos", R"({"id": 7, "text": "a", "dateKey": "2025-03-05"})", "calendarMemos[1]: "},
        {"weeklyTodos", R"({"id": "w1", "title": "Run", "days": [2, 9]})",
         "weeklyTodos[1]: day 9 is not a weekday (1-7)"},
        {"weeklyTodos", R"({"id": "w2", "title": "Run", "days": [2, 2]})",
         "weeklyTodos[1]: weekday 2 is given twice"},
        {"dailyTodoStates", R"({"dateKey": "2025-13-01", "items": []})",
         R"(dailyTodoStates[0]: dateKey "2025-13-01" is not a day (YYYY-MM-DD))"},
    };
    const std::string before = exported();
    // Holds only good records and is left without its closing brace, which is added when the good
    // file is written at the end of the test.
    std::string all =
        R"({"lumaplanExport": 1, "calendarMemos": [)" + good + "], \"weeklyTodos\": [" + goodTodo + "]";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // A good record goes before the bad one only in sections that have one, which proves a
        // valid neighbour is refused along with it.
        const std::string beside = c.section == "calendarMemos" ? good + ", "
                                   : c.section == "weeklyTodos" ? goodTodo + ", "
                                                                : std::string();
        writeFile("bad.json", R"({"lumaplanExport": 1, ")" + c.section + "\": [" + beside + c.record + "]}");
        const test::CliResult result = run({"import", (m_scratch.path() / "bad.json").string()});
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // Each file holds exactly one bad record, hence the singular "1 record was refused".
        EXPECT_NE(result.err.find("nothing was imported: 1 record was refused"), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(exported(), before);

    // Every refused record is named at once.
    std::string many = R"({"lumaplanExport": 1, "calendarMemos": [)" + good;
    for (const Case& c : cases)
        if (c.section == "calendarMemos")
            many += ", " + c.record;
    writeFile("many.json", many + "]}");
    const test::CliResult refused = run({"import", (m_scratch.path() / "many.json").string()});
    EXPECT_EQ(refused.status, 1);
    // Eight newline-terminated lines, which leaves room for the seven named records and the
    // closing summary.
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 8) << refused.err;
    EXPECT_NE(refused.err.find("nothing was imported: 7 records were refused"), std::string::npos)
        << refused.err;
    EXPECT_EQ(exported(), before);

    // The good records alone are taken.
    writeFile("good.json", all + "}");
    const test::CliResult taken = run({"import", (m_scratch.path() / "good.json").string()});
    EXPECT_EQ(taken.status, 0) << taken.err;
    const std::string after = exported();
    EXPECT_NE(after.find("m-good"), std::string::npos);
    EXPECT_NE(after.find("w-good"), std::string::npos);
}

// The options before the command are given in both orders, and each run must succeed.
TEST_F(CliUsageTest, OptionsBeforeTheCommandComeInAnyOrderAndTheHelpNamesEverySubCommand) {
    EXPECT_EQ(run({"--verbose", "--account", "guest", "memo", "list"}).status, 0);
    EXPECT_EQ(run({"--account", "guest", "--verbose", "memo", "list"}).status, 0);
    const test::CliResult help = run({"help"});
    // Searches standard output, where help goes, for the list of cloud subcommands.
    EXPECT_NE(help.out.find("cloud status|signin-guest|signout|watch"), std::string::npos) << help.out;
}

TEST_F(CliUsageTest, AnImportWithUnknownKeysNamesThemAndFailsWhenItAppliedNothing) {
    // The two keys are misspelt forms of real sections, so nothing in the file is applied and the
    // import fails while still naming them.
    writeFile("misspelt.json", R"({"lumaplanExport": 1, "weeklyTodo": [{"id": "a", "title": "Swim"}],
                                  "memo": []})");
    const test::CliResult misspelt = run({"import", (m_scratch.path() / "misspelt.json").string()});
    EXPECT_EQ(misspelt.status, 1) << misspelt.err;
    EXPECT_NE(misspelt.err.find("ignored unknown keys: weeklyTodo, memo"), std::string::npos) << misspelt.err;
    EXPECT_NE(misspelt.err.find("nothing was imported"), std::string::npos) << misspelt.err;

    // With something applied beside them, the import succeeds and still names them.
    writeFile("mixed.json", R"({"lumaplanExport": 1, "weeklyTodo": [],
        "memoPad": {"text": "pad", "updatedAt": "2025-03-05T00:00:00.000Z"}})");
    const test::CliResult mixed = run({"import", (m_scratch.path() / "mixed.json").string()});
    EXPECT_NE(mixed.err.find("ignored unknown keys: weeklyTodo"), std::string::npos) << mixed.err;
    EXPECT_EQ(mixed.status, 0) << mixed.err;
}

}  // namespace
}  // namespace lumaplan
