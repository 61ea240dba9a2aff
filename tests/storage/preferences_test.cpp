#include "storage/preferences.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

using testing::readText;
using testing::TempDir;
using testing::writeText;

class PreferencesTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file = dir / "preferences.json";
};

TEST_F(PreferencesTest, EachTypeReadsBackAsStoredAndSurvivesAReopen) {
    {
        Preferences prefs(file);
        prefs.setBool("flag", true);
        prefs.setInt("count", 42);
        prefs.setDouble("width", 1280.0);
        prefs.setString("theme_mode", "dark");
        prefs.setStringList("list", {"a", "b"});
    }
    Preferences prefs(file);
    EXPECT_EQ(prefs.getBool("flag"), true);
    EXPECT_EQ(prefs.getInt("count"), 42);
    EXPECT_EQ(prefs.getDouble("width"), 1280.0);
    EXPECT_EQ(prefs.getString("theme_mode"), "dark");
    EXPECT_EQ(prefs.getStringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(prefs.getString("missing").has_value());
    EXPECT_EQ(nlohmann::json::parse(readText(file))["width"].dump(), "1280.0");  // a real stays a real

    prefs.remove("flag");
    EXPECT_FALSE(prefs.containsKey("flag"));
    EXPECT_FALSE(Preferences(file).containsKey("flag"));
}

TEST_F(PreferencesTest, ReadingAnotherTypeThanStoredThrows) {
    Preferences prefs(file);
    prefs.setInt("n", 1);
    prefs.setString("s", "1");
    EXPECT_THROW(prefs.getString("n"), PreferenceTypeError);
    EXPECT_THROW(prefs.getDouble("n"), PreferenceTypeError);
    EXPECT_THROW(prefs.getInt("s"), PreferenceTypeError);
    EXPECT_THROW(prefs.getStringList("s"), PreferenceTypeError);
}

TEST_F(PreferencesTest, ReadsSeeWhatAnotherStoreWroteAndWritesKeepItsKeys) {
    Preferences main(file);
    Preferences settings(file);
    main.setString("a", "1");
    EXPECT_EQ(settings.getString("a"), "1");  // refreshed because the file changed
    settings.setString("b", "2");             // written over the file it re-read, so "a" stays
    EXPECT_EQ(main.getString("b"), "2");
    main.setString("c", "3");
    const auto stored = nlohmann::json::parse(readText(file));
    EXPECT_EQ(stored.size(), 3u);
}

TEST_F(PreferencesTest, AnUnreadableFileReadsEmptyAndIsKeptBeforeTheFirstWrite) {
    FakeClock clock(DateTime::fromMillisecondsSinceEpoch(1700000000123));
    setDefaultClock(&clock);
    writeText(file, "{\"broken\": ");
    Preferences prefs(file);
    EXPECT_TRUE(prefs.getKeys().empty());
    prefs.setString("a", "1");
    setDefaultClock(nullptr);
    EXPECT_EQ(readText(dir / "preferences.json.corrupted.1700000000123"), "{\"broken\": ");
    EXPECT_EQ(Preferences(file).getString("a"), "1");
}

// Every way of meeting an unreadable file is reported: a repair and a write name the copy they kept;
// a store that leaves damage as it is changes nothing, not even by a write, and says it left the file.
TEST_F(PreferencesTest, AnUnreadableFileIsReportedAndLeftAsItIsWhenThePolicySaysSo) {
    Preferences::takeRecoveryReports();
    std::vector<PreferencesRecoveryReport> heard;
    Preferences::setRecoveryListener([&](const PreferencesRecoveryReport& r) { heard.push_back(r); });
    const std::string damaged = "{\"broken\": ";
    const std::string copy = (dir / "preferences.json.corrupted.1700000000123").string();

    writeText(file, damaged);
    {
        Preferences prefs(file);
        prefs.setDamagePolicy(Preferences::DamagePolicy::LeaveAsIs);
        EXPECT_TRUE(prefs.repairIfUnreadable(1700000000123));
        EXPECT_THROW(prefs.setString("a", "1"), LumaplanError);
        EXPECT_TRUE(prefs.getKeys().empty());
    }
    EXPECT_EQ(readText(file), damaged);
    EXPECT_FALSE(std::filesystem::exists(copy));

    {
        Preferences prefs(file);
        EXPECT_TRUE(prefs.repairIfUnreadable(1700000000123));
        EXPECT_FALSE(prefs.repairIfUnreadable(1700000000124));
        EXPECT_EQ(readText(file), "{}");
        EXPECT_EQ(readText(copy), damaged);
    }

    FakeClock clock(DateTime::fromMillisecondsSinceEpoch(1700000000200));
    setDefaultClock(&clock);
    writeText(file, damaged);
    Preferences(file).setString("a", "1");
    setDefaultClock(nullptr);
    const std::string writeCopy = (dir / "preferences.json.corrupted.1700000000200").string();
    EXPECT_EQ(readText(writeCopy), damaged);

    Preferences::setRecoveryListener({});
    const std::vector<PreferencesRecoveryReport> taken = Preferences::takeRecoveryReports();
    ASSERT_EQ(taken.size(), 3u);
    ASSERT_EQ(heard.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(taken[i].file, file.string());
        EXPECT_EQ(heard[i].backup, taken[i].backup);
    }
    EXPECT_EQ(taken[0].backup, "");
    EXPECT_EQ(taken[1].backup, copy);
    EXPECT_EQ(taken[2].backup, writeCopy);
}

TEST_F(PreferencesTest, AWriteLeavesNoTemporaryFileBehind) {
    Preferences prefs(file);
    for (int i = 0; i < 5; ++i)
        prefs.setInt("k" + std::to_string(i), i);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"preferences.json", "preferences.json.lock"}));
}

// A write that changes nothing must not replace the file (each replacement re-reads, rewrites and
// syncs the whole file); one that changes something, even only the type, must.
TEST_F(PreferencesTest, AWriteThatChangesNothingLeavesTheFileAlone) {
    Preferences prefs(file);
    prefs.setInt("n", 1);
    prefs.setString("s", "text");
    prefs.setStringList("l", {"a", "b"});
    // The file is stamped with a time long past: a replacement carries the time of now.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    struct Case {
        const char* what;
        std::function<void()> write;
        bool replaces;
    };
    const Case cases[] = {
        {"same integer", [&] { prefs.setInt("n", 1); }, false},
        {"same text", [&] { prefs.setString("s", "text"); }, false},
        {"same list",
         [&] {
             prefs.setStringList("l", {"a", "b"});
         },
         false},
        {"removing a missing key", [&] { prefs.remove("missing"); }, false},
        {"the real 1.0 over the integer 1", [&] { prefs.setDouble("n", 1.0); }, true},
        {"another text", [&] { prefs.setString("s", "other"); }, true},
        {"removing a present key", [&] { prefs.remove("l"); }, true},
    };
    for (const Case& c : cases) {
        std::filesystem::last_write_time(file, longAgo);
        const auto stamped = std::filesystem::last_write_time(file);  // as the file system keeps it
        prefs.reload();
        c.write();
        EXPECT_EQ(std::filesystem::last_write_time(file) != stamped, c.replaces) << c.what;
    }
    EXPECT_EQ(prefs.getDouble("n"), 1.0);

    // What another store wrote in between counts: writing the old value back is a change.
    Preferences other(file);
    other.setString("s", "theirs");
    prefs.setString("s", "other");
    EXPECT_EQ(Preferences(file).getString("s"), "other");
}

TEST_F(PreferencesTest, AFailedWriteLeavesTheStoreAsItWas) {
    Preferences prefs(dir / "missing-parent-is-a-file" / "preferences.json");
    writeText(dir / "missing-parent-is-a-file", "not a folder");
    EXPECT_THROW(prefs.setString("a", "1"), LumaplanError);
    EXPECT_FALSE(prefs.containsKey("a"));
}

// Two processes write disjoint keys as fast as they can; neither may lose the other's keys.
// (Windows: windows_storage_test.cpp, with a second process of the test program.)
#ifndef _WIN32
TEST_F(PreferencesTest, TwoWriterProcessesNeverLoseEachOthersKeys) {
    constexpr int kKeysPerWriter = 150;
    pid_t children[2];
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Preferences prefs(file);
            for (int i = 0; i < kKeysPerWriter; ++i) {
                prefs.setInt("w" + std::to_string(writer) + "_" + std::to_string(i), i);
                prefs.getInt("w" + std::to_string(1 - writer) +
                             "_0");  // reads interleave with the other's writes
            }
            _exit(0);
        }
        children[writer] = pid;
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Preferences prefs(file);
    EXPECT_EQ(prefs.getKeys().size(), 2u * kKeysPerWriter);
    EXPECT_EQ(prefs.getInt("w0_149"), 149);
    EXPECT_EQ(prefs.getInt("w1_0"), 0);
}
#endif

}  // namespace
}  // namespace lumaplan
