/*
 * Tests LogFile, which appends time-stamped lines to a file, keeps that file and its folder
 * owner-only, and renames the file to a .1 name when it grows past a byte bound given at
 * construction. The first test drives one writer with a fake clock, then two writers on one path,
 * to show what a writer does when the other has rotated the file under it. The second test sets
 * XDG_STATE_HOME and HOME for each row, checks the folder defaultFolder derives, and restores both
 * variables.
 */
#include "storage/log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::TempDir;

TEST(LogFileTest, LinesAreStampedPrivateAndRotatedWithinTheBound) {
    TempDir dir;
    // Neither state nor lumaplan exists yet, so LogFile must create them when opening; the folder
    // mode check below looks at the innermost one.
    const fs::path file = dir / "state" / "lumaplan" / "lumaplan.log";
    FakeClock clock(std::int64_t{1765929600123000});  // 2025-12-17T00:00:00.123Z
    {
        LogFile log(file, clock, 200);
        ASSERT_TRUE(log.isOpen());
        log.write("first key=s3cret");
        // The text after key= is written as an ellipsis, and the line is prefixed with the clock
        // time in UTC to the millisecond.
        EXPECT_EQ(readText(file), "2025-12-17T00:00:00.123Z first key=…\n");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // Forty stamped lines of 32 or 33 bytes each add up to over 1,200 bytes against a bound of
        // 200, so rotation must happen.
        for (int i = 0; i < 40; ++i)
            log.write("line " + std::to_string(i));
    }
    fs::path older = file;
    older += ".1";
    ASSERT_TRUE(fs::exists(older));
    // Each file may pass the bound by up to 40 bytes, and the last line written must be in the
    // current file.
    EXPECT_LE(fs::file_size(file), 200u + 40u);
    EXPECT_LE(fs::file_size(older), 200u + 40u);
    EXPECT_NE(readText(file).find("line 39\n"), std::string::npos);

    // A second writer (the other window) that finds the file rotated under it only reopens: the
    // older file it was writing is not pushed over the newer one.
    FakeClock later(std::int64_t{1765929700000000});
    // Both writers open the same name with a 100-byte bound before either one writes.
    LogFile a(file, later, 100);
    LogFile b(file, later, 100);
    a.write(std::string(120, 'a'));  // a rotates: the name now holds a new, empty file
    const std::string rotatedByA = readText(older);
    b.write("b");  // b's descriptor is the old file: b reopens the name
    // The later clock is 99.877 seconds after the first, which the stamp shows as 00:01:40.000.
    // b's line is appended to the end of the .1 file, which its descriptor still points at.
    EXPECT_EQ(readText(older), rotatedByA + "2025-12-17T00:01:40.000Z b\n");
    b.write("b again");
    // From its second write on, b writes to the file now under the name, which holds only b's
    // line.
    EXPECT_EQ(readText(file), "2025-12-17T00:01:40.000Z b again\n");
}

TEST(LogFileTest, FolderFollowsTheBaseDirectoryRules) {
    struct Row {
        std::optional<std::string> stateHome;
        std::optional<std::string> home;
        fs::path expected;
    };
    // A relative XDG_STATE_HOME is treated as if it were unset and falls back to
    // HOME/.local/state; with neither variable set, the result is an empty path.
    const std::vector<Row> rows = {
        {"/xdg/state", "/home/me", "/xdg/state/lumaplan"},
        {std::nullopt, "/home/me", "/home/me/.local/state/lumaplan"},
        {"relative/state", "/home/me", "/home/me/.local/state/lumaplan"},
        {std::nullopt, std::nullopt, fs::path()},
    };
    // The real values are saved first so the loop can overwrite both variables and put them back
    // at the end.
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::optional<std::string> state =
        savedState ? std::optional<std::string>(savedState) : std::nullopt;
    const std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    auto set = [](const char* name, const std::optional<std::string>& value) {
        // An empty optional unsets the variable instead of setting it to an empty string.
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    };
    for (const Row& row : rows) {
        set("XDG_STATE_HOME", row.stateHome);
        set("HOME", row.home);
        EXPECT_EQ(LogFile::defaultFolder(), row.expected) << row.stateHome.value_or("(unset)");
    }
    set("XDG_STATE_HOME", state);
    set("HOME", home);
}

}  // namespace
}  // namespace lumaplan
