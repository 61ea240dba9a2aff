// What lumaplan-cli does with damaged, unreadable and misplaced files: it never loses data silently,
// never changes a file from a command that only reads, and never writes through something that is not
// a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each test runs the tool against fresh XDG folders in a scratch folder, damages the weekly to-do
// box or the preferences file byte by byte, then checks the exit status, the warning text and the
// bytes left on disk.
class CliDataSafetyTest : public ::testing::Test {
protected:
    // Exit status of a run that met damaged data; the list below still prints what it could read.
    static constexpr int kExitDataLost = 3;

    static Bytes readBytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    static void writeBytes(const fs::path& file, const Bytes& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        // Truncates first, so the file holds exactly these bytes, as the later byte-for-byte
        // comparisons need.
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Reads a little-endian 32-bit value. For example, bytes 0x10 0x01 0x00 0x00 give 0x110 = 272.
    // Only the top byte is cast to unsigned, because a byte of 0x80 or more shifted by 24 as an
    // int would not fit.
    static std::uint32_t lengthAt(const Bytes& bytes, std::size_t offset) {
        return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
               static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
    }

    // Keeps only the permission bits, for comparison with 0600 and 0700 below. If stat fails, the
    // zeroed struct gives 0.
    static mode_t modeOf(const fs::path& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    }

    // Files in `folder` whose names start with `prefix`.
    static std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // rfind from position 0 is a prefix test: it only matches names that start with
            // prefix.
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path());
        }
        return found;
    }

    void SetUp() override { fs::create_directories(cwd()); }

    fs::path cwd() const { return m_scratch.path() / "cwd"; }
    fs::path dataFolder() const { return m_scratch.path() / "data" / "lumaplan"; }
    fs::path boxFolder() const { return dataFolder() / "boxes"; }
    // The guest's weekly to-do box, which the frame tests damage.
    fs::path weeklyBox() const { return boxFolder() / "weekly_todos_dialog__guest.box"; }

    // Points HOME and both XDG folders into the scratch folder, so dataFolder() matches where the
    // tool writes.
    test::CliResult run(const std::vector<std::string>& arguments) {
        const std::map<std::string, std::string> env = {
            {"HOME", (m_scratch.path() / "home").string()},
            {"XDG_CONFIG_HOME", (m_scratch.path() / "config").string()},
            {"XDG_DATA_HOME", (m_scratch.path() / "data").string()},
        };
        return test::runProgram(LUMAPLAN_CLI, arguments, cwd(), env, m_scratch.path());
    }

    // Expects status 0, naming the command's first word on failure, and returns the result for
    // further checks.
    test::CliResult runOk(const std::vector<std::string>& arguments) {
        test::CliResult result = run(arguments);
        EXPECT_EQ(result.status, 0) << arguments[0] << ": " << result.err;
        return result;
    }

    // Five weekly to-dos; the list is one value, so every add leaves the previous frame superseded.
    void addFiveTodos() {
        for (int i = 0; i < 5; ++i)
            runOk({"todo", "weekly", "add", "Todo " + std::to_string(i), "--days", "1"});
    }

    testing::TempDir m_scratch;
};

TEST_F(CliDataSafetyTest, ADamagedOldFrameCostsNothingElseAndIsReportedUntilRepaired) {
    addFiveTodos();
    Bytes damaged = readBytes(weeklyBox());
    // Each frame starts with its 32-bit length, so the first frame's length is read at offset 0.
    // The assertion keeps first / 2 inside the file: with first = 40, say, byte 20 gets one bit
    // flipped.
    const std::uint32_t first = lengthAt(damaged, 0);
    ASSERT_LT(first, damaged.size());
    damaged[first / 2] ^= 0x20;  // inside the first, long superseded frame
    writeBytes(weeklyBox(), damaged);

    // A command that only reads reports the damage and leaves the file exactly as it is.
    test::CliResult list = run({"todo", "weekly", "list"});
    // Status 3, yet all five to-dos are listed: the damaged frame was superseded, so the current
    // list still reads.
    EXPECT_EQ(list.status, kExitDataLost) << list.err;
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(list.out.find("\"Todo " + std::to_string(i) + "\""), std::string::npos) << list.out;
    // The warning names the box, offset 0 and the first frame's length in bytes.
    EXPECT_NE(list.err.find(weeklyBox().string()), std::string::npos) << list.err;
    EXPECT_NE(list.err.find("offset 0"), std::string::npos) << list.err;
    EXPECT_NE(list.err.find(std::to_string(first) + " bytes"), std::string::npos) << list.err;
    EXPECT_EQ(readBytes(weeklyBox()), damaged);
    // No .corrupted. copy is made either; making one is left to a command that writes.
    EXPECT_TRUE(filesStartingWith(boxFolder(), "weekly_todos_dialog__guest.box.corrupted.").empty());

    // A command that writes keeps the damaged file whole beside it before it repairs the box.
    test::CliResult add = run({"todo", "weekly", "add", "Todo 5", "--days", "2"});
    // The add also exits with 3. Its copy holds exactly the damaged bytes with mode 0600, and the
    // warning gives the copy's path.
    EXPECT_EQ(add.status, kExitDataLost) << add.err;
    const auto backups = filesStartingWith(boxFolder(), "weekly_todos_dialog__guest.box.corrupted.");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(readBytes(backups[0]), damaged);
    EXPECT_EQ(modeOf(backups[0]), 0600u);
    EXPECT_NE(add.err.find(backups[0].string()), std::string::npos) << add.err;

    // Repaired: nothing more to report, and nothing was lost.
    list = runOk({"todo", "weekly", "list"});
    EXPECT_EQ(list.err, "");
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(list.out.find("\"Todo " + std::to_string(i) + "\""), std::string::npos) << list.out;
}

TEST_F(CliDataSafetyTest, ATornTailIsCutOnlyByACommandThatWrites) {
    addFiveTodos();
    const Bytes whole = readBytes(weeklyBox());
    Bytes torn = whole;
    torn.insert(torn.end(), {0x40, 0x00, 0x00});  // an append cut off by a crash
    writeBytes(weeklyBox(), torn);

    // A torn tail only warns: the list exits 0, names the box and leaves the three extra bytes in
    // place.
    test::CliResult list = runOk({"todo", "weekly", "list"});
    EXPECT_NE(list.err.find(weeklyBox().string()), std::string::npos) << list.err;
    EXPECT_EQ(readBytes(weeklyBox()), torn);

    test::CliResult add = runOk({"todo", "weekly", "add", "Todo 5", "--days", "2"});
    // The write reports the cut at the old end of the file, where the torn append begins, and
    // backs up the torn file first.
    EXPECT_NE(add.err.find("offset " + std::to_string(whole.size())), std::string::npos) << add.err;
    const auto backups = filesStartingWith(boxFolder(), "weekly_todos_dialog__guest.box.corrupted.");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(readBytes(backups[0]), torn);
    // Once the tail is cut, reads are quiet again.
    EXPECT_EQ(runOk({"todo", "weekly", "list"}).err, "");
}

TEST_F(CliDataSafetyTest, ARecordOfANewerVersionStopsTheCommandByNameAndStaysUntouched) {
    addFiveTodos();
    // A frame with a good checksum whose value has type byte 45: a record this version does not know.
    Bytes frame = {0, 0, 0, 0, 1, 1, 'x', 45, 7};
    // The length counts the frame plus its four checksum bytes: 9 + 4 = 13. That fits in frame[0],
    // so the other three length bytes stay 0.
    const std::uint32_t length = static_cast<std::uint32_t>(frame.size() + 4);
    frame[0] = static_cast<std::uint8_t>(length);
    // Bitwise reflected CRC-32 over the length and body, starting from all ones and inverted at
    // the end. 0u - (crc & 1) is all ones only when the low bit is set, so the polynomial is XORed
    // in only then.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : frame) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    // The checksum is appended little-endian, after the bytes it covers.
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    Bytes newer = readBytes(weeklyBox());
    newer.insert(newer.end(), frame.begin(), frame.end());
    writeBytes(weeklyBox(), newer);

    // A read and a write both stop with a non-zero status, naming the box and a newer version.
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"todo", "weekly", "list"}, {"todo", "weekly", "add", "x", "--days", "1"}}) {
        const test::CliResult result = run(command);
        EXPECT_NE(result.status, 0) << command[2];
        EXPECT_NE(result.err.find(weeklyBox().string()), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("newer version"), std::string::npos) << result.err;
    }
    // Neither command touched the unknown frame or anything else in the file.
    EXPECT_EQ(readBytes(weeklyBox()), newer);
}

// A damaged preferences file costs settings only: quests and XP live in a box. Commands that only read
// say so and leave the file byte for byte as it is; the next command that writes keeps it whole, repairs
// it and names the copy.
TEST_F(CliDataSafetyTest, ADamagedPreferencesFileCostsNoQuestAndOnlyACommandThatWritesRepairsIt) {
    // The id is cut from the JSON output by a text search, between "id":" and the next quote.
    const test::CliResult added = runOk({"quest", "add", "Read", "--target", "3"});
    const std::string idField = "\"id\":\"";
    const std::size_t at = added.out.find(idField);
    ASSERT_NE(at, std::string::npos) << added.out;
    const std::size_t from = at + idField.size();
    const std::string id = added.out.substr(from, added.out.find('"', from) - from);
    // Done once, the quest must show "xp":1 in the checks below; XP lives in a box, so the damaged
    // preferences must not change it.
    runOk({"quest", "done", id});
    runOk({"memo", "add", "2025-03-05", "Dentist"});
    const fs::path preferences = dataFolder() / "preferences.json";
    // A JSON object cut off inside a string, so the file cannot be parsed.
    const Bytes damaged = {'{', '"', 't', 'h', 'e', 'm', 'e', '_', 'm',
                           'o', 'd', 'e', '"', ':', ' ', '"', 'd'};
    writeBytes(preferences, damaged);

    // Three commands that only read the planner's data; export is among them, though it writes a
    // file of its own.
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"quest", "list"}, {"memo", "list"}, {"export", (cwd() / "out.json").string()}}) {
        SCOPED_TRACE(command[0]);
        const test::CliResult read = runOk(command);
        EXPECT_NE(read.err.find("warning: the preferences file " + preferences.string()), std::string::npos)
            << read.err;
        EXPECT_NE(read.err.find("left as it is"), std::string::npos) << read.err;
        EXPECT_EQ(readBytes(preferences), damaged);
        EXPECT_TRUE(filesStartingWith(dataFolder(), "preferences.json.corrupted.").empty());
        if (command[0] == "quest") {
            EXPECT_NE(read.out.find("\"Read\""), std::string::npos) << read.out;
            EXPECT_NE(read.out.find("\"xp\":1"), std::string::npos) << read.out;
        }
    }

    // The first command that writes makes exactly one owner-only copy of the damaged bytes and
    // names it in its warning.
    const test::CliResult write = runOk({"memo", "add", "2025-03-06", "Haircut"});
    const auto backups = filesStartingWith(dataFolder(), "preferences.json.corrupted.");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(readBytes(backups[0]), damaged);
    EXPECT_EQ(modeOf(backups[0]), 0600u);
    EXPECT_NE(write.err.find("warning: the preferences file " + preferences.string()), std::string::npos)
        << write.err;
    EXPECT_NE(write.err.find(backups[0].string()), std::string::npos) << write.err;

    // After the repair the warning is gone, and the quest, its XP and the memo added before the
    // damage are all still there.
    const test::CliResult after = runOk({"quest", "list"});
    EXPECT_EQ(after.err, "");
    EXPECT_NE(after.out.find("\"Read\""), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("\"xp\":1"), std::string::npos) << after.out;
    EXPECT_NE(runOk({"memo", "list"}).out.find("Dentist"), std::string::npos);
}

TEST_F(CliDataSafetyTest, ExportRefusesWhatIsNotARegularFileAndLeavesNoTemporaryFile) {
    runOk({"todo", "weekly", "add", "Keep", "--days", "1"});
    fs::create_directories(cwd() / "folder");
    ASSERT_EQ(::mkfifo((cwd() / "pipe").c_str(), 0600), 0);
    // An empty name, a folder, a FIFO and a path in a missing folder must each fail with status 1.
    const std::vector<std::string> names = {"", "folder", "pipe", "missing/export.json"};
    for (const std::string& name : names) {
        SCOPED_TRACE("export to \"" + name + "\"");
        const test::CliResult result = run({"export", name});
        EXPECT_EQ(result.status, 1) << result.out;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(cwd()))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        // After each failure the folder holds only what was there before: no temporary file is
        // left beside the target, and none inside folder.
        EXPECT_EQ(left, (std::vector<std::string>{"folder", "pipe"}));
        EXPECT_TRUE(fs::is_empty(cwd() / "folder"));
    }
    // The FIFO was neither replaced nor written through.
    EXPECT_EQ(fs::status(cwd() / "pipe").type(), fs::file_type::fifo);

    runOk({"export", "export.json"});
    EXPECT_NE(testing::readText(cwd() / "export.json").find("\"Keep\""), std::string::npos);
    // A normal export succeeds and is made owner-only.
    EXPECT_EQ(modeOf(cwd() / "export.json"), 0600u);
}

TEST_F(CliDataSafetyTest, DataFoldersAndFilesAreOwnerOnlyAlsoWhenTheyWereNot) {
    runOk({"todo", "weekly", "add", "Private", "--days", "1"});
    // Both folders must be 0700, and every box file and every regular file in the data folder
    // 0600.
    const auto checkPrivate = [&] {
        EXPECT_EQ(modeOf(dataFolder()), 0700u);
        EXPECT_EQ(modeOf(boxFolder()), 0700u);
        for (const auto& entry : fs::directory_iterator(boxFolder()))
            EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
        for (const auto& entry : fs::directory_iterator(dataFolder())) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
            }
        }
    };
    checkPrivate();

    // As an older version left them: readable by everyone.
    fs::permissions(dataFolder(), fs::perms(0755));
    fs::permissions(boxFolder(), fs::perms(0755));
    for (const auto& entry : fs::directory_iterator(boxFolder()))
        fs::permissions(entry.path(), fs::perms(0644));
    testing::writeText(dataFolder() / "preferences.json", "{}");
    fs::permissions(dataFolder() / "preferences.json", fs::perms(0644));
    // A command that only reads is enough to tighten the modes again.
    runOk({"todo", "weekly", "list"});
    checkPrivate();
}

// One damaged memo value (the whole collection) is kept in a copy of the file before it is dropped, and
// a value of the wrong type no longer blocks every memo command.
TEST_F(CliDataSafetyTest, ADamagedMemoValueIsKeptAsideAndNoLongerBlocksMemoCommands) {
    // A number, a JSON string whose text is not JSON, and an array of strings: each is the wrong
    // type for the memo collection.
    const std::vector<std::string> values = {"5", "\"{not json\"", "[\"a\"]"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        // Each value starts from no data, so exactly one backup is expected per round.
        fs::remove_all(dataFolder());
        fs::remove_all(m_scratch.path() / "home");  // the memo box, in Documents
        fs::create_directories(dataFolder());
        const std::string text = "{\"theme_mode\":\"dark\",\"calendar_memos__guest\":" + value + "}";
        testing::writeText(dataFolder() / "preferences.json", text);
        const test::CliResult list = runOk({"memo", "list"});
        // The damaged value is dropped, so the list is empty, but the whole preferences text is
        // kept in the copy.
        EXPECT_EQ(list.out, "[]\n");
        const auto backups = filesStartingWith(dataFolder(), "preferences.json.corrupted.");
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(testing::readText(backups[0]), text);
        // Memo commands then work again on the same data.
        EXPECT_EQ(runOk({"memo", "add", "2025-03-05", "Dentist"}).status, 0);
        EXPECT_NE(runOk({"memo", "list"}).out.find("Dentist"), std::string::npos);
    }
}

}  // namespace
}  // namespace lumaplan
