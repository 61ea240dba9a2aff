// The cloud's files on this computer (the offline document cache, the session secret) are the user's
// alone, also when an older version left them readable by others.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cloud/document_cache.h"
#include "cloud/file_secret_store.h"
#include "core/log.h"
#include "core/lumaplan_error.h"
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
    EXPECT_TRUE(again.document("users/u1/memos/m1").has_value());
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.string() + "-wal"), 0600u);
}

// The cache file is opened at its first use, not when the cloud services are made: a program that only
// reads local data never needs the cache's room, and a cache that cannot be opened fails that use
// (and the next one tries again).
TEST(PrivateCloudFilesTest, TheCacheFileIsOpenedAtItsFirstUse) {
    testing::TempDir dir;
    testing::writeText(dir / "not-a-folder", "");
    const fs::path file = dir / "not-a-folder" / "cloud-cache.sqlite";
    std::optional<DocumentCache> cache;
    EXPECT_NO_THROW(cache.emplace(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THROW(cache->document("users/u1/memos/m1"), LumaplanError);
    fs::remove(dir / "not-a-folder");
    EXPECT_FALSE(cache->document("users/u1/memos/m1").has_value()) << "opened at the next use";
    EXPECT_TRUE(fs::exists(file));
}

// The cache is also the kept copy of the account's cloud data that reads of changes build on. A file
// that is no database any more is kept aside, owner-only, the log says where, and the cache starts
// empty: without read times every collection is read in full again.
TEST(PrivateCloudFilesTest, AnUnreadableCacheIsKeptAsACopyAndReplacedByAnEmptyOne) {
    testing::TempDir dir;
    const fs::path file = dir / "cloud-cache.sqlite";
    {
        DocumentCache cache(file);
        cache.put(FirestoreDocument{"users/u1/memos/m1", {{"title", "kept"}}, "2025-03-01T00:00:00Z"});
        cache.setReadTime("users/u1/memos", "2025-03-01T00:00:01.000001Z");
        EXPECT_EQ(cache.readTime("users/u1/memos"),
                  std::optional<std::string>("2025-03-01T00:00:01.000001Z"));
    }
    for (const char* suffix : {"-wal", "-shm"})
        fs::remove(file.string() + suffix);
    const std::string garbage(4096, '\x5a');
    testing::writeText(file, garbage);

    std::vector<std::string> log;
    const LogSink previous = setLogSink([&](std::string_view line) { log.emplace_back(line); });
    std::optional<DocumentCache> cache;
    EXPECT_NO_THROW(cache.emplace(file));
    ASSERT_TRUE(cache);
    EXPECT_FALSE(cache->readTime("users/u1/memos"));
    setLogSink(previous);

    EXPECT_FALSE(cache->document("users/u1/memos/m1"));
    cache->put(FirestoreDocument{"users/u1/memos/m2", {{"title", "new"}}, ""});
    EXPECT_TRUE(cache->document("users/u1/memos/m2"));

    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".corrupted.") != std::string::npos)
            copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(testing::readText(copies[0]), garbage);
    EXPECT_EQ(modeOf(copies[0]), 0600u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("[DocumentCache]"), std::string::npos);
    EXPECT_NE(log[0].find(copies[0].filename().string()), std::string::npos);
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
