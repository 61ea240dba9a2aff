/*
 * Tests the StoragePreparation start steps: repairing an unreadable preferences file, copying box
 * files from Documents into the box folder on a first start, and scrubbing preference values that
 * should hold JSON but do not. A fake clock fixes the millisecond used in backup names, and each
 * test clears the default clock when it ends. The file repair keeps a .corrupted copy before
 * writing {} over the file. The scrub copies the whole preferences file before it removes any key,
 * and it logs where each removed value went. A POSIX-only test checks that temporary files of dead
 * writers are removed.
 */
#include "storage/storage_preparation.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/log.h"
#include "storage/preferences.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::TempDir;
using testing::writeText;

TEST(PreferencesRepair, OnlyTextThatIsNotAJsonObjectIsBackedUpAndReplaced) {
    struct Case {
        const char* before;
        const char* after;
        bool backedUp;
    };
    // Whitespace alone is left as it is and is not backed up; trailing text after a valid object
    // counts as damage, the same as an unclosed brace.
    const Case cases[] = {
        {"{", "{}", true},
        {"{\"a\":1} trailing", "{}", true},
        {"  \n\t ", "  \n\t ", false},
        {"{\"theme_mode\":\"dark\"}", "{\"theme_mode\":\"dark\"}", false},
        {"[1,2]", "{}", true},  // JSON, but not an object: the store could not read it either
    };
    // Every case uses the backup suffix 1735689600000, so each case gets its own TempDir to keep
    // the names from colliding.
    FakeClock clock(DateTime::fromMillisecondsSinceEpoch(1735689600000));
    setDefaultClock(&clock);
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path file = dir / "preferences.json";
        writeText(file, c.before);
        StoragePreparation::_repairPreferencesFileIfNeeded(file);
        EXPECT_EQ(readText(file), c.after) << c.before;
        const fs::path backup = dir / "preferences.json.corrupted.1735689600000";
        EXPECT_EQ(fs::exists(backup), c.backedUp) << c.before;
        if (c.backedUp) {
            EXPECT_EQ(readText(backup), c.before);
        }
    }
    setDefaultClock(nullptr);
}

TEST(PreferencesRepair, AnExistingBackupIsNotOverwrittenAndAMissingFileIsFine) {
    TempDir dir;
    FakeClock clock(DateTime::fromMillisecondsSinceEpoch(5));
    setDefaultClock(&clock);
    writeText(dir / "preferences.json", "{");
    writeText(dir / "preferences.json.corrupted.5", "older backup");
    // The damaged text must not be written over the older backup that already holds suffix 5, yet
    // the file is still replaced with {}.
    StoragePreparation::_repairPreferencesFileIfNeeded(dir / "preferences.json");
    EXPECT_EQ(readText(dir / "preferences.json.corrupted.5"), "older backup");
    EXPECT_EQ(readText(dir / "preferences.json"), "{}");
    // A missing file is left missing; nothing is created in its place.
    StoragePreparation::_repairPreferencesFileIfNeeded(dir / "absent.json");
    EXPECT_FALSE(fs::exists(dir / "absent.json"));
    setDefaultClock(nullptr);
}

class BoxMigrationTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path boxes = dir / "support" / "boxes";
    fs::path documents = dir / "Documents";
};

TEST_F(BoxMigrationTest, FirstStartCopiesBoxFilesFromDocumentsAndLeavesTheSources) {
    writeText(documents / "weekly_todos_main__guest.box", "W");
    // The upper-case name is copied too, so the .box suffix is matched without regard to case.
    writeText(documents / "CUSTOMHOLIDAYS__GUEST.BOX", "H");
    writeText(documents / "weekly_todos_main__guest.lock", "");
    writeText(documents / "notes.txt", "x");
    writeText(documents / "sub" / "nested.box", "N");
    // The call returns the box folder it prepared, and the copied sources stay in Documents.
    EXPECT_EQ(StoragePreparation::_prepareBoxDir(boxes, documents), boxes);
    EXPECT_EQ(readText(boxes / "weekly_todos_main__guest.box"), "W");
    EXPECT_EQ(readText(boxes / "CUSTOMHOLIDAYS__GUEST.BOX"), "H");
    EXPECT_FALSE(fs::exists(boxes / "weekly_todos_main__guest.lock"));
    EXPECT_FALSE(fs::exists(boxes / "notes.txt"));
    // Only box files directly in Documents are copied: a nested.box in a subfolder is not, nor are
    // .lock or other files.
    EXPECT_FALSE(fs::exists(boxes / "nested.box"));
    EXPECT_TRUE(fs::exists(documents / "weekly_todos_main__guest.box"));
}

TEST_F(BoxMigrationTest, ABoxFolderWithOneBoxFileGetsNothingMore) {
    // A box folder that already holds one box file is taken as migrated, so other.box is not
    // copied even though the box folder lacks it.
    writeText(boxes / "existing.box", "E");
    writeText(documents / "other.box", "O");
    StoragePreparation::_prepareBoxDir(boxes, documents);
    EXPECT_FALSE(fs::exists(boxes / "other.box"));
}

TEST_F(BoxMigrationTest, MissingOrUnlistableDocumentsAreSkipped) {
    StoragePreparation::_prepareBoxDir(boxes, std::nullopt);
    StoragePreparation::_prepareBoxDir(boxes, dir / "no-such-folder");
    writeText(dir / "a-file", "not a folder");
    // No Documents, a missing one, and a path that is a file are each skipped without throwing,
    // and the box folder is still created, empty.
    StoragePreparation::_prepareBoxDir(boxes, dir / "a-file");
    EXPECT_TRUE(fs::is_directory(boxes));
    EXPECT_TRUE(fs::is_empty(boxes));
}

class ScrubTest : public ::testing::Test {
protected:
    TempDir dir;
    Preferences prefs{dir / "preferences.json"};
};

TEST_F(ScrubTest, RemovesOnlyDamagedJsonValuedKeys) {
    prefs.setString("calendar_memos__guest", "{not json");
    prefs.setString("calendar_memos__Ab9", "{\"2025-03-01\":[]}");
    prefs.setString("todos", "[");
    prefs.setString("ui_prefs__local", "");
    prefs.setString("weeklyQuestProgress__x", "null");
    prefs.setString("memo__guest", "{not json but not a JSON-valued key");
    prefs.setString("todosx", "[");  // not the key nor its scoped form
    StoragePreparation::_scrubCorruptedPrefs(prefs);
    EXPECT_FALSE(prefs.containsKey("calendar_memos__guest"));
    EXPECT_FALSE(prefs.containsKey("todos"));
    for (const char* kept :
         {"calendar_memos__Ab9", "ui_prefs__local", "weeklyQuestProgress__x", "memo__guest", "todosx"})
        EXPECT_TRUE(prefs.containsKey(kept)) << kept;
    EXPECT_FALSE(Preferences(dir / "preferences.json").containsKey("todos"));  // gone from the file too
}

// A removed value may hold every memo: the file is kept whole first, and each removal is logged with
// where its value went. A value that is not text is as unusable as text that is not JSON.
TEST_F(ScrubTest, DamagedValuesAreRemovedOnlyAfterTheFileIsKept) {
    FakeClock clock(DateTime::fromMillisecondsSinceEpoch(1735689600000));
    setDefaultClock(&clock);
    std::vector<std::string> log;
    LogSink previous = setLogSink([&](std::string_view line) { log.emplace_back(line); });

    // Integers, lists and booleans sit under JSON-valued keys here; together with the broken
    // weeklyQuests, that makes four removals.
    prefs.setInt("todos", 3);
    prefs.setStringList("calendar_memos__guest", {"a"});
    prefs.setBool("ui_prefs__local", true);
    prefs.setString("weeklyQuests", "{");
    prefs.setString("todoQuestConfig", "{\"ok\":true}");
    prefs.setInt("window_left", 80);  // not JSON-valued: never touched
    // The file text is read before the scrub, so the backup can be compared with the state before
    // any removal.
    const std::string before = readText(dir / "preferences.json");
    StoragePreparation::_scrubCorruptedPrefs(prefs);

    for (const char* removed : {"todos", "calendar_memos__guest", "ui_prefs__local", "weeklyQuests"})
        EXPECT_FALSE(prefs.containsKey(removed)) << removed;
    EXPECT_TRUE(prefs.containsKey("todoQuestConfig"));
    EXPECT_TRUE(prefs.containsKey("window_left"));
    const fs::path backup = dir / "preferences.json.corrupted.1735689600000";
    EXPECT_EQ(readText(backup), before);
    std::size_t logged = 0;
    // Counts the lines that both report a removal and name the backup path; there must be one for
    // each removed key.
    for (const std::string& line : log)
        logged += line.find("Removed damaged preference") != std::string::npos &&
                  line.find(backup.string()) != std::string::npos;
    EXPECT_EQ(logged, 4u);

    // Nothing damaged: no copy.
    clock.advanceMilliseconds(1);
    // Every remaining value is valid, so no backup is written under the new millisecond.
    StoragePreparation::_scrubCorruptedPrefs(prefs);
    EXPECT_FALSE(fs::exists(dir / "preferences.json.corrupted.1735689600001"));
    setLogSink(std::move(previous));
    setDefaultClock(nullptr);
}

// (Windows: windows_storage_test.cpp.)
#ifndef _WIN32
TEST(PreferencesRepair, TemporaryFilesOfWritersThatDiedAreRemovedAtStart) {
    TempDir dir;
    const fs::path file = dir / "preferences.json";
    writeText(file, "{\"theme_mode\":\"dark\"}");
    // A process that has ended: its pid is free.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    // Both the plain .tmp.<pid> name and one with a further number after it must go, and their
    // light theme must not reach the file.
    for (const std::string& name : {"preferences.json.tmp." + dead, "preferences.json.tmp." + dead + ".4"})
        writeText(dir / name, "{\"theme_mode\":\"light\"}");
    StoragePreparation::_repairPreferencesFileIfNeeded(file);
    // Only preferences.json remains in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(readText(file), "{\"theme_mode\":\"dark\"}");
}
#endif

}  // namespace
}  // namespace lumaplan
