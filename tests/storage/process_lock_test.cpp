#include "storage/process_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lumaplan_error.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace lumaplan {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::writeText;

// Whatever a holder that is gone left behind, the next process takes the lock at once: only a live
// holder's kernel lock counts, never the file or what it says.
TEST(ProcessLockTest, WhatAGoneHolderLeftNeverKeepsTheLock) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no file
    };
    const std::vector<Case> cases = {
        {"no file", nullptr},
        {"an empty file (killed before it wrote its id)", ""},
        {"the id of a process that is gone", "999999999\n"},
        {"an older version's lock with host and program", "999999999\nlumaplan\nsomehost\n"},
        {"bytes that are no id", "\x01\x02garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "planner-data.lock";
        if (c.content != nullptr)
            writeText(file, c.content);
        std::unique_ptr<ProcessLock> lock = ProcessLock::tryTake(file);
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(ProcessLock::tryTake(file), nullptr) << "held while it lives";
        lock.reset();
        EXPECT_NE(ProcessLock::tryTake(file), nullptr) << "free once let go";
    }
}

// A lock that cannot be taken for another reason than a holder says why at once.
TEST(ProcessLockTest, AFailureToLockNamesItsCause) {
    TempDir dir;
    fs::create_directories(dir / "a folder");
    writeText(dir / "a file", "");
    struct Case {
        fs::path file;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {dir / "a folder", "Cannot open lock file"},
        {dir / "missing" / "x.lock", "Cannot open lock file"},
        {dir / "a file" / "x.lock", "Cannot open lock file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            ProcessLock::tryTake(c.file);
            ADD_FAILURE() << "no error";
        } catch (const LumaplanError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(c.cause), std::string::npos) << text;
            EXPECT_NE(text.find(c.file.filename().string()), std::string::npos) << text;
        }
    }
}

#ifndef _WIN32
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// A holder in another process keeps the lock and is named by its id until it dies, however it dies;
// the file is the user's alone, also one an older version left readable.
TEST(ProcessLockTest, AHolderInAnotherProcessHoldsItUntilKilled) {
    TempDir dir;
    const fs::path file = dir / "planner-data.lock";
    writeText(file, "");
    fs::permissions(file, fs::perms(0644));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto lock = ProcessLock::tryTake(file);
        const char byte = lock ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1)
            _exit(2);
        ::pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_EQ(ProcessLock::tryTake(file), nullptr);
    EXPECT_EQ(ProcessLock::holderProcessId(file), child);
    EXPECT_EQ(modeOf(file), 0600u);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    const auto lock = ProcessLock::tryTake(file);
    ASSERT_NE(lock, nullptr) << "a killed holder leaves the lock free";
    EXPECT_EQ(ProcessLock::holderProcessId(file), ::getpid());
    EXPECT_EQ(modeOf(file), 0600u);
}

// Killed at any moment of taking it, a holder never locks out the next process: many children are
// killed at random points of tryTake, and the lock is free after each.
TEST(ProcessLockTest, KillsDuringTakingNeverLockOut) {
    TempDir dir;
    const fs::path file = dir / "planner-data.lock";
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                ProcessLock::tryTake(file);
        }
        ::usleep(static_cast<useconds_t>(round * 50));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ASSERT_NE(ProcessLock::tryTake(file), nullptr) << "round " << round;
    }
}
#endif

}  // namespace
}  // namespace lumaplan
