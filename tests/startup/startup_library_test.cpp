// libstartup.so through its two exports, loaded as the planner loads it, against a private autostart
// folder.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lumaplan/build_info.h"
#include "startup/startup_test_support.h"
#include "startup_entry.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;
using test::readText;
using test::writeText;

// An entry the library should recognise as its own: the mark set to true in the Desktop Entry
// group, with no Hidden key.
const char kOurEntry[] =
    "[Desktop "
    "Entry]\nType=Application\nName=Lumaplan\nExec=\"/opt/lumaplan/lumaplan\"\nX-Lumaplan-Startup=true\n";

class StartupLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        // Loaded as the planner loads it; RTLD_NOW resolves every symbol at load time, and
        // RTLD_LOCAL keeps the library's symbols out of later global lookups.
        m_handle = dlopen(LUMAPLAN_STARTUP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        // Both exports are looked up by name with the C signatures used here: a byte result, and a
        // byte argument returning an int32 error code.
        m_isStartupEnabled = reinterpret_cast<std::uint8_t (*)()>(dlsym(m_handle, "isStartupEnabled"));
        m_setStartup = reinterpret_cast<std::int32_t (*)(std::uint8_t)>(dlsym(m_handle, "setStartup"));
        ASSERT_NE(m_isStartupEnabled, nullptr);
        ASSERT_NE(m_setStartup, nullptr);
    }
    void TearDown() override {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }

    // XDG_CONFIG_HOME points into the scratch folder, so the autostart folder is config/autostart
    // beneath it.
    fs::path autostart() const { return m_scratch.path() / "config" / "autostart"; }
    // LUMAPLAN_APP_ID is joined to the literal by string concatenation, naming the entry after the
    // app id.
    fs::path entry() const { return autostart() / LUMAPLAN_APP_ID ".desktop"; }

    // Declared first so the scratch folder exists before both variables are set, and is destroyed
    // after them, since members are destroyed in reverse order.
    test::ScratchFolder m_scratch;
    // Each ScopedEnv holds its variable for the fixture's lifetime; HOME is redirected as well.
    test::ScopedEnv m_config{"XDG_CONFIG_HOME", (m_scratch.path() / "config").string()};
    test::ScopedEnv m_home{"HOME", (m_scratch.path() / "home").string()};
    void* m_handle = nullptr;
    std::uint8_t (*m_isStartupEnabled)() = nullptr;
    std::int32_t (*m_setStartup)(std::uint8_t) = nullptr;
};

TEST_F(StartupLibraryTest, EnableWritesAnEntryThatStartsThisProgramAndDisableRemovesIt) {
    ASSERT_EQ(m_isStartupEnabled(), 0);
    ASSERT_EQ(m_setStartup(1), 0);

    // Exec should start the test executable itself, quoted by execValue, and Path should be its
    // folder with a trailing slash.
    std::string text = readText(entry());
    std::string program = test::runningExecutable();
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nExec=" + StartupEntry::execValue(program) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPath=" + fs::path(program).parent_path().string() + "/\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
    EXPECT_EQ(m_isStartupEnabled(), 1);
    // The entry is replaced whole: no temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(autostart()), fs::directory_iterator()), 1);

    // Disabling deletes the file rather than marking it Hidden.
    ASSERT_EQ(m_setStartup(0), 0);
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_EQ(m_isStartupEnabled(), 0);
    EXPECT_EQ(m_setStartup(0), 0) << "removing what is not there succeeds";
}

TEST_F(StartupLibraryTest, OnlyTheLowByteCounts) {
    // The export seen with a wider argument, as a caller with a sloppier declaration would call it.
    auto setWide = reinterpret_cast<std::int32_t (*)(std::uint32_t)>(reinterpret_cast<void*>(m_setStartup));
    struct Row {
        std::uint32_t argument;
        bool registered;
    };
    // Only the low byte decides: 0x201 and 0xFF have a non-zero low byte and register, while 0x100
    // and 0xFF00 have a zero low byte and unregister. The rows alternate, so each one changes the
    // state the last one left.
    for (Row row : {Row{0x201, true}, Row{0x100, false}, Row{0xFF, true}, Row{0xFF00, false}}) {
        ASSERT_EQ(setWide(row.argument), 0);
        EXPECT_EQ(fs::exists(entry()), row.registered) << row.argument;
    }
}

TEST_F(StartupLibraryTest, AnEntryCountsOnlyWhenItIsOursAndNotHidden) {
    struct Row {
        const char* name;
        std::string text;
        std::uint8_t expected;
    };
    // The mark must be true inside the Desktop Entry group, and spaces around = are allowed.
    // Hidden=true or X-GNOME-Autostart-enabled=false in that group turns the entry off. Keys in
    // other groups and commented lines are ignored, and a file that is too large is rejected.
    const std::vector<Row> rows = {
        {"ours", kOurEntry, 1},
        {"ours, spaces around =", "[Desktop Entry]\nX-Lumaplan-Startup = true\n", 1},
        {"hidden", std::string(kOurEntry) + "Hidden=true\n", 0},
        {"turned off in GNOME", std::string(kOurEntry) + "X-GNOME-Autostart-enabled=false\n", 0},
        {"hidden only in another group", std::string(kOurEntry) + "[Desktop Action x]\nHidden=true\n", 1},
        {"without our mark", "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n", 0},
        {"mark false", "[Desktop Entry]\nX-Lumaplan-Startup=false\n", 0},
        {"mark in another group", "[Desktop Entry]\nType=Application\n[Other]\nX-Lumaplan-Startup=true\n", 0},
        {"mark commented out", "[Desktop Entry]\n#X-Lumaplan-Startup=true\n", 0},
        {"empty file", "", 0},
        {"too large to be ours", std::string(kOurEntry) + "# " + std::string(70000, 'x') + "\n", 0},
    };
    for (const Row& row : rows) {
        // Each row overwrites the same entry file before asking.
        writeText(entry(), row.text);
        EXPECT_EQ(m_isStartupEnabled(), row.expected) << row.name;
    }
}

TEST_F(StartupLibraryTest, EnablingReplacesAHiddenOrForeignEntry) {
    for (const std::string& before :
         {std::string(kOurEntry) + "Hidden=true\n", std::string("[Desktop Entry]\nExec=/usr/bin/other\n")}) {
        writeText(entry(), before);
        // Enabling writes a fresh entry over what was there, hidden or foreign.
        ASSERT_EQ(m_setStartup(1), 0);
        EXPECT_EQ(m_isStartupEnabled(), 1) << before;
    }
}

TEST_F(StartupLibraryTest, DisablingLeavesAnEntryThatIsNotOurs) {
    const std::string foreign = "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\nHidden=true\n";
    writeText(entry(), foreign);
    EXPECT_EQ(m_setStartup(0), 0);
    // The foreign file is left as it was, and disabling still reports success.
    EXPECT_EQ(readText(entry()), foreign);
}

// Entries written under the program's earlier name keep working until the state is next set, and are
// then replaced, marked or not as long as they start the planner; a foreign entry of that name is left
// alone.
TEST_F(StartupLibraryTest, AnEntryOfTheEarlierNameCountsUntilTheStateIsSet) {
    // The entry name the program used before; the current entry is named after the app id.
    const fs::path legacy = autostart() / "lumaplan.desktop";
    const std::string foreign = "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n";
    struct Row {
        const char* name;
        std::string legacyText;
        std::uint8_t setTo;
        std::uint8_t enabledBefore;
        bool legacyKept;
    };
    // An unmarked entry counts as ours when its Exec starts a program file named lumaplan, whether
    // quoted with spaces and arguments or a plain path. Setting the state either way then removes
    // the earlier file, and a set to 1 writes the new one. A foreign Exec counts as off and is
    // left untouched.
    const std::vector<Row> rows = {
        {"ours, turned on", kOurEntry, 1, 1, false},
        {"ours, turned off", kOurEntry, 0, 1, false},
        {"unmarked but starting the planner, turned off",
         "[Desktop Entry]\nType=Application\nExec=\"/opt/Lumaplan 2/bin/lumaplan\" --minimized\n", 0, 1,
         false},
        {"unmarked, plain path, turned on", "[Desktop Entry]\nType=Application\nExec=/usr/bin/lumaplan\n", 1,
         1, false},
        {"foreign, turned on", foreign, 1, 0, true},
        {"foreign, turned off", foreign, 0, 0, true},
    };
    for (const Row& row : rows) {
        // Clears the folder so each row starts with only the earlier-name file.
        fs::remove_all(autostart());
        writeText(legacy, row.legacyText);
        EXPECT_EQ(m_isStartupEnabled(), row.enabledBefore) << row.name;
        ASSERT_EQ(m_setStartup(row.setTo), 0) << row.name;
        EXPECT_EQ(fs::exists(legacy), row.legacyKept) << row.name;
        EXPECT_EQ(fs::exists(entry()), row.setTo == 1) << row.name;
        EXPECT_EQ(m_isStartupEnabled(), row.setTo) << row.name;
    }
}

TEST_F(StartupLibraryTest, AnUnusableAutostartFolderReturnsItsErrorAndChangesNothing) {
    // Stand-ins that stop root as well as anyone else: a file where a folder must be.
    struct Row {
        const char* name;
        fs::path file;
    };
    const std::vector<Row> rows = {
        {"autostart is a file", autostart()},
        {"the configuration folder is a file", m_scratch.path() / "config"},
    };
    for (const Row& row : rows) {
        fs::remove_all(m_scratch.path() / "config");
        // A regular file sits where the library must find or create a folder.
        writeText(row.file, "not a folder");
        // The enable fails and returns the ENOTDIR error number rather than zero.
        EXPECT_EQ(m_setStartup(1), ENOTDIR) << row.name;
        EXPECT_EQ(m_isStartupEnabled(), 0) << row.name;
        // Disabling finds no entry to remove and reports success.
        EXPECT_EQ(m_setStartup(0), 0) << row.name << ": nothing there to remove";
        EXPECT_EQ(readText(row.file), "not a folder") << row.name;
    }
}

TEST(StartupEntryFolderTest, FollowsTheBaseDirectoryRules) {
    // HOME is fixed so the fallback path is predictable.
    test::ScopedEnv home("HOME", "/home/someone");
    struct Row {
        std::optional<std::string> configHome;
        std::string expected;
    };
    // An absolute XDG_CONFIG_HOME is used with autostart appended; unset, empty or relative values
    // fall back to HOME/.config/autostart.
    const std::vector<Row> rows = {
        {"/custom/config", "/custom/config/autostart"},
        {std::nullopt, "/home/someone/.config/autostart"},
        {"", "/home/someone/.config/autostart"},
        // A relative XDG_CONFIG_HOME is invalid and ignored.
        {"relative/config", "/home/someone/.config/autostart"},
    };
    for (const Row& row : rows) {
        // nullopt leaves the variable unset for that row.
        test::ScopedEnv config("XDG_CONFIG_HOME", row.configHome);
        EXPECT_EQ(StartupEntry::autostartFolder(), row.expected) << row.configHome.value_or("(unset)");
    }
}

TEST(StartupEntryExecTest, QuotesThePathForDesktopEntryLaunchers) {
    struct Row {
        std::string path;
        std::string exec;
    };
    // The Exec value is read in two passes: the string escapes (\\ is one backslash), then the quoting
    // rules (inside quotes, \" \` \$ \\ stand for the character); "%%" is a literal per cent sign.
    const std::vector<Row> rows = {
        {"/opt/lumaplan/lumaplan", R"("/opt/lumaplan/lumaplan")"},
        {"/home/me/My Apps/lumaplan", R"("/home/me/My Apps/lumaplan")"},
        {"/odd\"quote", R"("/odd\\"quote")"},
        {"/odd$dollar", R"("/odd\\$dollar")"},
        {"/odd`tick", R"("/odd\\`tick")"},
        {"/odd\\backslash", R"("/odd\\\\backslash")"},
        {"/100%/lumaplan", R"("/100%%/lumaplan")"},
        {"/tab\there", R"("/tab\there")"},
    };
    // Traced for the backslash row: quoting turns one backslash into two, and string escaping
    // doubles each again, giving four. A quote, dollar or backtick gets one quoting backslash,
    // which is written as two. A tab is written as is, and a per cent sign is doubled.
    for (const Row& row : rows)
        EXPECT_EQ(StartupEntry::execValue(row.path), row.exec) << row.path;
}

}  // namespace
}  // namespace lumaplan
