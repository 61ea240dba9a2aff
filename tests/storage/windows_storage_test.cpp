// The storage layer on Windows (MinGW build, run under wine): locks and writes between two processes,
// a Korean user folder, a rename that Windows refuses, paths past MAX_PATH.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/lumaplan_error.h"
#include "storage/atomic_file.h"
#include "storage/box/box.h"
#include "storage/box/box_error.h"
#include "storage/box/box_file_system.h"
#include "storage/box/box_store.h"
#include "storage/log_file.h"
#include "storage/preferences.h"
#include "storage/private_files.h"
#include "support/temp_dir.h"
#include "windows/windows_test_support.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::NamedEvent;
using testing::readText;
using testing::RegisterChildRole;
using testing::TempDir;
using testing::uniqueEventName;
using testing::utf8Of;
using testing::wideOf;
using testing::writeText;

std::string utf8(const fs::path& path) {
    return utf8Of(path.native());
}

// The names in a folder as Windows lists them (UTF-16), so that a name the program mangled shows.
std::vector<std::wstring> namesIn(const fs::path& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileW((LR"(\\?\)" + folder.native() + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// A handle of another program (an editor, a virus scanner) that does not share deletion: while it is
// open, Windows refuses to delete or replace the file.
class HeldOpen {
public:
    explicit HeldOpen(const fs::path& file, DWORD share = FILE_SHARE_READ)
        : m_handle(::CreateFileW((LR"(\\?\)" + file.native()).c_str(), GENERIC_READ, share, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() {
        if (held())
            ::CloseHandle(m_handle);
    }
    bool held() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// ---- the second process's roles ---------------------------------------------------------------------

// hold-box FOLDER NAME READY RELEASE: opens the box, writes "owner", says ready, keeps the box open
// until released.
const RegisterChildRole holdBox("hold-box", [](const std::vector<std::string>& a) {
    BoxStore store;
    store.setCurrentFolder(a.at(0));
    auto box = store.openBox(a.at(1));
    box->put("owner", "child");
    NamedEvent ready(a.at(2));
    NamedEvent release(a.at(3));
    ready.set();
    if (!release.wait())
        return 3;
    box->close();
    return 0;
});

// write-prefs FILE WRITER COUNT GO: waits for GO, then writes COUNT keys of its own, reading one of the
// other writer's keys between the writes.
const RegisterChildRole writePrefs("write-prefs", [](const std::vector<std::string>& a) {
    const int writer = std::stoi(a.at(1));
    const int count = std::stoi(a.at(2));
    NamedEvent go(a.at(3));
    if (!go.wait())
        return 3;
    Preferences prefs{fs::path(wideOf(a.at(0)))};
    for (int i = 0; i < count; ++i) {
        prefs.setInt("w" + std::to_string(writer) + "_" + std::to_string(i), i);
        prefs.getInt("w" + std::to_string(1 - writer) + "_0");
    }
    return 0;
});

const RegisterChildRole justExit("exit", [](const std::vector<std::string>&) { return 0; });

// ---- tests ------------------------------------------------------------------------------------------

constexpr std::wstring_view kKoreanUser = L"김민지";

// C:\Users\김민지\AppData\Roaming\Lumaplan, inside the test's folder.
fs::path koreanSupportFolder(const TempDir& dir) {
    return dir.path() / L"Users" / std::wstring(kKoreanUser) / L"AppData" / L"Roaming" / L"Lumaplan";
}

TEST(WindowsBoxStore, ABoxOpenInAnotherProcessFailsFastWithTheSameMessageAsOnLinux) {
    TempDir dir;
    const fs::path folder = koreanSupportFolder(dir) / L"boxes";
    const std::string readyName = uniqueEventName("ready");
    const std::string releaseName = uniqueEventName("release");
    NamedEvent ready(readyName);
    NamedEvent release(releaseName);
    ChildProcess child("hold-box", {utf8(folder), "Shared", readyName, releaseName});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(ready.wait());

    BoxStore store;
    store.setCurrentFolder(utf8(folder));
    try {
        store.openBox("shared");
        ADD_FAILURE() << "opened a box that another process holds";
    } catch (const BoxError& error) {
        EXPECT_STREQ(error.what(), "Box \"shared\" is already open in another process.");
    }
    EXPECT_THROW(store.deleteBoxFromDisk("shared"), BoxError);

    release.set();
    ASSERT_EQ(child.wait(), 0);
    auto box = store.openBox("shared");
    EXPECT_EQ(box->get("owner"), BoxValue("child"));
    // The child's Korean folder is the folder of that name, not a mangled one.
    EXPECT_EQ(namesIn(dir.path() / L"Users"), std::vector<std::wstring>{std::wstring(kKoreanUser)});
    EXPECT_EQ(namesIn(folder), (std::vector<std::wstring>{L"shared.box", L"shared.lock"}));
}

TEST(WindowsBoxStore, ASecondHandleInTheSameProcessIsRefusedTheLockToo) {
    TempDir dir;
    const auto fileSystem = systemBoxFileSystem();
    const std::string lock = utf8(dir / "box.lock");
    auto first = fileSystem->tryLock(lock);
    ASSERT_TRUE(first);
    EXPECT_FALSE(fileSystem->tryLock(lock));
    first.reset();
    EXPECT_TRUE(fileSystem->tryLock(lock));
}

TEST(WindowsPreferences, TwoWriterProcessesNeverLoseEachOthersKeys) {
    constexpr int kKeysPerWriter = 60;
    TempDir dir;
    const fs::path file = koreanSupportFolder(dir) / L"preferences.json";
    createPrivateFolders(file.parent_path());
    const std::string goName = uniqueEventName("go");
    NamedEvent go(goName);
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int writer = 0; writer < 2; ++writer) {
        writers.push_back(std::make_unique<ChildProcess>(
            "write-prefs", std::vector<std::string>{utf8(file), std::to_string(writer),
                                                    std::to_string(kKeysPerWriter), goName}));
        ASSERT_TRUE(writers.back()->started());
    }
    go.set();
    for (auto& writer : writers)
        EXPECT_EQ(writer->wait(), 0);

    Preferences prefs(file);
    EXPECT_EQ(prefs.getKeys().size(), 2u * kKeysPerWriter);
    EXPECT_EQ(prefs.getInt("w0_" + std::to_string(kKeysPerWriter - 1)), kKeysPerWriter - 1);
    EXPECT_EQ(prefs.getInt("w1_0"), 0);
    EXPECT_EQ(namesIn(file.parent_path()),
              (std::vector<std::wstring>{L"preferences.json", L"preferences.json.lock"}));
}

// Every file the planner keeps, in a folder named in Korean and in one whose path is past MAX_PATH:
// written, read back by a fresh reader, and listed by Windows under its whole name.
TEST(WindowsFiles, KoreanAndOverlongFoldersHoldEveryKindOfFile) {
    TempDir dir;
    const fs::path overlong =
        dir.path() / std::wstring(100, L'a') / std::wstring(100, L'b') / std::wstring(80, L'c');
    for (const fs::path& folder : {koreanSupportFolder(dir), overlong}) {
        SCOPED_TRACE(utf8(folder));
        const std::string boxes = utf8(folder / L"boxes");
        {
            BoxStore store;
            store.setCurrentFolder(boxes);
            auto box = store.openBox("weekly_todos_main");
            // Enough rewrites of one key to compact the file (a rename over the open box's file).
            for (int i = 0; i < 100; ++i)
                box->put("memo", "메모 " + std::to_string(i));
            box->close();
            EXPECT_EQ(store.openBox("weekly_todos_main")->get("memo"), BoxValue("메모 99"));
        }
        EXPECT_EQ(namesIn(folder / L"boxes"),
                  (std::vector<std::wstring>{L"weekly_todos_main.box", L"weekly_todos_main.lock"}));

        const fs::path prefsFile = folder / L"preferences.json";
        Preferences(prefsFile).setString("font", "나눔고딕");
        EXPECT_EQ(Preferences(prefsFile).getString("font"), "나눔고딕");

        const fs::path exported = folder / L"내보내기.json";
        writeFileAtomically(exported, "{}");
        const fs::path copy = keepCorruptedCopy(exported, 1700000000000);
        EXPECT_EQ(copy.filename().wstring(), L"내보내기.json.corrupted.1700000000000");

        FakeClock clock;
        {
            LogFile log(folder / L"logs" / L"lumaplan.log", clock);
            ASSERT_TRUE(log.isOpen());
            log.write("한 줄");
        }
        EXPECT_EQ(namesIn(folder / L"logs"), std::vector<std::wstring>{L"lumaplan.log"});
        EXPECT_EQ(namesIn(folder),
                  (std::vector<std::wstring>{L"boxes", L"logs", L"preferences.json", L"preferences.json.lock",
                                             L"내보내기.json", L"내보내기.json.corrupted.1700000000000"}));
    }
}

// A rename that Windows refuses because another program holds the target open: the old file stays
// whole, the new content goes nowhere, and the error says which file and why.
TEST(WindowsFiles, AReplaceThatWindowsRefusesLeavesTheOldFileAndSaysWhy) {
    TempDir dir;
    const fs::path prefs = dir / "preferences.json";
    writeText(prefs, "{\"old\":1}");
    const fs::path box = dir / "notes.box";
    writeText(box, "old frames");
    writeText(dir / "notes.boxc", "new frames");
    const std::vector<std::wstring> before = namesIn(dir.path());
    {
        HeldOpen heldPrefs(prefs);
        HeldOpen heldBox(box);
        ASSERT_TRUE(heldPrefs.held() && heldBox.held());
        try {
            writeFileAtomically(prefs, "{\"new\":2}");
            ADD_FAILURE() << "replaced a file that another program holds open";
        } catch (const LumaplanError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("Cannot write " + utf8(prefs) + ": cannot replace it (", 0), 0u)
                << message;
        }
        try {
            systemBoxFileSystem()->rename(utf8(dir / "notes.boxc"), utf8(box));
            ADD_FAILURE() << "renamed over a file that another program holds open";
        } catch (const BoxError& error) {
            const std::string message = error.what();
            EXPECT_EQ(
                message.rfind("Cannot rename " + utf8(dir / "notes.boxc") + " to " + utf8(box) + ": ", 0), 0u)
                << message;
        }
    }
    EXPECT_EQ(readText(prefs), "{\"old\":1}");
    EXPECT_EQ(readText(box), "old frames");
    EXPECT_EQ(readText(dir / "notes.boxc"), "new frames");
    EXPECT_EQ(namesIn(dir.path()), before);  // no temporary file left
    // Once the other program lets go, the same writes go through.
    writeFileAtomically(prefs, "{\"new\":2}");
    EXPECT_EQ(readText(prefs), "{\"new\":2}");
}

// A scanner that reads the box file while the box writes to it: the compaction's rename is refused,
// the write that asked for it still counts, and the next write after the scanner let go compacts.
TEST(WindowsBoxStore, ACompactionThatWindowsRefusesKeepsTheBoxWholeAndWaitsForTheNextWrite) {
    TempDir dir;
    BoxStore store;
    store.setCurrentFolder(utf8(dir.path()));
    auto box = store.openBox("busy");
    box->put("other", "kept");
    const fs::path file = dir / "busy.box";
    std::uintmax_t grown = 0;
    {
        HeldOpen scanner(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(scanner.held());
        for (int i = 0; i < 100; ++i)
            box->put("memo", std::to_string(i));
        EXPECT_EQ(box->get("memo"), BoxValue("99"));
        grown = fs::file_size(file);
        EXPECT_FALSE(fs::exists(dir / "busy.boxc"));
    }
    box->put("memo", "100");
    EXPECT_LT(fs::file_size(file), grown / 10);
    box->close();
    auto again = store.openBox("busy");
    EXPECT_EQ(again->get("memo"), BoxValue("100"));
    EXPECT_EQ(again->get("other"), BoxValue("kept"));
}

TEST(WindowsFiles, TemporaryFilesOfWritersThatDiedAreRemoved) {
    TempDir dir;
    const fs::path file = dir / "preferences.json";
    writeText(file, "{}");
    ChildProcess child("exit", {});
    ASSERT_EQ(child.wait(), 0);
    const std::string dead = std::to_string(child.id());
    const std::string alive = std::to_string(::GetCurrentProcessId());
    for (const std::string& name : {dead, dead + ".4", alive + ".1"})
        writeText(dir / ("preferences.json.tmp." + name), "{}");
    const std::vector<fs::path> removed = removeStaleTemporaryFiles(file);
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::wstring>{
                                       L"preferences.json", wideOf("preferences.json.tmp." + alive + ".1")}));
}

TEST(WindowsFiles, TheLogRotatesWithinItsBoundWhileTheOtherWindowWritesToo) {
    TempDir dir;
    FakeClock clock;
    const fs::path file = dir / "lumaplan.log";
    LogFile first(file, clock, 400);
    LogFile second(file, clock, 400);
    for (int i = 0; i < 30; ++i)
        (i % 2 ? first : second).write("line " + std::to_string(i) + " key=secret");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::wstring>{L"lumaplan.log", L"lumaplan.log.1"}));
    EXPECT_LE(fs::file_size(file), 400u + 100u);
    const std::string text = readText(file) + readText(dir / "lumaplan.log.1");
    EXPECT_NE(text.find("line 29 key=…"), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST(WindowsFiles, TheLogFolderIsUnderLocalAppData) {
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(LogFile::defaultFolder(), fs::path(local) / "Lumaplan" / "logs");
}

}  // namespace
}  // namespace lumaplan

#endif
