// Values read from a box point into the box's copy of its file; these tests hold such values across
// everything that replaces or drops that copy, and check that the sorted entries built at opening and
// changed by writes match a plain map fed the same frames.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "box_test_support.h"
#include "storage/box/box_frame.h"
#include "storage/box/box_store.h"

namespace lumaplan {
namespace {

using namespace testing_box;

// Texts long enough that the file is well past a page, so that a buffer read again reuses memory.
std::string textFor(int i, char fill) {
    return "value " + std::to_string(i) + " " + std::string(500, fill);
}

// Mixes a text, 300 raw bytes and a list holding text and an integer, so held values include
// nested containers as well as plain texts.
BoxValue nestedFor(int i, char fill) {
    return BoxValue(BoxValue::Map{{"text", textFor(i, fill)},
                                  {"bytes", BoxValue::Bytes(300, static_cast<std::uint8_t>(fill))},
                                  {"list", BoxValue::List{textFor(i + 1, fill), std::int64_t{i}}}});
}

// Keys 0 to 199 in one putAll. Odd keys get a text and even keys a nested map, the same scheme
// expectHeld checks against.
void fillBox(Box& box, char fill) {
    std::vector<std::pair<BoxKey, BoxValue>> entries;
    for (int i = 0; i < 200; ++i)
        entries.emplace_back(static_cast<std::uint32_t>(i),
                             i % 2 ? BoxValue(textFor(i, fill)) : nestedFor(i, fill));
    box.putAll(std::move(entries));
}

void expectHeld(const std::vector<BoxValue>& held, char fill) {
    ASSERT_EQ(held.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(held[i], i % 2 ? BoxValue(textFor(i, fill)) : nestedFor(i, fill)) << "value " << i;
}

// Each case is one change that replaces or drops the box's data. Values taken before the change
// must still compare equal after it, after memory is reused, and after the store and box have gone
// out of scope.
TEST(BoxSharedValuesTest, ValuesHeldOutliveEveryChangeOfTheBoxAndItsFile) {
    struct Case {
        const char* name;
        std::function<void(BoxStore&, std::shared_ptr<Box>&)> change;
    };
    const std::vector<Case> cases = {
        {"compaction", [](BoxStore&, std::shared_ptr<Box>& box) { box->compact(); }},
        {"every value replaced, then compaction",
         [](BoxStore&, std::shared_ptr<Box>& box) {
             fillBox(*box, 'r');
             box->compact();
         }},
        {"clear", [](BoxStore&, std::shared_ptr<Box>& box) { box->clear(); }},
        {"close", [](BoxStore&, std::shared_ptr<Box>& box) { box->close(); }},
        {"deletion from the disk", [](BoxStore&, std::shared_ptr<Box>& box) { box->deleteFromDisk(); }},
        {"another process rewrites the file, the box opens again",
         [](BoxStore& store, std::shared_ptr<Box>& box) {
             box->close();
             {
                 BoxStore other;
                 other.setCurrentFolder(store.currentFolder());
                 auto rewritten = other.openBox("held");
                 rewritten->clear();
                 fillBox(*rewritten, 'o');
                 rewritten->close();
             }
             box = store.openBox("held");
             expectHeld(box->values(), 'o');
         }},
        {"another opening cuts a torn tail and appends where it was",
         [](BoxStore& store, std::shared_ptr<Box>& box) {
             box->close();
             {
                 // Appends 3000 bytes after the last frame, giving the file a tail that is not a
                 // whole frame.
                 std::ofstream tail(box->path(), std::ios::binary | std::ios::app);
                 tail << std::string(3000, '\x7f');
             }
             BoxStore other;
             other.setCurrentFolder(store.currentFolder());
             auto repaired = other.openBox("held");
             // The next opening must still see all 200 entries ahead of the appended tail.
             ASSERT_EQ(repaired->length(), 200u);
             repaired->put(9999u, textFor(1, 't'));
             repaired->close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::vector<BoxValue> held;
        {
            BoxStore store;
            store.setCurrentFolder(folder.path().string());
            auto box = store.openBox("held");
            fillBox(*box, 'a');
            // Closing and opening again makes the held values come from the file rather than from
            // the values just put.
            box->close();
            box = store.openBox("held");
            held = box->values();
            // One value taken as a single copy and one only through find(), copied before the change.
            const BoxValue single = box->get(7u);
            c.change(store, box);
            EXPECT_EQ(single, BoxValue(textFor(7, 'a')));
            // Memory freed by the change is taken again and overwritten.
            std::vector<std::string> noise(50, std::string(100'000, 'z'));
            expectHeld(held, 'a');
        }
        // Checked again once the store and box have gone out of scope.
        expectHeld(held, 'a');
    }
}

TEST(BoxSharedValuesTest, ValuesPutAfterOpeningOwnTheirBytes) {
    TempFolder folder;
    BoxStore store;
    store.setCurrentFolder(folder.path().string());
    auto box = store.openBox("owned");
    // 3 << 20 is 3,145,728 characters and 2 << 20 is 2,097,152 bytes, far larger than the small
    // texts.
    const std::string large(3 << 20, 'L');
    const BoxValue::Bytes largeBytes(2 << 20, 0xB7);
    {
        std::string text = "built in memory";
        box->put("text", text);
        // Overwriting the source text after put checks that the box kept its own copy.
        text.assign(text.size(), '#');
        box->put("large", large);
        box->put("bytes", largeBytes);
        box->put("nested", nestedFor(1, 'n'));
    }
    // Copied out of find() before the same key is replaced and the box compacted.
    const BoxValue beforeReplace = *box->find("text");
    box->put("text", "replaced");
    box->compact();
    EXPECT_EQ(beforeReplace, BoxValue("built in memory"));
    EXPECT_EQ(box->get("text"), BoxValue("replaced"));
    EXPECT_EQ(box->get("large"), BoxValue(large));
    EXPECT_EQ(box->get("bytes"), BoxValue(largeBytes));
    box->close();

    // Opening again reads the values back from the file, including the large ones put after the
    // first opening.
    auto again = store.openBox("owned");
    EXPECT_EQ(again->get("text"), BoxValue("replaced"));
    const BoxValue readLarge = again->get("large");
    // get<T> returns a null pointer when the value does not hold that type, so the ASSERT guards
    // the dereference below.
    ASSERT_NE(readLarge.get<std::string>(), nullptr);
    EXPECT_EQ(*readLarge.get<std::string>(), large);
    const BoxValue readBytes = again->get("bytes");
    ASSERT_NE(readBytes.get<BoxValue::Bytes>(), nullptr);
    EXPECT_TRUE(std::ranges::equal(*readBytes.get<BoxValue::Bytes>(), largeBytes));
    EXPECT_EQ(again->get("nested"), nestedFor(1, 'n'));
}

// A plain map fed frames one after another: the entries a box must hold, and how many frames each
// later frame made obsolete.
struct Model {
    std::map<BoxKey, BoxValue> entries;
    std::size_t deleted = 0;

    // Each frame for a key that already exists makes one earlier frame obsolete, whether it puts
    // or deletes. For example, put k, put k, delete k counts 2. Deleting a missing key counts
    // nothing and changes nothing.
    void apply(const BoxKey& key, const std::optional<BoxValue>& value) {
        const bool exists = entries.contains(key);
        if (exists)
            ++deleted;
        if (value) {
            entries.insert_or_assign(key, *value);
        } else if (exists) {
            entries.erase(key);
        }
    }
    // Walks box.entries() alongside the std::map, so the box must list its entries in the same key
    // order as the map, not only hold the same set.
    void expectSame(const Box& box) const {
        ASSERT_EQ(box.length(), entries.size());
        auto it = entries.begin();
        for (const auto& [key, entry] : box.entries()) {
            EXPECT_EQ(key, it->first);
            EXPECT_EQ(entry.value, it->second) << key.describe();
            ++it;
        }
    }
};

// pick is 0 to 29: values below 20 give the integer keys 0, 3, ... 57, and the rest give "day-20"
// to "day-29". With only 30 keys, the 150 frames repeat keys often.
BoxKey randomKey(std::mt19937& random) {
    const int pick = static_cast<int>(random() % 30);
    if (pick < 20)
        return BoxKey(static_cast<std::uint32_t>(pick * 3));
    return BoxKey("day-" + std::to_string(pick));
}

// Files written by other versions, by compaction (offset order) or by edits hold keys in any order,
// again and again, with deletions of keys that exist and keys that do not.
TEST(BoxSharedValuesTest, OpeningAppliesFramesInFileOrderWhateverTheirKeyOrder) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        Model model;
        Bytes file;
        // Seeds 1-5 start with keys in order, as most files do, before anything else comes.
        if (seed <= 5) {
            for (std::uint32_t i = 0; i < 40; ++i) {
                const BoxValue value("ordered " + std::to_string(i));
                encodeBoxFrame(file, BoxKey(i), &value, nullptr);
                model.apply(BoxKey(i), value);
            }
        }
        for (int i = 0; i < 150; ++i) {
            const BoxKey key = randomKey(random);
            std::optional<BoxValue> value;
            // Three frames in four carry a value; the rest are deletions, some of keys that do not
            // exist.
            if (random() % 4 != 0)
                value = BoxValue(textFor(i, static_cast<char>('a' + random() % 26)));
            encodeBoxFrame(file, key, value ? &*value : nullptr, nullptr);
            model.apply(key, value);
        }
        TempFolder folder;
        // The bytes are written straight to the box's file, so the box meets them only when it
        // opens.
        writeFile(folder / "mixed.box", file);
        BoxStore store;
        store.setCurrentFolder(folder.path().string());
        auto box = store.openBox("mixed");
        model.expectSame(*box);
        EXPECT_EQ(box->deletedEntries(), model.deleted);
    }
}

TEST(BoxSharedValuesTest, WritesKeepTheEntriesAsAMapWouldAcrossReopening) {
    TempFolder folder;
    BoxStore store;
    store.setCurrentFolder(folder.path().string());
    std::mt19937 random(11);
    auto box = store.openBox("edited");
    Model model;
    for (int round = 0; round < 400; ++round) {
        // Single puts and deletions go in place; larger batches in one sorted pass.
        const std::size_t count = random() % 3 == 0 ? 1 + random() % 12 : 1;
        if (random() % 5 == 0) {
            std::vector<BoxKey> keys;
            for (std::size_t i = 0; i < count; ++i)
                keys.push_back(randomKey(random));
            box->deleteAll(keys);
            for (const auto& key : keys) {
                if (model.entries.contains(key))
                    model.entries.erase(key);
            }
        } else {
            std::vector<std::pair<BoxKey, BoxValue>> batch;
            for (std::size_t i = 0; i < count; ++i)
                batch.emplace_back(randomKey(random),
                                   BoxValue(std::to_string(round) + "/" + std::to_string(i)));
            // Applied in batch order, so a key repeated within a batch must end with its last
            // value in the box as in the map.
            for (const auto& [key, value] : batch)
                model.entries.insert_or_assign(key, value);
            box->putAll(std::move(batch));
        }
        model.expectSame(*box);
        // Every 50th round the box is closed and opened again; its entries and its count of
        // obsolete frames must come back unchanged.
        if (round % 50 == 49) {
            const std::size_t deleted = box->deletedEntries();
            box->close();
            box = store.openBox("edited");
            model.expectSame(*box);
            EXPECT_EQ(box->deletedEntries(), deleted);
        }
    }
}

}  // namespace
}  // namespace lumaplan
