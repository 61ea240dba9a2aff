// lumaplan-cli and the lock on the planner's data: what a killed holder leaves never locks the user
// out, and a lock that cannot be taken says why at once instead of waiting for a holder that is not
// there.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;

class CliDataLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(cwd());
        fs::create_directories(m_scratch.path() / "runtime");
        fs::permissions(m_scratch.path() / "runtime", fs::perms::owner_all);
    }

    fs::path cwd() const { return m_scratch.path() / "cwd"; }
    fs::path dataFolder() const { return m_scratch.path() / "data" / "lumaplan"; }

    test::CliResult run(const std::vector<std::string>& arguments,
                        std::map<std::string, std::string> env = {}) {
        env.emplace("HOME", (m_scratch.path() / "home").string());
        env.emplace("XDG_CONFIG_HOME", (m_scratch.path() / "config").string());
        env.emplace("XDG_DATA_HOME", (m_scratch.path() / "data").string());
        env.emplace("XDG_RUNTIME_DIR", (m_scratch.path() / "runtime").string());
        // A command that waited for the data would fail after this long, with "in use by".
        env.emplace("LUMAPLAN_CLI_WAIT_SECONDS", "3");
        return test::runProgram(LUMAPLAN_CLI, arguments, cwd(), env, m_scratch.path());
    }

    testing::TempDir m_scratch;
};

// A holder killed between creating the lock file and writing its id (or at any other moment) leaves a
// file behind; no file a holder that is gone left keeps the next command out.
TEST_F(CliDataLockTest, LockFilesLeftByKilledHoldersAreFree) {
    const std::vector<std::pair<const char*, std::string>> leftovers = {
        {"empty lock", ""},
        {"gone process", "999999999\n"},
        {"older version's lock of a gone process", "999999999\nlumaplan-cli\nhost\n"},
        {"garbage", "\x7f\x01\x02"},
    };
    for (const auto& [name, content] : leftovers) {
        SCOPED_TRACE(name);
        testing::writeText(dataFolder() / "planner-data.lock", content);
        const test::CliResult add = run({"memo", "add", "2026-05-01", name});
        EXPECT_EQ(add.status, 0) << add.err;
        EXPECT_EQ(add.err.find("in use"), std::string::npos) << add.err;
        const test::CliResult list = run({"memo", "list", "--date", "2026-05-01"});
        EXPECT_NE(list.out.find(name), std::string::npos) << list.out << list.err;
    }
    EXPECT_FALSE(fs::exists(dataFolder() / "planner-data.lock")) << "a holder that let go removes it";
}

// A data lock that cannot be taken for another reason than a holder fails at once and names the cause.
TEST_F(CliDataLockTest, ALockThatCannotBeTakenNamesTheCause) {
    // A file where the data folder's parent should be: nothing can be made below it.
    testing::writeText(m_scratch.path() / "blocked", "");
    const test::CliResult add =
        run({"memo", "add", "2026-05-01", "x"}, {{"XDG_DATA_HOME", (m_scratch.path() / "blocked").string()}});
    EXPECT_EQ(add.status, 1);
    EXPECT_NE(add.err.find("Not a directory"), std::string::npos) << add.err;
    EXPECT_EQ(add.err.find("in use"), std::string::npos) << add.err;
    EXPECT_EQ(add.err.find("gave up"), std::string::npos) << add.err;
}

// On a full disk a command that only reads still reads (the cloud cache, which it does not need, is
// never opened), and a change fails with the real cause.
TEST_F(CliDataLockTest, AFullDiskStillReadsAndNamesTheCauseOfAFailedChange) {
    const fs::path disk = m_scratch.path() / "disk";
    fs::create_directories(disk);
    if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    struct Unmount {
        fs::path folder;
        ~Unmount() { ::umount2(folder.c_str(), MNT_DETACH); }
    } unmount{disk};
    // Every folder of the user's on the small disk.
    const std::map<std::string, std::string> onDisk = {{"HOME", (disk / "home").string()},
                                                       {"XDG_DATA_HOME", (disk / "data").string()},
                                                       {"XDG_CONFIG_HOME", (disk / "config").string()}};
    const auto run = [&](const std::vector<std::string>& arguments) { return this->run(arguments, onDisk); };
    const fs::path& data = disk;

    ASSERT_EQ(run({"memo", "add", "2026-05-01", "kept"}).status, 0);
    // Fill what is left, a few bytes at a time at the end.
    {
        std::FILE* filler = std::fopen((data / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        filler = std::fopen((data / "filler-small").c_str(), "wb");
        while (filler != nullptr && std::fputc('x', filler) != EOF && std::fflush(filler) == 0) {
        }
        if (filler != nullptr)
            std::fclose(filler);
    }

    const test::CliResult list = run({"memo", "list", "--date", "2026-05-01"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("kept"), std::string::npos) << list.out;
    const fs::path exportFile = m_scratch.path() / "export.json";
    const test::CliResult exported = run({"export", exportFile.string()});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(testing::readText(exportFile).find("kept"), std::string::npos);

    // Longer than the room left in the box file's last page, so the append needs a new one.
    const test::CliResult add = run({"memo", "add", "2026-05-02", std::string(20000, 'n')});
    EXPECT_NE(add.status, 0);
    EXPECT_NE(add.err.find("No space left on device"), std::string::npos) << add.err;
    EXPECT_EQ(add.err.find("in use"), std::string::npos) << add.err;
    EXPECT_EQ(add.err.find("Document cache"), std::string::npos) << add.err;
}

}  // namespace
}  // namespace lumaplan
