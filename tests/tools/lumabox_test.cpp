/*
 * Runs the lumabox tool as a separate process through a shell pipe on a box file built byte by
 * byte. Each test checks the exit status and standard output, and that the file's bytes are
 * unchanged. goldenFile builds seven frames: two typed records, two date-times, a list, and a key
 * written and then deleted. Each test writes it, or a damaged copy, into a fresh TempFolder. Here
 * status 0 goes with a sound file, 1 with damage found, and 2 with a wrong command line, a missing
 * file or a frame dump can't read.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lumaplan/build_info.h"
#include "storage/box/box_test_support.h"

namespace lumaplan {
namespace {

using namespace testing_box;

// exitCode is -1 when the shell did not exit normally, for example on a signal. out holds stdout
// only, because lumabox() sends stderr to /dev/null.
struct ToolRun {
    int exitCode;
    std::string out;
};

// The path is wrapped in single quotes so spaces survive the shell. The pipe is read to its end
// before pclose, whose wait status is decoded below.
ToolRun lumabox(const std::string& command, const std::filesystem::path& file) {
    const std::string line =
        std::string(LUMABOX_PATH) + " " + command + " '" + file.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(line.c_str(), "r");
    ToolRun run{-1, {}};
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        run.out.append(buf, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A weekly to-do (type 33) and a recurring event (type 39), a date-time in each zone, a deletion.
Bytes goldenFile() {
    const Bytes weekly = ByteBuilder()
                             .u8(33)
                             .u8(10)
                             .u8(0)
                             .tText("w1")
                             .u8(1)
                             .tText("Gym")
                             .u8(2)
                             .u8(6)
                             .u32(1)
                             .f64(2)
                             .u8(3)
                             .tBool(false)
                             .u8(4)
                             .tNull()
                             .u8(5)
                             .tNull()
                             .u8(6)
                             .tNull()
                             .u8(7)
                             .tText("#2196F3")
                             .u8(8)
                             .tDate(1740789000000.0, true)
                             .u8(9)
                             .tBool(false)
                             .bytes();
    const Bytes event = ByteBuilder()
                            .u8(39)
                            .text("Birthday")
                            .text("")
                            .text("2025-04-10T00:00:00.000")
                            .f64(4294901760.0)
                            .bytes();
    // There are seven frames in all. The value-less frame for "gone" is the deletion, so check
    // reports 7 frames read, 1 deleted and 5 live entries.
    return concat({
        frame(textKey("weekly"), weekly),
        frame(intKey(3), ByteBuilder().tDate(1740789000000.0, false).bytes()),
        frame(textKey("event"), event),
        frame(intKey(1), ByteBuilder().tDate(1740789000000.0, true).bytes()),
        frame(textKey("gone"), ByteBuilder().tText("x").bytes()),
        frame(textKey("gone")),
        frame(textKey("list"), ByteBuilder().u8(10).u32(2).tInt(1).tNull().bytes()),
    });
}

class LumaboxTest : public ::testing::Test {
protected:
    // Declared before `file`, so it is built first and `file` can be computed from it.
    TempFolder folder;
    std::filesystem::path file = folder / "golden.box";
};

TEST_F(LumaboxTest, DumpShowsLiveEntriesInKeyOrderAndChangesNothing) {
    writeFile(file, goldenFile());
    const ToolRun run = lumabox("dump", file);
    EXPECT_EQ(run.exitCode, 0);
    // Integer keys come before text keys. "gone" is absent because its last frame deletes it.
    EXPECT_EQ(
        run.out,
        R"({"key":1,"type":18,"value":"2025-03-01T00:30:00.000Z"})"
        "\n"
        R"({"key":3,"type":18,"value":"2025-03-01T09:30:00.000"})"
        "\n"
        R"({"key":"event","type":39,"value":{"title":"Birthday","startDate":"2025-04-10T00:00:00.000","color":4294901760,"cycleType":"none","isLunar":false,"updatedAt":"2025-04-10T00:00:00.000","deleted":false}})"
        "\n"
        R"({"key":"list","type":10,"value":[1,null]})"
        "\n"
        R"({"key":"weekly","type":33,"value":{"id":"w1","title":"Gym","days":[2],"isCompleted":false,"startTime":null,"endTime":null,"textTime":null,"color":"#2196F3","updatedAt":"2025-03-01T00:30:00.000Z","deleted":false}})"
        "\n");
    // dump must leave the bytes exactly as written.
    EXPECT_EQ(readFile(file), goldenFile());
}

TEST_F(LumaboxTest, CheckReportsFramesDamageAndDeletions) {
    writeFile(file, goldenFile());
    ToolRun run = lumabox("check", file);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("frames read: 7\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("deleted: 1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("damage: none"), std::string::npos) << run.out;

    Bytes damaged = goldenFile();
    const std::size_t goodSize = damaged.size();
    // Five bytes after the last sound frame can't be read as a frame, so the damaged tail starts
    // at offset goodSize.
    damaged.insert(damaged.end(), {40, 0, 0, 0, 1});
    writeFile(file, damaged);
    run = lumabox("check", file);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("damaged tail at offset " + std::to_string(goodSize)), std::string::npos)
        << run.out;
    EXPECT_EQ(readFile(file), damaged) << "check must not cut the tail";
    // dump fails on the same damage with status 1 and also leaves the file as it is.
    EXPECT_EQ(lumabox("dump", file).exitCode, 1);
    EXPECT_EQ(readFile(file), damaged);

    // A damaged frame in the middle is skipped: every other entry is still shown, and the tools say
    // where the damage is, fail, and change nothing.
    Bytes middle = goldenFile();
    // The first two bytes, low byte first, are read as the whole length of the first frame, which
    // is also the offset where the second frame (key 3) starts.
    const std::size_t weeklyLength = middle[0] | middle[1] << 8;
    middle[weeklyLength + 12] ^= 0x04;  // inside the value of the second frame (key 3)
    writeFile(file, middle);
    run = lumabox("check", file);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("damaged frame at offset " + std::to_string(weeklyLength) + " skipped"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("key 3"), std::string::npos) << run.out;
    const ToolRun dump = lumabox("dump", file);
    EXPECT_EQ(dump.exitCode, 1);
    // The damaged key-3 entry is left out, while each of the other four live entries still
    // appears.
    EXPECT_EQ(dump.out.find(R"({"key":3,)"), std::string::npos) << dump.out;
    for (const char* key : {R"({"key":1,)", R"({"key":"event",)", R"({"key":"list",)", R"({"key":"weekly",)"})
        EXPECT_NE(dump.out.find(key), std::string::npos) << key;
    EXPECT_EQ(readFile(file), middle);

    // A sound frame whose value starts with an unknown type id. check reports it with status 1,
    // while dump can't show it and fails with status 2.
    writeFile(file, concat({goldenFile(), frame(intKey(9), {77})}));
    run = lumabox("check", file);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("Cannot read, unknown typeId: 77"), std::string::npos) << run.out;
    EXPECT_EQ(lumabox("dump", file).exitCode, 2);
}

// `check --json` answers the same facts as one JSON object, with the same exit status.
TEST_F(LumaboxTest, CheckAnswersInJson) {
    Bytes middle = goldenFile();
    const std::size_t weeklyLength = middle[0] | middle[1] << 8;
    middle[weeklyLength + 12] ^= 0x04;  // inside the value of the second frame (key 3)
    Bytes unreadable = concat({goldenFile(), frame(intKey(9), {77})});
    struct Row {
        const char* name;
        Bytes bytes;
        int exitCode;
        std::string expected;
    };
    // Each row gives the part of the JSON that proves its case. The sound row checks all the
    // counters at once: 7 frames, 5 live, 1 deleted, no damage.
    const std::vector<Row> rows = {
        {"sound", goldenFile(), 0,
         R"("framesRead":7,"liveEntries":5,"deleted":1,"damage":[],"unreadable":null})"},
        {"damaged frame", middle, 1,
         R"("damage":[{"kind":"damagedFrame","offset":)" + std::to_string(weeklyLength)},
        {"unreadable frame", unreadable, 1, R"("unreadable":{"offset":)"},
    };
    for (const Row& row : rows) {
        writeFile(file, row.bytes);
        const ToolRun run = lumabox("check --json", file);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.name;
        // The object must begin with the file path and the file's size in bytes.
        EXPECT_EQ(run.out.rfind(
                      R"({"file":")" + file.string() + R"(","bytes":)" + std::to_string(row.bytes.size()), 0),
                  0u)
            << row.name << ": " << run.out;
        EXPECT_NE(run.out.find(row.expected), std::string::npos) << row.name << ": " << run.out;
        // Exactly one newline, so the whole answer is a single line.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << row.name;
    }
}

TEST_F(LumaboxTest, CompactKeepsTheEntriesAndDropsDeadFrames) {
    writeFile(file, goldenFile());
    const std::string before = lumabox("dump", file).out;
    EXPECT_EQ(lumabox("compact", file).exitCode, 0);
    // Compaction rewrites only the five live entries and drops both frames of "gone", so the file
    // shrinks while the dump stays the same.
    EXPECT_LT(std::filesystem::file_size(file), goldenFile().size());
    EXPECT_EQ(lumabox("dump", file).out, before);
    const ToolRun check = lumabox("check", file);
    EXPECT_NE(check.out.find("frames read: 5\n"), std::string::npos) << check.out;
    // No compaction file is left next to the box.
    EXPECT_FALSE(std::filesystem::exists(folder / "golden.boxc"));
    // Upper.box was never written, so compacting it fails with status 2.
    EXPECT_EQ(lumabox("compact", folder / "Upper.box").exitCode, 2);
}

// Help and version answer on stdout with status 0; a wrong command line is named on stderr with the
// usage line, status 2, and nothing on stdout.
TEST_F(LumaboxTest, CommandLineConventions) {
    // stderr goes to a file so that each row can check it. The 2> redirection truncates the file
    // on every run, so it holds only that row's output.
    const std::string errFile = (folder / "stderr").string();
    struct Row {
        std::string arguments;
        int exitCode;
        std::string outStart;
        std::string errStart;
    };
    const std::vector<Row> rows = {
        {"--help", 0, "usage: lumabox dump FILE", ""},
        {"-h", 0, "usage: lumabox dump FILE", ""},
        {"--version", 0, "lumabox " LUMAPLAN_VERSION "\n", ""},
        {"--bogus", 2, "", "lumabox: unknown option '--bogus'\nusage: lumabox"},
        {"dump --json x.box", 2, "", "lumabox: unknown option '--json'\nusage: lumabox"},
        {"", 2, "", "lumabox: missing arguments\nusage: lumabox"},
        {"frobnicate x.box", 2, "", "lumabox: unknown command 'frobnicate'\nusage: lumabox"},
    };
    for (const Row& row : rows) {
        const std::string line = std::string(LUMABOX_PATH) + " " + row.arguments + " 2>'" + errFile + "'";
        FILE* pipe = ::popen(line.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        const int status = ::pclose(pipe);
        const Bytes err = readFile(errFile);
        const std::string errText(err.begin(), err.end());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, row.exitCode) << row.arguments;
        EXPECT_EQ(out.rfind(row.outStart, 0), 0u) << row.arguments << ": " << out;
        // Pairs with the prefix check above: an empty outStart demands empty stdout, since an
        // empty prefix would match anything.
        EXPECT_EQ(out.empty(), row.outStart.empty()) << row.arguments;
        EXPECT_EQ(errText.rfind(row.errStart, 0), 0u) << row.arguments << ": " << errText;
        EXPECT_EQ(errText.empty(), row.errStart.empty()) << row.arguments << ": " << errText;
    }
}

}  // namespace
}  // namespace lumaplan
