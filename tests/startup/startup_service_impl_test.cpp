// StartupServiceImpl with the library in the program's library folder, missing, broken and failing, over
// a private autostart folder and preferences file; a copy in the current folder is never loaded.
#include "desktop/startup_service_impl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/log.h"
#include "lumaplan/build_info.h"
#include "startup/startup_test_support.h"
#include "startup_entry.h"
#include "storage/app_folders.h"
#include "storage/preferences.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;
using test::writeText;

// Each case runs inside its own scratch folder. Under it are the current folder, the library
// folder and the application-support folder, and XDG_CONFIG_HOME points at scratch/config. Every
// log line is captured in m_log.
class StartupServiceTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_scratch.path() / "cwd");
        fs::create_directories(libraryFolder());
        fs::create_directories(m_scratch.path() / "support");
        m_previousFolder = fs::current_path();
        // Moving into scratch/cwd lets a case plant a library in the current folder without
        // touching the real one; TearDown moves back.
        fs::current_path(m_scratch.path() / "cwd");
        AppFolders::setApplicationSupport(m_scratch.path() / "support");
        // This reset comes after the support folder is redirected, so no preferences instance from
        // an earlier case carries over.
        Preferences::resetInstance();
        // The old sink is kept so TearDown can restore it before this fixture, which the lambda
        // captures, is destroyed.
        m_previousSink = setLogSink([this](std::string_view line) { m_log.emplace_back(line); });
    }
    void TearDown() override {
        setLogSink(m_previousSink);
        fs::current_path(m_previousFolder);
        Preferences::resetInstance();
        // Leave no library bound to a file that is about to go.
        StartupServiceImpl::initFrom({});
    }

    // This is an absolute folder under the scratch folder, and init hands it to initFrom.
    // OnlyTheProgramsOwnCopyIsLoaded relies on it being absolute.
    fs::path libraryFolder() const { return m_scratch.path() / "lib" / "lumaplan"; }
    fs::path libraryFile() const { return libraryFolder() / "libstartup.so"; }
    void init() const { StartupServiceImpl::initFrom(QString::fromStdString(libraryFolder().string())); }
    // By default this copies the real library built for the tests; a row can arrange a different
    // file at libraryFile instead.
    void putLibrary(const char* from = LUMAPLAN_STARTUP_LIBRARY) { fs::copy_file(from, libraryFile()); }
    // The entry lives under scratch/config because m_config sets XDG_CONFIG_HOME; the file name is
    // the app id with ".desktop" appended.
    fs::path entry() const { return m_scratch.path() / "config" / "autostart" / LUMAPLAN_APP_ID ".desktop"; }
    // A plain file sits where the autostart folder should be, so creating the entry inside it
    // fails.
    void blockAutostart() { writeText(m_scratch.path() / "config" / "autostart", "not a folder"); }

    // An empty optional means nothing is stored under "startup_enabled".
    std::optional<bool> stored() { return Preferences::instance().getBool("startup_enabled"); }
    void store(bool value) { Preferences::instance().setBool("startup_enabled", value); }

    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : m_log) {
            // rfind with position 0 matches only at the start, so lines that merely contain the
            // prefix are not counted.
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    test::ScratchFolder m_scratch;
    // This member must be declared after m_scratch, since its initializer calls m_scratch.path().
    // Destruction runs in reverse order, so the variable is restored before the folder is removed.
    test::ScopedEnv m_config{"XDG_CONFIG_HOME", (m_scratch.path() / "config").string()};
    fs::path m_previousFolder;
    LogSink m_previousSink;
    std::vector<std::string> m_log;
};

TEST_F(StartupServiceTest, WithoutTheLibraryItWritesTheEntryItself) {
    init();
    ASSERT_FALSE(StartupServiceImpl::isLibraryLoaded());
    EXPECT_TRUE(m_log.empty()) << "a missing library is not a failure";

    StartupServiceImpl::setStartupEnabled(true);
    // The entry must hold an Exec line built by StartupEntry::execValue from this test binary's
    // path, ending in a newline.
    EXPECT_NE(
        test::readText(entry()).find("Exec=" + StartupEntry::execValue(test::runningExecutable()) + "\n"),
        std::string::npos);
    EXPECT_EQ(stored(), true);
    EXPECT_TRUE(StartupServiceImpl::isStartupEnabled());

    StartupServiceImpl::setStartupEnabled(false);
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_EQ(stored(), false);
    EXPECT_FALSE(StartupServiceImpl::isStartupEnabled());
}

// Whether the entry exists at init decides the answer and overwrites what was stored. For example,
// in Row{true, false} true was stored but there is no entry, so the service reads false and false
// is stored.
TEST_F(StartupServiceTest, WithoutTheLibraryTheEntryDecidesAndIsRemembered) {
    struct Row {
        std::optional<bool> storedBefore;
        bool entryThere;
    };
    for (Row row : {Row{std::nullopt, true}, Row{true, false}, Row{false, true}, Row{false, false}}) {
        Preferences::instance().remove("startup_enabled");
        if (row.storedBefore)
            store(*row.storedBefore);
        // Each row starts without an entry, since the previous row may have left one.
        fs::remove_all(m_scratch.path() / "config");
        if (row.entryThere) {
            // This writes the entry directly, outside the service; 0 means success.
            ASSERT_EQ(StartupEntry::set(1), 0);
        }
        init();

        EXPECT_EQ(StartupServiceImpl::isStartupEnabled(), row.entryThere);
        EXPECT_EQ(stored(), row.entryThere);
    }
}

TEST_F(StartupServiceTest, WithoutTheLibraryAFailedWriteKeepsThePreferenceAndReadsBackOff) {
    blockAutostart();
    init();
    StartupServiceImpl::setStartupEnabled(true);

    // A failed write stores nothing, so the key stays absent.
    EXPECT_EQ(stored(), std::nullopt);
    ASSERT_EQ(linesStartingWith("Startup autostart write failed: ").size(), 1u);
    EXPECT_NE(linesStartingWith("Startup autostart write failed: ")[0].find("Not a directory"),
              std::string::npos);
    // Read back, the state differs from the one asked for: the caller can tell the user.
    EXPECT_FALSE(StartupServiceImpl::isStartupEnabled());
}

TEST_F(StartupServiceTest, WithTheLibraryTheLibraryWritesAndTheStoredPreferenceWins) {
    putLibrary();
    init();
    ASSERT_TRUE(StartupServiceImpl::isLibraryLoaded());
    EXPECT_TRUE(m_log.empty());

    StartupServiceImpl::setStartupEnabled(true);
    EXPECT_TRUE(fs::exists(entry()));
    EXPECT_EQ(stored(), true);

    // Removed by hand: the stored state still answers while the library is bound.
    fs::remove(entry());
    // Only the stored true is answering here, since the entry file is gone.
    EXPECT_TRUE(StartupServiceImpl::isStartupEnabled());

    // With nothing stored the library is asked, and its answer is not stored.
    Preferences::instance().remove("startup_enabled");
    EXPECT_FALSE(StartupServiceImpl::isStartupEnabled());
    // The entry is written behind the service's back, and the library now reports it.
    ASSERT_EQ(StartupEntry::set(1), 0);
    EXPECT_TRUE(StartupServiceImpl::isStartupEnabled());
    EXPECT_EQ(stored(), std::nullopt);

    StartupServiceImpl::setStartupEnabled(false);
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_FALSE(StartupServiceImpl::isStartupEnabled());
}

TEST_F(StartupServiceTest, WithTheLibraryAFailedSetKeepsThePreference) {
    putLibrary();
    store(false);
    blockAutostart();
    init();
    ASSERT_TRUE(StartupServiceImpl::isLibraryLoaded());

    StartupServiceImpl::setStartupEnabled(true);
    // The earlier false survives the failed set; it is not replaced by the requested true.
    EXPECT_EQ(stored(), false);
    EXPECT_EQ(linesStartingWith("[StartupService] setStartup failed with status 20").size(), 1u);
    EXPECT_FALSE(StartupServiceImpl::isStartupEnabled());
}

TEST_F(StartupServiceTest, ABrokenLibraryFileIsLoggedAndTheFallbackTakesOver) {
    struct Row {
        const char* name;
        void (*arrange)(const fs::path& file);
        const char* reasonHint;
    };
    // An empty reasonHint is found in any line, so only the last row checks the reason text: it
    // must name the missing setStartup export.
    const std::vector<Row> rows = {
        {"not a shared library", [](const fs::path& f) { writeText(f, "MZ this is not a library"); }, ""},
        {"empty file", [](const fs::path& f) { writeText(f, ""); }, ""},
        {"a folder of that name", [](const fs::path& f) { fs::create_directory(f); }, ""},
        {"a library without the exports",
         [](const fs::path& f) { fs::copy_file(LUMAPLAN_NO_EXPORTS_LIBRARY, f); }, "setStartup"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_log.clear();
        // remove_all rather than remove, because one row leaves a folder at this path.
        fs::remove_all(libraryFile());
        fs::remove_all(m_scratch.path() / "config");
        row.arrange(libraryFile());

        init();
        EXPECT_FALSE(StartupServiceImpl::isLibraryLoaded());
        std::vector<std::string> lines = linesStartingWith("libstartup.so load failed: ");
        ASSERT_EQ(lines.size(), 1u);
        // This requires a reason of more than five characters after the prefix, not just the
        // prefix itself.
        EXPECT_GT(lines[0].size(), std::string("libstartup.so load failed: ").size() + 5) << lines[0];
        EXPECT_NE(lines[0].find(row.reasonHint), std::string::npos) << lines[0];

        StartupServiceImpl::setStartupEnabled(true);
        // Even though the library failed to load, the fallback still writes the entry.
        EXPECT_TRUE(fs::exists(entry()));
        EXPECT_TRUE(StartupServiceImpl::isStartupEnabled());
    }
}

TEST_F(StartupServiceTest, InitLooksAgainEachTime) {
    putLibrary();
    init();
    EXPECT_TRUE(StartupServiceImpl::isLibraryLoaded());
    // The file is gone, so the next init must drop the library it bound before.
    fs::remove(libraryFile());
    init();
    EXPECT_FALSE(StartupServiceImpl::isLibraryLoaded());
}

// A library of that name planted in the current folder (where a desktop launcher starts the program),
// or named by a relative folder, is never loaded: it would run its code at every start.
TEST_F(StartupServiceTest, OnlyTheProgramsOwnCopyIsLoaded) {
    fs::copy_file(LUMAPLAN_STARTUP_LIBRARY, m_scratch.path() / "cwd" / "libstartup.so");
    init();
    EXPECT_FALSE(StartupServiceImpl::isLibraryLoaded()) << "the current folder's copy";
    // A relative folder is refused. Resolving it against scratch/cwd would find the planted copy.
    StartupServiceImpl::initFrom(QStringLiteral("."));
    EXPECT_FALSE(StartupServiceImpl::isLibraryLoaded()) << "a relative folder";
    StartupServiceImpl::initFrom(QStringLiteral(""));
    EXPECT_FALSE(StartupServiceImpl::isLibraryLoaded()) << "no folder";
    // Unlike a broken library, a refused folder is not logged as a load failure.
    EXPECT_TRUE(linesStartingWith("libstartup.so").empty());
}

}  // namespace
}  // namespace lumaplan
