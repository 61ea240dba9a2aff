/*
 * Tests the helpers that keep planner files owner-only: creating private folders, keeping a
 * corrupted copy of a file, and taking group and other access away from files in a folder. It also
 * covers the two StoragePreparation start steps that apply them. Each test first sets loose modes,
 * then runs the code and compares exact octal modes, including modes that must stay unchanged.
 */
#include "storage/private_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/lumaplan_error.h"
#include "storage/storage_preparation.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::TempDir;
using testing::writeText;

// lstat does not follow links, so a link reports its own mode; its result is not checked, and a
// missing path reads as 0 from the zeroed struct.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    // The 07777 mask keeps the setuid, setgid and sticky bits along with the nine permission bits,
    // so an unexpected extra bit fails the comparison.
    return st.st_mode & 07777;
}

TEST(PrivateFilesTest, NewFoldersAndCopiesAreOwnerOnly) {
    TempDir dir;
    // The temp folder is opened to 0755 so that the last check can show a folder that already
    // existed is not tightened.
    fs::permissions(dir.path(), fs::perms(0755));
    createPrivateFolders(dir / "a" / "b");
    EXPECT_EQ(modeOf(dir / "a"), 0700u);
    EXPECT_EQ(modeOf(dir / "a" / "b"), 0700u);
    EXPECT_EQ(modeOf(dir.path()), 0755u) << "a folder that was there stays as it was";

    const fs::path file = dir / "data.json";
    writeText(file, "{broken");
    fs::permissions(file, fs::perms(0644));
    // The copy is named after the file with .corrupted. and the number passed in, 17 here, and it
    // is 0600 even though the source was 0644.
    const fs::path copy = keepCorruptedCopy(file, 17);
    EXPECT_EQ(copy, dir / "data.json.corrupted.17");
    EXPECT_EQ(readText(copy), "{broken");
    EXPECT_EQ(modeOf(copy), 0600u);
    // A taken name is never overwritten: the next millisecond is used.
    writeText(file, "{broken again");
    // Because data.json.corrupted.17 is taken, the same call with 17 yields .18 and leaves the
    // first copy's content alone.
    EXPECT_EQ(keepCorruptedCopy(file, 17), dir / "data.json.corrupted.18");
    EXPECT_EQ(readText(copy), "{broken");
    // A missing source throws, and no empty copy is left behind.
    EXPECT_THROW(keepCorruptedCopy(dir / "absent.json", 1), LumaplanError);
    EXPECT_FALSE(fs::exists(dir / "absent.json.corrupted.1"));
}

// Only group and other access goes; what the owner had stays, links and files of other names too.
TEST(PrivateFilesTest, TighteningTakesAccessFromOthersOnly) {
    TempDir dir;
    const fs::path folder = dir / "data";
    fs::create_directories(folder);
    struct Case {
        const char* name;
        mode_t before;
        mode_t after;
    };
    // Each box file loses its group and other bits and keeps its owner bits: 0444 becomes 0400 and
    // 0755 becomes 0700, while other.txt fails the filter and stays 0644.
    const Case cases[] = {{"shared.box", 0666, 0600},   {"readable.box", 0644, 0600},
                          {"readonly.box", 0444, 0400}, {"private.box", 0600, 0600},
                          {"script.box", 0755, 0700},   {"other.txt", 0644, 0644}};
    for (const Case& c : cases) {
        writeText(folder / c.name, "x");
        fs::permissions(folder / c.name, fs::perms(c.before));
    }
    writeText(dir / "outside.box", "x");
    fs::permissions(dir / "outside.box", fs::perms(0644));
    // link.box passes the name filter but is a link, so the file it points to must keep 0644.
    fs::create_symlink(dir / "outside.box", folder / "link.box");
    fs::permissions(folder, fs::perms(0755));

    // With these arguments the folder itself is tightened too, and the filter accepts names longer
    // than four characters that end in .box.
    const auto changed = tightenToOwnerOnly(folder, true, [](const std::string& name) {
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".box") == 0;
    });
    // Five changes: the folder plus shared, readable, readonly and script; private.box is already
    // 0600, so it is not counted, and other.txt and the link are not counted either.
    EXPECT_EQ(changed.size(), 5u);  // the folder and four files
    EXPECT_EQ(modeOf(folder), 0700u);
    for (const Case& c : cases)
        EXPECT_EQ(modeOf(folder / c.name), c.after) << c.name;
    EXPECT_EQ(modeOf(dir / "outside.box"), 0644u) << "a link is not followed";
}

// At start the planner's folders and files become the user's alone; in Documents only box files change.
TEST(PrivateFilesTest, StartTightensTheDataFoldersAndTheBoxFilesInDocuments) {
    TempDir dir;
    const fs::path support = dir / "support";
    const fs::path boxes = support / "boxes";
    const fs::path documents = dir / "Documents";
    // In the planner folders every file is tightened, whatever its suffix, including .json,
    // .sqlite and .lock; in Documents only the box file and its corrupted copy are, and letter.txt
    // is not.
    for (const fs::path& file :
         {support / "preferences.json", support / "cloud-cache.sqlite", boxes / "a__guest.box",
          boxes / "a__guest.lock", documents / "recurring_events__guest.box",
          documents / "recurring_events__guest.box.corrupted.5", documents / "letter.txt"}) {
        writeText(file, "{}");
        fs::permissions(file, fs::perms(0644));
    }
    for (const fs::path& folder : {support, boxes, documents})
        fs::permissions(folder, fs::perms(0755));

    StoragePreparation::_repairPreferencesFileIfNeeded(support / "preferences.json");
    // The checks below hold for the combined effect of both start steps, not for either one alone.
    StoragePreparation::_prepareBoxDir(boxes, documents);
    for (const fs::path& path : {support, boxes})
        EXPECT_EQ(modeOf(path), 0700u) << path;
    for (const fs::path& path :
         {support / "preferences.json", support / "cloud-cache.sqlite", boxes / "a__guest.box",
          boxes / "a__guest.lock", documents / "recurring_events__guest.box",
          documents / "recurring_events__guest.box.corrupted.5"})
        EXPECT_EQ(modeOf(path), 0600u) << path;
    // Documents keeps 0755: only files inside it are changed.
    EXPECT_EQ(modeOf(documents), 0755u);
    EXPECT_EQ(modeOf(documents / "letter.txt"), 0644u);

    // A first start makes them so.
    TempDir fresh;
    // With neither Documents nor the support folder present, both folders are created owner-only.
    StoragePreparation::_prepareBoxDir(fresh / "support" / "boxes", std::nullopt);
    EXPECT_EQ(modeOf(fresh / "support"), 0700u);
    EXPECT_EQ(modeOf(fresh / "support" / "boxes"), 0700u);
}

}  // namespace
}  // namespace lumaplan
