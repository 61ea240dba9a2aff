/*
 * Tests for BoxStore and the boxes it opens. They run in a temporary folder with a frozen fake
 * clock and a FaultyFileSystem that can fail writes, syncs and renames or cut the power. Each test
 * writes box files byte by byte with the frame helpers, or through the box API, then reopens them
 * to check what survives: key order, recovery of torn or damaged frames, compaction, locking,
 * all-or-nothing writes and durability. Recovery outcomes are read through takeRecoveryReports, a
 * recovery listener or a thrown BoxUnreadableError. Log lines are caught by the fixture's log
 * sink.
 */
#include "storage/box/box_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "box_test_support.h"
#include "core/clock.h"
#include "core/log.h"

namespace lumaplan {
namespace {

using namespace testing_box;

// Fixture for most tests: every box opens in one temporary folder, timestamps come from a frozen
// clock, and every line the store logs is collected in log.
class BoxStoreTest : public ::testing::Test {
protected:
    // The store must have its folder and clock before any test opens a box. The previous log sink
    // is kept so that the destructor can put it back.
    BoxStoreTest() {
        store.setCurrentFolder(folder.path().string());
        store.setClock(&clock);
        m_previousSink = setLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    // Restoring the sink matters because the lambda installed in the constructor captures this
    // fixture, which is being destroyed.
    ~BoxStoreTest() override { setLogSink(std::move(m_previousSink)); }

    // Path of the box file for a name exactly as given. Callers pass the lowercase name, because
    // "GoldEn" is expected to open golden.box.
    std::filesystem::path boxFile(std::string_view name) const {
        return folder / (std::string(name) + ".box");
    }

    TempFolder folder;
    // A fixed instant keeps backup names predictable: the copy of a damaged file ends with these
    // milliseconds.
    FakeClock clock{DateTime::fromMillisecondsSinceEpoch(1735689600000)};
    // Declared before store because members are built in declaration order and store takes fs in
    // its initializer. Tests set its fail flags and read its write, sync and directorySync
    // counters.
    std::shared_ptr<FaultyFileSystem> fs = std::make_shared<FaultyFileSystem>();
    BoxStore store{fs};
    // One entry per logged line, in the order logged, filled by the sink set in the constructor.
    std::vector<std::string> log;

private:
    LogSink m_previousSink;
};

// U+1F600 (first UTF-16 unit D83D) sorts before U+FF5E in UTF-16, after it in UTF-8 bytes.
const std::string kSmiley = "\xF0\x9F\x98\x80";
const std::string kTilde = "\xEF\xBD\x9E";

// Frames for integer and text keys in no sorted order, a later frame for key 0, and a value for
// "gone" followed by a valueless frame that deletes it. The smiley frame is built from raw bytes
// instead of a t-helper, and the test expects it to read as an IntList of 1 and 7.
Bytes goldenBox() {
    return concat({
        frame(textKey("b"), ByteBuilder().tText("bee").bytes()),
        frame(intKey(5), ByteBuilder().tInt(55).bytes()),
        frame(textKey("5"), ByteBuilder().tBool(true).bytes()),
        frame(intKey(0), ByteBuilder().tDate(1740789000000.0, true).bytes()),
        frame(textKey(kTilde), ByteBuilder().tNull().bytes()),
        frame(textKey(kSmiley), ByteBuilder().u8(6).u32(2).f64(1).f64(7).bytes()),
        frame(textKey("gone"), ByteBuilder().tText("soon deleted").bytes()),
        frame(intKey(0), ByteBuilder().tDate(1740789000000.0, false).bytes()),
        frame(textKey("gone")),
    });
}

TEST_F(BoxStoreTest, GoldenFileOpensInKeyOrderWithoutChange) {
    const Bytes golden = goldenBox();
    // Opening must index the file without rewriting it: the bytes after the opening equal the
    // golden bytes.
    writeFile(boxFile("golden"), golden);

    // Lookup ignores case: "GoldEn" opens golden.box, and name() reports the lowercase form.
    auto box = store.openBox("GoldEn");
    EXPECT_EQ(box->name(), "golden");
    // Integer keys come first in numeric order, then text keys. kSmiley precedes kTilde because
    // text order follows UTF-16 units, not UTF-8 bytes.
    EXPECT_EQ(box->keys(), (std::vector<BoxKey>{0u, 5u, "5", "b", kSmiley, kTilde}));
    EXPECT_EQ(box->get(5u), BoxValue(std::int64_t{55}));
    EXPECT_EQ(box->get("5"), BoxValue(true));
    EXPECT_EQ(box->get("b"), BoxValue("bee"));
    EXPECT_EQ(box->get(kSmiley), BoxValue(BoxValue::IntList{1, 7}));
    EXPECT_TRUE(box->containsKey(kTilde));
    // A key whose last frame is a deletion is absent, so get falls back to the default passed in.
    EXPECT_FALSE(box->containsKey("gone"));
    EXPECT_EQ(box->get("gone", "default"), BoxValue("default"));
    // The later frame of key 0 wins: the same instant, in local time now.
    EXPECT_EQ(box->get(0u), BoxValue(DateTime::local(2025, 3, 1, 9, 30)));
    EXPECT_FALSE(box->get(0u).get<DateTime>()->isUtc());
    // The two dead value frames are the first frame of key 0 and the value of "gone".
    EXPECT_EQ(box->deletedEntries(), 2u);
    EXPECT_EQ(readFile(boxFile("golden")), golden);

    // add() continues after the highest integer key seen.
    EXPECT_EQ(box->add("next"), 6u);
    // Reopening after close shows the added frame was appended to the golden file and reads back
    // under key 6.
    box->close();
    EXPECT_EQ(store.openBox("golden")->get(6u), BoxValue("next"));
}

TEST_F(BoxStoreTest, WrittenBoxReadsBackAfterReopening) {
    auto box = store.openBox("round");
    box->put("date", DateTime::utc(2024, 2, 29, 23, 59, 59, 999));
    // One batch holding a nested map with a list that mixes an integer, null and text, plus a
    // double.
    box->putAll({{1u, BoxValue::Map{{"nested", BoxValue::List{std::int64_t{1}, nullptr, "x"}}}}, {2u, 2.25}});
    box->deleteKey(2u);
    box->close();
    EXPECT_FALSE(store.isBoxOpen("round"));

    auto again = store.openBox("round");
    // Integer key 1 sorts before text key "date". Key 2 stays deleted after reopening.
    EXPECT_EQ(again->keys(), (std::vector<BoxKey>{1u, "date"}));
    // A UTC date survives the round trip to the millisecond.
    EXPECT_EQ(again->get("date"), BoxValue(DateTime::utc(2024, 2, 29, 23, 59, 59, 999)));
    EXPECT_EQ(again->get(1u),
              BoxValue(BoxValue::Map{{"nested", BoxValue::List{std::int64_t{1}, nullptr, "x"}}}));
    // The one dead frame is the value of key 2 that the deletion superseded.
    EXPECT_EQ(again->deletedEntries(), 1u);
}

TEST_F(BoxStoreTest, DamagedTailIsCutOffAndWritingContinuesThere) {
    const Bytes good = concat({frame(intKey(1), ByteBuilder().tText("one").bytes()),
                               frame(intKey(2), ByteBuilder().tText("two").bytes())});
    Bytes torn = frame(intKey(3), ByteBuilder().tText("three").bytes());
    // Dropping the last 3 bytes leaves a frame that cannot be complete, as a write cut short
    // would.
    torn.resize(torn.size() - 3);
    writeFile(boxFile("damaged"), concat({good, torn}));

    auto box = store.openBox("damaged");
    EXPECT_EQ(box->keys(), (std::vector<BoxKey>{1u, 2u}));
    // Repair truncates the file to the end of the last whole frame, so the next append starts
    // right there.
    EXPECT_EQ(readFile(boxFile("damaged")), good);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Recovering corrupted box.");
    // The last log line names the offset of the cut, which is good.size().
    EXPECT_NE(log.back().find("from offset " + std::to_string(good.size())), std::string::npos) << log.back();

    // The file as it was is kept whole; a torn tail held no acknowledged write, so nothing was lost.
    const auto reports = store.takeRecoveryReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].action, BoxRecoveryReport::Action::Repaired);
    // The backup path is the box path plus ".corrupted." and the fake clock's milliseconds.
    EXPECT_EQ(reports[0].backup, boxFile("damaged").string() + ".corrupted.1735689600000");
    EXPECT_EQ(readFile(reports[0].backup), concat({good, torn}));
    ASSERT_EQ(reports[0].damage.size(), 1u);
    EXPECT_EQ(reports[0].damage[0].kind, BoxDamage::Kind::TornTail);
    // bytesLost counts the torn bytes while lostData stays false, because a torn tail never held
    // an acknowledged write.
    EXPECT_FALSE(reports[0].lostData());
    EXPECT_EQ(reports[0].bytesLost(), torn.size());

    box->put(3u, "three again");
    box->close();
    EXPECT_EQ(store.openBox("damaged")->get(3u), BoxValue("three again"));
}

TEST_F(BoxStoreTest, ChecksumValidFrameOfUnknownTypeFailsTheOpeningAndLeavesTheFile) {
    const Bytes first = frame(intKey(1), ByteBuilder().tText("one").bytes());
    // The value begins with type id 45, which has no adapter. The test name says its frame
    // checksum is valid, so the store may not cut it away as damage.
    const Bytes newer = frame(intKey(2), {45, 1, 2});
    const Bytes bytes = concat({first, newer, frame(intKey(3), ByteBuilder().tText("three").bytes())});
    writeFile(boxFile("unknown"), bytes);
    std::vector<BoxRecoveryReport> heard;
    // The listener hears one report per failed attempt.
    store.setRecoveryListener([&](const BoxRecoveryReport& report) { heard.push_back(report); });
    // Every attempt fails alike and finds the one copy kept beside the file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            store.openBox("unknown");
            ADD_FAILURE() << "opened";
        } catch (const BoxUnreadableError& error) {
            EXPECT_STREQ(error.what(),
                         "Cannot read, unknown typeId: 45. Did you forget to register an adapter?");
            const BoxRecoveryReport& report = error.report();
            EXPECT_EQ(report.file, boxFile("unknown").string());
            EXPECT_EQ(report.action, BoxRecoveryReport::Action::NotOpened);
            ASSERT_EQ(report.damage.size(), 1u);
            // The damage is placed at the start of the second frame, right after first.
            EXPECT_EQ(report.damage[0].offset, first.size());
            EXPECT_EQ(report.damage[0].key, BoxKey(2u));
            EXPECT_FALSE(report.lostData());
            EXPECT_EQ(readFile(report.backup), bytes);
            EXPECT_NE(describe(report).find("newer version"), std::string::npos) << describe(report);
        }
    }
    EXPECT_FALSE(store.isBoxOpen("unknown"));
    EXPECT_EQ(readFile(boxFile("unknown")), bytes);
    // A successful tryLock shows that the failed opening released the box's lock file.
    EXPECT_NE(systemBoxFileSystem()->tryLock((folder / "unknown.lock").string()), nullptr)
        << "lock left held";
    ASSERT_EQ(heard.size(), 2u);
    // Both attempts report the same backup, so the second attempt reused the copy instead of
    // making another.
    EXPECT_EQ(heard[0].backup, heard[1].backup);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        files += entry.path().filename().string().rfind("unknown.box", 0) == 0;
    EXPECT_EQ(files, 2u) << "the box file and one copy";
}

// One damaged byte in an old frame costs that frame only: the file is kept whole beside the box, then
// rewritten without the damage, and the loss is reported once.
TEST_F(BoxStoreTest, DamagedMiddleFrameIsSkippedAfterTheFileIsKeptWhole) {
    const Bytes one = frame(intKey(1), ByteBuilder().tText("one").bytes());
    Bytes two = frame(intKey(2), ByteBuilder().tText("two").bytes());
    const Bytes three = frame(intKey(3), ByteBuilder().tText("three").bytes());
    const Bytes oneAgain = frame(intKey(1), ByteBuilder().tText("one again").bytes());
    // Flipping one bit in the middle of frame two breaks that frame only; its neighbours stay
    // intact.
    two[two.size() / 2] ^= 0x10;
    const Bytes damaged = concat({one, two, three, oneAgain});
    writeFile(boxFile("middle"), damaged);

    auto box = store.openBox("middle");
    EXPECT_EQ(box->keys(), (std::vector<BoxKey>{1u, 3u}));
    EXPECT_EQ(box->get(1u), BoxValue("one again"));
    EXPECT_EQ(box->get(3u), BoxValue("three"));
    EXPECT_FALSE(box->isReadOnly());
    // The rewrite keeps live frames only: one goes because oneAgain supersedes it, and two goes
    // because it is damaged.
    EXPECT_EQ(readFile(boxFile("middle")), concat({three, oneAgain}));

    auto reports = store.takeRecoveryReports();
    ASSERT_EQ(reports.size(), 1u);
    const BoxRecoveryReport& report = reports[0];
    EXPECT_EQ(report.action, BoxRecoveryReport::Action::Repaired);
    EXPECT_EQ(readFile(report.backup), damaged);
    ASSERT_EQ(report.damage.size(), 1u);
    EXPECT_EQ(report.damage[0].kind, BoxDamage::Kind::DamagedFrame);
    EXPECT_EQ(report.damage[0].offset, one.size());
    EXPECT_EQ(report.damage[0].length, two.size());
    // The damaged frame's key is still reported as key 2.
    EXPECT_EQ(report.damage[0].key, BoxKey(2u));
    EXPECT_TRUE(report.lostData());
    const std::string text = describe(report);
    // describe() must name the file, the offset, the byte count and the backup path, so that the
    // lost bytes can be found.
    for (const std::string& part : {boxFile("middle").string(), "offset " + std::to_string(one.size()),
                                    std::to_string(two.size()) + " bytes", report.backup}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }

    box->put(4u, "four");
    box->close();
    EXPECT_EQ(store.openBox("middle")->keys(), (std::vector<BoxKey>{1u, 3u, 4u}));
    // The rewritten file has no damage left, so no second report follows.
    EXPECT_TRUE(store.takeRecoveryReports().empty()) << "reported once";
}

// A damaged length field in the middle of a file loses that frame only: the frames after it were
// written and acknowledged long before, so they are found again, and the loss is reported as a loss.
TEST_F(BoxStoreTest, DamagedLengthInTheMiddleLosesOnlyItsFrame) {
    std::vector<Bytes> frames;
    for (std::uint32_t key = 1; key <= 30; ++key)
        frames.push_back(frame(intKey(key), ByteBuilder().tText("memo " + std::to_string(key)).bytes()));
    Bytes damaged;
    // Offset where the fifteenth frame (index 14) begins, taken before that frame is appended.
    std::size_t fifteenth = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i == 14)
            fifteenth = damaged.size();
        damaged.insert(damaged.end(), frames[i].begin(), frames[i].end());
    }
    // For i from 0 to 3 the shifted value's low byte is 00, FF, FF, FF. Those four bytes at that
    // offset read as 0xFFFFFF00 in little-endian order.
    for (int i = 0; i < 4; ++i)
        damaged[fifteenth + i] = static_cast<std::uint8_t>(0xFFFFFF00u >> (8 * i));
    writeFile(boxFile("memos"), damaged);

    auto box = store.openBox("memos");
    // Thirty frames minus the one whose length was overwritten.
    EXPECT_EQ(box->keys().size(), 29u);
    EXPECT_FALSE(box->containsKey(15u));
    // Key 30 shows that the scan found the frames after the bad length again, instead of dropping
    // the rest as a torn tail.
    EXPECT_EQ(box->get(30u), BoxValue("memo 30"));

    auto reports = store.takeRecoveryReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].action, BoxRecoveryReport::Action::Repaired);
    EXPECT_TRUE(reports[0].lostData()) << "a lost acknowledged frame is never an unfinished write";
    EXPECT_EQ(readFile(reports[0].backup), damaged);
    ASSERT_EQ(reports[0].damage.size(), 1u);
    // The damage is a span, not a torn tail or a single damaged frame. Its length equals the one
    // frame it covers, frames[14].
    EXPECT_EQ(reports[0].damage[0].kind, BoxDamage::Kind::DamagedSpan);
    EXPECT_EQ(reports[0].damage[0].offset, fifteenth);
    EXPECT_EQ(reports[0].damage[0].length, frames[14].size());
    box->close();
    EXPECT_EQ(store.openBox("memos")->keys().size(), 29u);
    EXPECT_TRUE(store.takeRecoveryReports().empty()) << "the file was repaired";
}

// Leaving damage as it is (a command that only reads), or failing to keep a copy, changes nothing: the
// box reads what it can and refuses writes.
TEST_F(BoxStoreTest, DamageLeftAsItIsOpensTheBoxToReadOnly) {
    Bytes two = frame(intKey(2), ByteBuilder().tText("two").bytes());
    // One bit flipped at byte 6 makes frame two a damaged frame; the shortened fourth frame adds a
    // torn tail.
    two[6] ^= 0x01;
    Bytes torn = frame(intKey(4), ByteBuilder().tText("four").bytes());
    torn.resize(torn.size() - 2);
    const Bytes damaged = concat({frame(intKey(1), ByteBuilder().tText("one").bytes()), two,
                                  frame(intKey(3), ByteBuilder().tText("three").bytes()), torn});
    // Two routes to the same LeftAsIs result.
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const std::vector<Case> cases = {
        {"left as it is", [&] { store.setDamagePolicy(BoxStore::DamagePolicy::LeaveAsIs); }},
        {"no copy could be kept",
         [&] {
             store.setDamagePolicy(BoxStore::DamagePolicy::Repair);
             // With the next write failing, Repair cannot keep a copy, and the test expects the
             // same outcome as LeftAsIs.
             fs->failNextWrite = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same bytes. The damage policy carries over between cases, so
        // the second case sets Repair itself.
        writeFile(boxFile("readonly"), damaged);
        c.setUp();
        auto box = store.openBox("readonly");
        EXPECT_EQ(box->keys(), (std::vector<BoxKey>{1u, 3u}));
        EXPECT_TRUE(box->isReadOnly());
        // Every mutating call throws while reads still work.
        EXPECT_THROW(box->put(5u, "five"), BoxError);
        EXPECT_THROW(box->deleteKey(1u), BoxError);
        EXPECT_THROW(box->clear(), BoxError);
        EXPECT_THROW(box->compact(), BoxError);
        EXPECT_EQ(box->get(1u), BoxValue("one"));
        box->close();
        EXPECT_EQ(readFile(boxFile("readonly")), damaged);
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            files += entry.path().filename().string().rfind("readonly.box", 0) == 0;
        // Only the box file starts with readonly.box: no copy was made, or none was left behind.
        EXPECT_EQ(files, 1u) << "no copy left behind";

        const auto reports = store.takeRecoveryReports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].action, BoxRecoveryReport::Action::LeftAsIs);
        EXPECT_TRUE(reports[0].backup.empty());
        ASSERT_EQ(reports[0].damage.size(), 2u);
        EXPECT_EQ(reports[0].damage[0].kind, BoxDamage::Kind::DamagedFrame);
        // Damage is listed in file order: the damaged frame, then the torn tail.
        EXPECT_EQ(reports[0].damage[1].kind, BoxDamage::Kind::TornTail);
        EXPECT_NE(describe(reports[0]).find("left as it is"), std::string::npos);
    }
}

TEST_F(BoxStoreTest, RepeatedPutsCompactWhenDeadFramesPassTheRule) {
    auto box = store.openBox("hot");
    box->put("k", 0);
    // Size of one frame for key "k"; the size checks below rely on each later small int encoding
    // to the same size.
    const auto oneFrame = std::filesystem::file_size(boxFile("hot"));
    for (int i = 1; i <= 60; ++i)
        box->put("k", i);
    // 61 frames on disk, 60 of them dead, which does not yet pass the rule.
    EXPECT_EQ(box->deletedEntries(), 60u);
    EXPECT_EQ(std::filesystem::file_size(boxFile("hot")), 61 * oneFrame);

    const int syncsBefore = fs->directorySyncs;
    box->put("k", 61);  // 61 dead frames: more than 60, and 61 / 1 > 0.15
    EXPECT_EQ(box->deletedEntries(), 0u);
    EXPECT_EQ(std::filesystem::file_size(boxFile("hot")), oneFrame);
    // Compaction costs exactly one directory sync here.
    EXPECT_EQ(fs->directorySyncs, syncsBefore + 1);
    // No compaction copy is left once it has replaced the box file.
    EXPECT_FALSE(std::filesystem::exists(folder / "hot.boxc"));

    for (int i = 62; i < 100; ++i)
        box->put("k", i);
    // The puts 62 through 99 each leave one more dead frame: 38 in all.
    EXPECT_EQ(box->deletedEntries(), 38u);
    box->close();
    auto again = store.openBox("hot");
    EXPECT_EQ(again->get("k"), BoxValue(99));
    EXPECT_EQ(again->deletedEntries(), 38u);
}

TEST_F(BoxStoreTest, CompactionKeepsEveryLiveFrameAndItsPlace) {
    auto box = store.openBox("mixed");
    std::vector<std::pair<BoxKey, BoxValue>> batch;
    for (std::uint32_t i = 0; i < 400; ++i)
        batch.emplace_back(i, "value " + std::to_string(i));
    box->putAll(batch);
    // Every second key overwritten: 200 dead of 400 live compacts during the loop, more remain dead.
    for (std::uint32_t i = 0; i < 400; i += 2)
        box->put(i, std::string(i % 7 * 30, 'x'));
    box->deleteAll({1u, 3u, 5u});
    box->put("after", true);
    box->compact();
    EXPECT_EQ(box->deletedEntries(), 0u);

    // After compact, live frames must tile the file from offset 0: sorted by offset, each starts
    // where the previous ends, and the last ends at the file size.
    std::uint64_t expectedOffset = 0;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> places;
    for (const auto& [key, entry] : box->entries())
        places.emplace_back(entry.offset, entry.length);
    std::sort(places.begin(), places.end());
    for (const auto& [offset, length] : places) {
        EXPECT_EQ(offset, expectedOffset);
        expectedOffset += length;
    }
    EXPECT_EQ(std::filesystem::file_size(boxFile("mixed")), expectedOffset);

    box->close();
    auto again = store.openBox("mixed");
    // 400 keys, minus 1, 3 and 5, plus "after", gives 398.
    EXPECT_EQ(again->length(), 398u);
    EXPECT_EQ(again->deletedEntries(), 0u);
    // Key 4 holds 4 % 7 * 30 = 120 x characters from the overwrite loop.
    EXPECT_EQ(again->get(4u), BoxValue(std::string(4 % 7 * 30, 'x')));
    EXPECT_EQ(again->get(7u), BoxValue("value 7"));
    EXPECT_FALSE(again->containsKey(3u));
}

TEST_F(BoxStoreTest, InterruptedCompactionIsSettledOnTheNextOpening) {
    const Bytes whole = frame(intKey(1), ByteBuilder().tText("whole").bytes());
    const Bytes copy = frame(intKey(1), ByteBuilder().tText("copy").bytes());

    // Cut before the rename: the box file is whole, the partial copy goes.
    writeFile(boxFile("before"), whole);
    // A .boxc holding only the first 5 bytes of a frame, next to a whole box file.
    writeFile(folder / "before.boxc", Bytes(copy.begin(), copy.begin() + 5));
    EXPECT_EQ(store.openBox("before")->get(1u), BoxValue("whole"));
    EXPECT_FALSE(std::filesystem::exists(folder / "before.boxc"));

    // Only the compaction file left: it is the finished copy.
    writeFile(folder / "after.boxc", copy);
    // A lone .boxc is enough for boxExists.
    EXPECT_TRUE(store.boxExists("after"));
    EXPECT_EQ(store.openBox("after")->get(1u), BoxValue("copy"));
    EXPECT_EQ(log.front(), "Restoring compacted file.");
    EXPECT_FALSE(std::filesystem::exists(folder / "after.boxc"));
    // The finished copy becomes the box file byte for byte.
    EXPECT_EQ(readFile(boxFile("after")), copy);
}

TEST_F(BoxStoreTest, FailedCompactionLeavesTheBoxFileAsItWas) {
    auto box = store.openBox("stuck");
    box->put(1u, "a");
    box->put(1u, "b");
    const Bytes before = readFile(boxFile("stuck"));
    // The final rename fails, so compact throws.
    fs->failRename = true;
    EXPECT_THROW(box->compact(), BoxError);
    EXPECT_EQ(readFile(boxFile("stuck")), before);
    // The partial compaction copy is removed as well.
    EXPECT_FALSE(std::filesystem::exists(folder / "stuck.boxc"));
    fs->failRename = false;
    // The box stays writable after the failure, and its index still matches the unchanged file.
    box->put(2u, "c");
    box->close();
    auto again = store.openBox("stuck");
    EXPECT_EQ(again->get(1u), BoxValue("b"));
    EXPECT_EQ(again->get(2u), BoxValue("c"));
}

TEST_F(BoxStoreTest, LockKeepsOtherProcessesOut) {
    const std::string lockPath = (folder / "locked.lock").string();
    auto box = store.openBox("locked");
    // While this store holds the box open, tryLock on the box's .lock file fails.
    EXPECT_EQ(systemBoxFileSystem()->tryLock(lockPath), nullptr);

    // A second store with the default file system meets the same lock and cannot open the box.
    BoxStore other;
    other.setCurrentFolder(folder.path().string());
    EXPECT_THROW(other.openBox("locked"), BoxError);
    box->close();
    EXPECT_NE(systemBoxFileSystem()->tryLock(lockPath), nullptr);

    // While someone else holds the lock, an opening touches nothing, not even a compaction file.
    writeFile(folder / "locked.boxc", {1, 2, 3});
    // held keeps the lock until the test ends.
    auto held = systemBoxFileSystem()->tryLock(lockPath);
    EXPECT_THROW(store.openBox("locked"), BoxError);
    EXPECT_TRUE(std::filesystem::exists(folder / "locked.boxc"));
    // Deletion is refused under someone else's lock too.
    EXPECT_THROW(store.deleteBoxFromDisk("locked"), BoxError);
}

TEST_F(BoxStoreTest, FailedPutLeavesTheBoxAndTheFileAsTheyWere) {
    auto box = store.openBox("careful");
    box->put("k", "old");
    box->put(9u, "nine");
    const Bytes before = readFile(boxFile("careful"));

    struct Case {
        const char* name;
        std::function<void()> write;
    };
    const std::vector<Case> cases = {
        {"text key over 255 bytes",
         [&] {
             // A batch is all or nothing: the valid update to "k" in the same batch must not land
             // either.
             box->putAll({{"k", "new"}, {std::string(256, 'x'), 1}});
         }},
        {"record without adapter",
         [&] {
             box->putAll({{"k", "new"}, {10u, BoxValue::record(42)}});
         }},
        {"write fails after part of the bytes",
         [&] {
             fs->failNextWrite = true;
             // The write stores 7 bytes and then fails. Those bytes must not stay, because the
             // file is compared with before.
             fs->partialBytes = 7;
             box->putAll({{"k", "new"}, {10u, "ten"}});
         }},
        {"deletion write fails",
         [&] {
             fs->failNextWrite = true;
             fs->partialBytes = 3;
             box->deleteKey("k");
         }},
        {"add write fails",
         [&] {
             fs->failNextWrite = true;
             // A failed add must not use up a key: the add after the loop still returns 10, one
             // past 9.
             box->add("x");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.write(), BoxError);
        EXPECT_EQ(box->get("k"), BoxValue("old"));
        EXPECT_FALSE(box->containsKey(10u));
        EXPECT_EQ(box->length(), 2u);
        EXPECT_EQ(box->deletedEntries(), 0u);
        // The file is unchanged byte for byte after every failed case.
        EXPECT_EQ(readFile(boxFile("careful")), before);
    }
    EXPECT_EQ(box->add("ten"), 10u);
    box->close();
    auto again = store.openBox("careful");
    EXPECT_EQ(again->get("k"), BoxValue("old"));
    EXPECT_EQ(again->get(10u), BoxValue("ten"));
}

TEST_F(BoxStoreTest, AppendsUseOneWriteAndNothingForAbsentKeys) {
    auto box = store.openBox("writes");
    int writes = fs->writes;
    box->putAll({{1u, 1}, {2u, 2}, {3u, 3}});
    // Three puts in one batch cost one write call.
    EXPECT_EQ(fs->writes, writes + 1);
    const Bytes before = readFile(boxFile("writes"));

    writes = fs->writes;
    box->deleteAll({7u, "absent"});
    box->deleteKey(8u);
    // Deleting keys that are absent writes nothing at all.
    EXPECT_EQ(fs->writes, writes);
    EXPECT_EQ(readFile(boxFile("writes")), before);

    box->deleteAll({1u, 2u, 1u, 99u});
    EXPECT_EQ(fs->writes, writes + 1);
    // Deletion frames are written for 1u and 2u only; the repeated 1u and the absent 99u add none.
    // The file grows by two frames of 13 bytes.
    EXPECT_EQ(readFile(boxFile("writes")).size(), before.size() + 2 * 13);
    EXPECT_EQ(box->keys(), (std::vector<BoxKey>{3u}));
    // Each deletion leaves the deleted key's value frame dead.
    EXPECT_EQ(box->deletedEntries(), 2u);
}

// A write that returned is on the disk: a power cut right after it loses nothing. Each call pays one
// sync; a group of calls pays one per box, at its commit, and only then counts as done.
TEST_F(BoxStoreTest, AcknowledgedWritesSurviveAPowerCut) {
    auto box = store.openBox("durable");
    auto other = store.openBox("other");
    struct Step {
        const char* name;
        std::function<void()> write;
        int syncs;
    };
    const std::vector<Step> steps = {
        {"put", [&] { box->put(1u, "a"); }, 1},
        {"put several",
         [&] {
             box->putAll({{2u, "b"}, {3u, "c"}, {"t", true}});
         },
         1},
        {"add", [&] { box->add("d"); }, 1},
        {"delete", [&] { box->deleteKey(2u); }, 1},
        {"delete of absent keys",
         [&] {
             box->deleteAll({77u, "absent"});
         },
         0},
        {"a group of writes to two boxes",
         [&] {
             // Inside a group, writes stay unsynced until commit, which syncs each box written
             // once: two boxes, two syncs.
             BoxSyncGroup group(store);
             box->put(5u, "e");
             box->put(6u, "f");
             other->put(1u, "x");
             EXPECT_EQ(fs->syncs, 0) << "nothing synced before the commit";
             group.commit();
         },
         2},
        {"a group that ends without a commit",
         [&] {
             // A group that ends without commit still costs one sync for its one box.
             BoxSyncGroup group(store);
             other->put(2u, "y");
         },
         1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Reset for each step, so each expectation counts that step alone.
        fs->syncs = 0;
        step.write();
        EXPECT_EQ(fs->syncs, step.syncs);
    }

    fs->syncs = 0;
    store.flush();
    EXPECT_EQ(fs->syncs, 0) << "nothing left to sync";

    fs->powerCut();
    store.closeAll();
    // After closeAll the old handle is unusable: both writes and reads throw.
    EXPECT_THROW(box->put(9u, "z"), BoxError);
    EXPECT_THROW(box->get(1u), BoxError);
    BoxStore after(fs);
    after.setCurrentFolder(folder.path().string());
    // Every acknowledged write survived: add gave key 4, and key 2 stays deleted.
    EXPECT_EQ(after.openBox("durable")->keys(), (std::vector<BoxKey>{1u, 3u, 4u, 5u, 6u, "t"}));
    // The write made in the group without a commit survived too.
    EXPECT_EQ(after.openBox("other")->keys(), (std::vector<BoxKey>{1u, 2u}));

    // Cleared is cleared for good too.
    after.box("durable")->clear();
    fs->powerCut();
    after.closeAll();
    BoxStore again(fs);
    again.setCurrentFolder(folder.path().string());
    EXPECT_EQ(again.openBox("durable")->length(), 0u);
}

// A write whose sync fails is not acknowledged: it throws, and the box and its file are as before.
TEST_F(BoxStoreTest, AWriteWhoseSyncFailsIsUndone) {
    auto box = store.openBox("unsynced");
    box->put(1u, "one");
    const Bytes before = readFile(boxFile("unsynced"));
    // The next sync fails, so the put is not acknowledged: it throws, and its bytes must not
    // remain in the file.
    fs->failNextSync = true;
    EXPECT_THROW(box->put(2u, "two"), BoxError);
    EXPECT_FALSE(box->containsKey(2u));
    EXPECT_EQ(readFile(boxFile("unsynced")), before);
    box->put(3u, "three");
    box->close();
    EXPECT_EQ(store.openBox("unsynced")->keys(), (std::vector<BoxKey>{1u, 3u}));
}

// Box files hold the user's data: a new folder, box file, lock file or copy of a damaged file is
// readable by its owner only.
TEST_F(BoxStoreTest, FilesAndFoldersTheStoreCreatesAreOwnerOnly) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file modes: the folders under the user's profile are the user's own";
#endif
    const auto modeOf = [](const std::filesystem::path& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
    };
    // A folder two levels deep that does not exist yet, so the store creates both levels.
    store.setCurrentFolder((folder / "new" / "boxes").string());
    auto box = store.openBox("private");
    box->put(1u, "secret");
    Bytes damaged = readFile(folder / "new" / "boxes" / "private.box");
    box->close();
    // One stray byte appended to the file makes a torn tail. The next opening repairs it and keeps
    // a copy, the third file counted below.
    damaged.push_back(0x40);
    writeFile(folder / "new" / "boxes" / "private.box", damaged);
    store.openBox("private");
    for (const char* name : {"new", "new/boxes"})
        EXPECT_EQ(modeOf(folder / name), std::filesystem::perms(0700)) << name;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "new" / "boxes")) {
        // Every file in the folder, including the lock and the copy, must have mode 0600.
        EXPECT_EQ(modeOf(entry.path()), std::filesystem::perms(0600)) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 3u) << "box, lock and the copy of the damaged file";
}

TEST_F(BoxStoreTest, ClearEmptiesTheBoxAndItsFile) {
    auto box = store.openBox("cleared");
    box->putAll({{1u, 1}, {"t", 2}});
    box->clear();
    EXPECT_EQ(box->length(), 0u);
    // clear truncates the file to zero bytes.
    EXPECT_EQ(std::filesystem::file_size(boxFile("cleared")), 0u);
    // With no integer keys left, add starts again at 0.
    EXPECT_EQ(box->add("first"), 0u);
    box->close();
    EXPECT_EQ(store.openBox("cleared")->keys(), (std::vector<BoxKey>{0u}));
}

TEST_F(BoxStoreTest, NamesFoldersAndDeletion) {
    auto first = store.openBox("Weekly_Todos_Main__Ab9");
    // Opening the same name in another case returns the same open box object.
    EXPECT_EQ(store.openBox("weekly_todos_main__ab9"), first);
    EXPECT_TRUE(std::filesystem::exists(boxFile("weekly_todos_main__ab9")));

    // A box stays in the folder where it was opened; new boxes go to the new folder.
    TempFolder documents;
    store.setCurrentFolder(documents.path().string());
    // This write goes to the file in the first folder, which is checked just below.
    first->put(1u, "stays");
    auto second = store.openBox("recurring_events__guest");
    EXPECT_TRUE(std::filesystem::exists(documents / "recurring_events__guest.box"));
    EXPECT_GT(std::filesystem::file_size(boxFile("weekly_todos_main__ab9")), 0u);

    // deleteFromDisk closes the box and removes its file.
    second->deleteFromDisk();
    EXPECT_FALSE(store.isBoxOpen("recurring_events__guest"));
    EXPECT_FALSE(store.boxExists("recurring_events__guest"));

    // A closed box is deleted with a compaction file it left behind, so it cannot come back.
    writeFile(documents / "old.box", frame(intKey(1), ByteBuilder().tText("x").bytes()));
    writeFile(documents / "old.boxc", frame(intKey(1), ByteBuilder().tText("x").bytes()));
    EXPECT_TRUE(store.boxExists("OLD"));
    // Deleting a closed box also removes its .boxc, which the next opening would otherwise restore
    // as the box.
    store.deleteBoxFromDisk("OLD");
    EXPECT_FALSE(store.boxExists("old"));
    EXPECT_FALSE(std::filesystem::exists(documents / "old.boxc"));

    // A name that reaches outside the folder is refused.
    EXPECT_THROW(store.openBox("../escape"), BoxError);
    // A negative key is refused. The next line confirms that nothing landed under 0xFFFFFFFF.
    EXPECT_THROW(first->put(-1, "wrapped"), BoxError);
    EXPECT_FALSE(first->containsKey(0xFFFFFFFFu));
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// Files of a few hundred kilobytes and more are read whole as well; recovery must still cut them.
TEST(BoxStoreLargeFileTest, LargeFileReadsWholeAndItsTailIsRecovered) {
    // No fixture here: the store uses its default file system and clock.
    testing_box::TempFolder folder;
    BoxStore store;
    store.setCurrentFolder(folder.path().string());
    auto box = store.openBox("large");
    std::vector<std::pair<BoxKey, BoxValue>> entries;
    for (std::uint32_t i = 0; i < 1000; ++i)
        entries.emplace_back(i, std::string(400, static_cast<char>('a' + i % 26)));
    box->putAll(std::move(entries));
    box->close();
    const auto size = std::filesystem::file_size(folder / "large.box");
    // The file must pass 256 KiB for this test to cover large files.
    ASSERT_GT(size, 256u * 1024);
    {
        std::ofstream out(folder / "large.box", std::ios::binary | std::ios::app);
        // Three stray bytes appended form a torn tail.
        out.write("\x40\x00\x00", 3);
    }
    auto again = store.openBox("large");
    EXPECT_EQ(again->length(), 1000u);
    EXPECT_EQ(again->get(999u), BoxValue(std::string(400, static_cast<char>('a' + 999 % 26))));
    // Recovery cut the file back to its size before the append.
    EXPECT_EQ(std::filesystem::file_size(folder / "large.box"), size);
}

}  // namespace
}  // namespace lumaplan
