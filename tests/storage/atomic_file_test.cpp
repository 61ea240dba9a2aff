/*
 * Tests writeFileAtomically and removeStaleTemporaryFiles from what is left on disk afterwards:
 * the target's content and mode, and a sorted listing of its folder that would show any leftover
 * temporary file. Refusals on bad targets and a write cut short by a file size limit must each
 * throw LumaplanError and leave the old content in place. The stale-file test names files after
 * the pid of a child that has already ended and after this process's own pid. Only the dead
 * writer's temporaries with a well-formed suffix may be removed.
 */
#include "storage/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/lumaplan_error.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::TempDir;
using testing::writeText;

// Sorted, so comparing with a literal vector does not depend on the order directory_iterator
// yields entries; any leftover temporary shows up as an extra name.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    // The 0777 mask keeps only the permission bits and drops the file type bits. stat's result is
    // not checked, so a missing file reads as 0 from the zeroed struct.
    return st.st_mode & 0777;
}

TEST(AtomicFileTest, ReplacesTheWholeFileOwnerOnlyAndLeavesNothingElse) {
    TempDir dir;
    const fs::path file = dir / "data.json";
    // The old content is longer than the new, so bytes left over from it would show in the read at
    // 46.
    writeText(file, "old content that is longer than the new");
    // Starting from 0644 makes the 0600 check at 47 show that the mode comes from the write and is
    // not carried over from the old file.
    fs::permissions(file, fs::perms(0644));
    writeFileAtomically(file, "new");
    EXPECT_EQ(readText(file), "new");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"data.json"});

    // A link is followed: the file it points to changes, the link stays a link.
    fs::create_directories(dir / "real");
    writeText(dir / "real" / "target.json", "before");
    // The target sits in a subfolder, so the listing at 57 checks the target's own folder for a
    // leftover temporary.
    fs::create_symlink(dir / "real" / "target.json", dir / "link.json");
    writeFileAtomically(dir / "link.json", "through the link");
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_EQ(readText(dir / "real" / "target.json"), "through the link");
    EXPECT_EQ(namesIn(dir / "real"), std::vector<std::string>{"target.json"});
}

// Each refusal or failure leaves the target as it was and no temporary file anywhere.
TEST(AtomicFileTest, FailuresLeaveTheTargetAndNoTemporaryFile) {
    TempDir dir;
    fs::create_directories(dir / "folder");
    // A pipe is an existing target that is neither a regular file nor a folder; the link to it
    // checks that the refusal also holds after following a link.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink(dir / "pipe", dir / "link-to-pipe");
    struct Case {
        const char* name;
        fs::path target;
    };
    const std::vector<Case> cases = {
        {"no name at all", fs::path()},
        {"a folder", dir / "folder"},
        {"a name ending in a separator", dir / "folder/"},
        {"a pipe", dir / "pipe"},
        {"a link to a pipe", dir / "link-to-pipe"},
        {"a folder that does not exist", dir / "missing" / "file.json"},
    };
    // Taken once before the loop; every case must leave the top listing exactly as it was.
    const auto before = namesIn(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(writeFileAtomically(c.target, "content"), LumaplanError);
        EXPECT_EQ(namesIn(dir.path()), before);
        // Catches a temporary made inside the folder, which the "folder/" and "a folder" targets
        // point at.
        EXPECT_TRUE(fs::is_empty(dir / "folder"));
    }
    // The pipe must still be a fifo, not replaced by a regular file.
    EXPECT_EQ(fs::status(dir / "pipe").type(), fs::file_type::fifo);
}

// A disk that fills up mid-write (a file size limit here): the old content stays, the partial copy goes.
TEST(AtomicFileTest, AWriteThatRunsOutOfSpaceKeepsTheOldContent) {
    TempDir dir;
    const fs::path file = dir / "data.json";
    writeText(file, "old");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process; ignored, a write past the limit fails with
    // EFBIG instead, so the error can reach writeFileAtomically. The old limit and handler are put
    // back before the checks that read the file.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 1024 bytes against 4096 bytes of content, so the write of the temporary copy passes the
    // limit partway.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(writeFileAtomically(file, std::string(4096, 'x')), LumaplanError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(readText(file), "old");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"data.json"});
}

TEST(AtomicFileTest, StaleTemporaryFilesOfDeadWritersAreRemoved) {
    TempDir dir;
    const fs::path file = dir / "preferences.json";
    // A process that has ended: its pid is free (and, for the length of this test, not reused).
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(::getpid());
    // Of these, only "tmp.<dead>" and "tmp.<dead>.3" are expected to go. A live pid, a non-numeric
    // pid, a trailing dot, the lock and corrupted files, and another file's temporaries are all
    // kept.
    for (const std::string& name : std::vector<std::string>{
             "preferences.json", "preferences.json.tmp." + dead, "preferences.json.tmp." + dead + ".3",
             "preferences.json.tmp." + alive + ".0", "preferences.json.tmp.x1",
             "preferences.json.tmp." + dead + ".", "preferences.json.lock", "preferences.json.corrupted.17",
             "other.json.tmp." + dead}) {
        writeText(dir / name, "x");
    }
    const auto removed = removeStaleTemporaryFiles(file);
    EXPECT_EQ(removed.size(), 2u);
    std::vector<std::string> kept = {"other.json.tmp." + dead,
                                     "preferences.json",
                                     "preferences.json.corrupted.17",
                                     "preferences.json.lock",
                                     "preferences.json.tmp." + dead + ".",
                                     "preferences.json.tmp." + alive + ".0",
                                     "preferences.json.tmp.x1"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(namesIn(dir.path()), kept);
    // A folder that does not exist gives an empty result rather than an exception.
    EXPECT_TRUE(removeStaleTemporaryFiles(dir / "absent" / "file.json").empty());
}

}  // namespace
}  // namespace lumaplan
