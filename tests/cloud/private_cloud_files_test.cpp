// The cloud's files on this computer (the offline document cache, the session secret) are the user's
// alone, also when an older version left them readable by others.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "cloud/document_cache.h"
#include "cloud/file_secret_store.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(PrivateCloudFilesTest, TheDocumentCacheAndItsJournalAreOwnerOnly) {
    testing::TempDir dir;
    const fs::path file = dir / "support" / "cloud-cache.sqlite";
    {
        DocumentCache cache(file);
        cache.put(FirestoreDocument{"users/u1/memos/m1", {{"title", "private"}}, "2025-03-01T00:00:00Z"});
        EXPECT_EQ(modeOf(dir / "support"), 0700u);
        EXPECT_EQ(modeOf(file), 0600u);
        ASSERT_TRUE(fs::exists(file.string() + "-wal"));
        EXPECT_EQ(modeOf(file.string() + "-wal"), 0600u);
    }
    // As an older version left it.
    fs::permissions(file, fs::perms(0644));
    testing::writeText(file.string() + "-wal", "");
    fs::permissions(file.string() + "-wal", fs::perms(0644));
    DocumentCache again(file);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.string() + "-wal"), 0600u);
    EXPECT_TRUE(again.document("users/u1/memos/m1").has_value());
}

TEST(PrivateCloudFilesTest, TheSecretFileAndANewFolderForItAreOwnerOnly) {
    testing::TempDir dir;
    const FileSecretStore store(dir / "new" / "session");
    store.writeNow("refresh-token");
    EXPECT_EQ(modeOf(dir / "new"), 0700u);
    EXPECT_EQ(modeOf(dir / "new" / "session"), 0600u);
    EXPECT_EQ(store.readNow(), "refresh-token");
}

}  // namespace
}  // namespace lumaplan
