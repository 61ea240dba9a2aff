// lumabox: looks at box files. Only `compact` ever changes a file.
//
//   lumabox dump FILE      one JSON object per line for every live entry, in key order
//   lumabox check FILE     frames read, damaged frames skipped, where a damaged tail starts, deleted count
//                          (with --json: the same as one JSON object on one line)
//   lumabox compact FILE   rewrites the file with its live frames only
//   lumabox --help | --version
//
// dump and check read a damaged file as the box store does (a damaged frame whose end is confirmed by
// the next one is skipped, a damaged tail ends the file), describe the damage on stderr (dump) or
// stdout (check), exit with status 1 and leave the file as it is. A frame that cannot be read at all
// gives status 2. compact repairs a damaged file the way the planner does: it keeps the file whole as
// "FILE.corrupted.<ms>" first.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/time_text.h"
#include "lumaplan/build_info.h"
#include "storage/box/adapter_registry.h"
#include "storage/box/box_error.h"
#include "storage/box/box_format.h"
#include "storage/box/box_frame.h"
#include "storage/box/box_store.h"
#include "storage/box/recurring_event_adapter.h"
#include "storage/box/weekly_todo_adapter.h"

namespace {

using lumaplan::BoxFrameReader;
using lumaplan::BoxKey;
using lumaplan::BoxValue;
using Json = nlohmann::ordered_json;

// Exit statuses: 1 when the file was read but holds damage, and 2 when dump meets an unreadable
// frame, the command line is wrong, or an exception escapes.
constexpr int kExitDamaged = 1;
constexpr int kExitFailed = 2;

// Accepts anything with registerAdapter (here AdapterRegistry and BoxStore), so dump, check and
// compact all decode records with the same two adapters.
void registerAdapters(auto& target) {
    target.registerAdapter(std::make_shared<lumaplan::WeeklyTodoAdapter>());
    target.registerAdapter(std::make_shared<lumaplan::RecurringEventAdapter>());
}

// Loads the whole file into memory at once, and scan parses from that buffer, so the file is only
// ever opened for reading here.
std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw lumaplan::BoxError("Cannot open " + path);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The JSON keeps the kind of key: an integer key 5 prints as 5, and a text key "5" prints as "5".
Json keyJson(const BoxKey& key) {
    return key.isInt() ? Json(key.asInt()) : Json(key.asText());
}

Json valueJson(const BoxValue& value, const lumaplan::AdapterRegistry& adapters) {
    struct Visitor {
        const lumaplan::AdapterRegistry& adapters;
        Json operator()(std::nullptr_t) const { return nullptr; }
        Json operator()(std::int64_t v) const { return v; }
        // JSON has no NaN or infinities, so those become the texts "NaN", "Infinity" and
        // "-Infinity", while finite values stay numbers.
        Json operator()(double v) const {
            if (std::isfinite(v))
                return v;
            return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
        }
        Json operator()(bool v) const { return v; }
        Json operator()(const BoxValue::Text& v) const { return v.view(); }
        Json operator()(const BoxValue::ByteList& v) const { return BoxValue::Bytes(v.begin(), v.end()); }
        Json operator()(const BoxValue::IntList& v) const { return v; }
        // Each element goes through the double overload, so a non-finite value inside a list is
        // spelled out the same way as a single value.
        Json operator()(const BoxValue::RealList& v) const {
            Json list = Json::array();
            for (const double d : v)
                list.push_back((*this)(d));
            return list;
        }
        Json operator()(const BoxValue::FlagList& v) const {
            Json list = Json::array();
            for (const bool b : v)
                list.push_back(b);
            return list;
        }
        Json operator()(const BoxValue::TextList& v) const { return v; }
        Json operator()(const BoxValue::List& v) const {
            Json list = Json::array();
            for (const auto& item : v)
                list.push_back(valueJson(item, adapters));
            return list;
        }
        // A map becomes a JSON object only when every key is a text. A single non-text key among
        // texts turns the whole map into a list of {"key", "value"} pairs, because JSON object
        // keys must be strings. An empty map gives {}.
        Json operator()(const BoxValue::Map& v) const {
            bool textKeys = true;
            for (const auto& [key, item] : v)
                textKeys = textKeys && key.get<std::string>() != nullptr;
            if (textKeys) {
                Json map = Json::object();
                for (const auto& [key, item] : v)
                    map[std::string(*key.get<std::string>())] = valueJson(item, adapters);
                return map;
            }
            // Keys that are not texts: a list of key/value pairs.
            Json pairs = Json::array();
            for (const auto& [key, item] : v) {
                pairs.push_back(
                    Json{{"key", valueJson(key, adapters)}, {"value", valueJson(item, adapters)}});
            }
            return pairs;
        }
        Json operator()(const lumaplan::DateTime& v) const { return lumaplan::toTimeText(v); }
        // A record is described by the adapter registered for its type. A record type with no
        // adapter prints as null instead of failing.
        Json operator()(const lumaplan::BoxRecord& v) const {
            const auto* adapter = adapters.byRecordType(v.type);
            return adapter ? adapter->describe(BoxValue(v)) : Json(nullptr);
        }
    };
    // The visitor holds the registry, so nested lists and maps recurse through valueJson with the
    // same adapters.
    return std::visit(Visitor{adapters}, value.data());
}

// The result of reading a box file from front to back: the last value for each key, counts of
// frames and of superseded entries, the status the reader stopped on with its offset and message,
// and every damage report.
struct Scan {
    struct Live {
        std::uint8_t type;
        BoxValue value;
    };
    // Ordered by BoxKey, which gives dump its key order.
    std::map<BoxKey, Live> live;
    std::size_t frames = 0;
    // Live entries that a later frame replaced or removed. A delete of a key that is not live is
    // not counted.
    std::size_t deleted = 0;
    std::uint64_t size = 0;
    // The status that ended the loop, which is never Frame or Skipped.
    BoxFrameReader::Status status = BoxFrameReader::Status::End;
    std::uint64_t stopOffset = 0;
    std::string message;
    // Skipped frames and the tail, in file order.
    std::vector<lumaplan::BoxDamage> damage;
};

// Produces one line per damage report, with the key added only when the report names one. Example:
// "damaged frame at offset 120 skipped: <reason> (40 bytes, key …)".
std::string damageLine(const lumaplan::BoxDamage& d) {
    const std::string key = d.key ? ", key " + d.key->describe() : std::string();
    switch (d.kind) {
        case lumaplan::BoxDamage::Kind::DamagedFrame:
            return "damaged frame at offset " + std::to_string(d.offset) + " skipped: " + d.reason + " (" +
                   std::to_string(d.length) + " bytes" + key + ")";
        case lumaplan::BoxDamage::Kind::DamagedSpan:
            return "damaged bytes at offset " + std::to_string(d.offset) + " skipped: " + d.reason + " (" +
                   std::to_string(d.length) + " bytes, every frame in them lost)";
        case lumaplan::BoxDamage::Kind::TornTail:
            return "damaged tail at offset " + std::to_string(d.offset) + ": " + d.reason + " (" +
                   std::to_string(d.length) + " bytes of an unfinished write would be cut on opening)";
        // Any other kind is worded as a damaged tail.
        default:
            return "damaged tail at offset " + std::to_string(d.offset) + ": " + d.reason + " (" +
                   std::to_string(d.length) + " bytes would be cut on opening)";
    }
}

// Reads every frame as the box store does on opening, without touching the file.
Scan scan(const std::string& path, const lumaplan::AdapterRegistry& adapters) {
    const std::vector<std::uint8_t> bytes = readWholeFile(path);
    Scan result;
    result.size = bytes.size();
    BoxFrameReader reader(bytes, &adapters);
    for (;;) {
        // A Skipped status is recorded and reading goes on. A Damaged status is recorded too, but
        // like End or Invalid it ends the scan, since only Frame carries on past the checks below.
        result.status = reader.readNext();
        if (result.status == BoxFrameReader::Status::Skipped) {
            result.damage.push_back(reader.damage());
            continue;
        }
        if (result.status == BoxFrameReader::Status::Damaged)
            result.damage.push_back(reader.damage());
        if (result.status != BoxFrameReader::Status::Frame)
            break;
        auto& frame = reader.frame();
        ++result.frames;
        // A frame with a value sets its key, and a frame without one deletes it. Example: set k,
        // set k, delete k leaves k absent, with frames 3 and deleted 2.
        if (frame.value) {
            auto [it, inserted] =
                result.live.insert_or_assign(frame.key, Scan::Live{frame.type, std::move(*frame.value)});
            if (!inserted)
                ++result.deleted;
        } else if (result.live.erase(frame.key) > 0) {
            ++result.deleted;
        }
    }
    // Where reading stopped; this is reported as the offset of an unreadable frame.
    result.stopOffset = reader.offset();
    result.message = reader.message();
    return result;
}

int dump(const std::string& path) {
    lumaplan::AdapterRegistry adapters;
    registerAdapters(adapters);
    const Scan result = scan(path, adapters);
    // An unreadable frame stops dump before any entry is printed, with status 2. Skipped frames or
    // a damaged tail still let the readable entries print, with the damage on stderr and status 1.
    if (result.status == BoxFrameReader::Status::Invalid) {
        std::cerr << "lumabox: unreadable frame at offset " << result.stopOffset << ": " << result.message
                  << "\n";
        return kExitFailed;
    }
    for (const auto& [key, live] : result.live) {
        Json line = Json::object();
        line["key"] = keyJson(key);
        line["type"] = live.type;
        line["value"] = valueJson(live.value, adapters);
        // Each entry is written compactly on one line. error_handler_t::replace substitutes
        // invalid UTF-8 in texts instead of throwing, so one bad text does not cut the dump short.
        std::cout << line.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    }
    for (const auto& d : result.damage)
        std::cerr << "lumabox: " << damageLine(d) << "\n";
    if (!result.damage.empty()) {
        std::cerr << "lumabox: " << path << " is damaged; the entries shown are those that can be read\n";
        return kExitDamaged;
    }
    return 0;
}

const char* kindName(lumaplan::BoxDamage::Kind kind) {
    switch (kind) {
        case lumaplan::BoxDamage::Kind::DamagedFrame:
            return "damagedFrame";
        case lumaplan::BoxDamage::Kind::DamagedSpan:
            return "damagedSpan";
        case lumaplan::BoxDamage::Kind::TornTail:
            return "tornTail";
        default:
            return "damagedTail";
    }
}

// {"file", "bytes", "framesRead", "liveEntries", "deleted", "damage": [{"kind", "offset", "length",
// "reason", "key"}], "unreadable": null or {"offset", "message"}}
void printCheckJson(const std::string& path, const Scan& result) {
    // Each damage report becomes an object, with "key" set to null when the report names no key.
    Json damage = Json::array();
    for (const auto& d : result.damage) {
        damage.push_back(Json{{"kind", kindName(d.kind)},
                              {"offset", d.offset},
                              {"length", d.length},
                              {"reason", d.reason},
                              {"key", d.key ? keyJson(*d.key) : Json(nullptr)}});
    }
    Json unreadable = nullptr;
    // "unreadable" stays null unless the reader stopped on an Invalid status.
    if (result.status == BoxFrameReader::Status::Invalid)
        unreadable = Json{{"offset", result.stopOffset}, {"message", result.message}};
    const Json answer = {{"file", path},
                         {"bytes", result.size},
                         {"framesRead", result.frames},
                         {"liveEntries", result.live.size()},
                         {"deleted", result.deleted},
                         {"damage", damage},
                         {"unreadable", unreadable}};
    std::cout << answer.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
}

int check(const std::string& path, bool json) {
    lumaplan::AdapterRegistry adapters;
    registerAdapters(adapters);
    const Scan result = scan(path, adapters);
    if (json) {
        printCheckJson(path, result);
        // With --json an unreadable frame gives status 1, like any other damage, instead of the 2
        // that dump returns.
        return result.status == BoxFrameReader::Status::Invalid || !result.damage.empty() ? kExitDamaged : 0;
    }
    std::cout << "file: " << path << "\n";
    std::cout << "bytes: " << result.size << "\n";
    std::cout << "frames read: " << result.frames << "\n";
    std::cout << "live entries: " << result.live.size() << "\n";
    std::cout << "deleted: " << result.deleted << "\n";
    for (const auto& d : result.damage)
        std::cout << damageLine(d) << "\n";
    // Damage lines print before the unreadable-frame line, and either case exits with status 1.
    // "damage: none" prints only for a sound file.
    if (result.status == BoxFrameReader::Status::Invalid) {
        std::cout << "unreadable frame at offset " << result.stopOffset << ": " << result.message
                  << " (the box cannot be opened)\n";
        return kExitDamaged;
    }
    if (!result.damage.empty())
        return kExitDamaged;
    std::cout << "damage: none\n";
    return 0;
}

int compact(const std::string& path) {
    const std::filesystem::path file(path);
    // The name is checked before anything is opened: the extension must equal kBoxFileExtension
    // and the stem must equal its BoxStore::lowerName form. Either failure throws, and main
    // reports it with status 2.
    if (file.extension() != lumaplan::box::kBoxFileExtension) {
        throw lumaplan::BoxError("Not a box file (the name must end in .box): " + path);
    }
    const std::string name = file.stem().string();
    if (lumaplan::BoxStore::lowerName(name) != name) {
        throw lumaplan::BoxError("Box file names are lower case: " + path);
    }
    // The size before compacting, kept for the before/after report. file_size throws for a missing
    // file, and main turns that into status 2.
    const auto before = std::filesystem::file_size(file);
    lumaplan::BoxStore store;
    registerAdapters(store);
    // A bare file name has no parent path, so the store works in the current folder.
    store.setCurrentFolder(file.has_parent_path() ? file.parent_path().string() : ".");
    auto box = store.openBox(name);
    // Reports the store produced while opening the box go to stderr before compaction.
    for (const auto& report : store.takeRecoveryReports())
        std::cerr << "lumabox: " << lumaplan::describe(report) << "\n";
    // Read before compact(), which rewrites the file without the frames this counts.
    const std::size_t deleted = box->deletedEntries();
    box->compact();
    const std::size_t live = box->length();
    box->close();
    std::cout << "compacted " << path << ": " << before << " -> " << std::filesystem::file_size(file)
              << " bytes, " << live << " live entries, " << deleted << " dead frames removed\n";
    return 0;
}

constexpr char kUsage[] =
    "usage: lumabox dump FILE | check [--json] FILE | compact FILE | --help | --version\n";

int usageError(const std::string& problem) {
    std::cerr << "lumabox: " << problem << "\n" << kUsage;
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    // With no arguments first is empty, so neither the help nor the version test matches and the
    // missing-arguments error follows.
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h" || first == "help")) {
        std::cout << kUsage
                  << "\n"
                     "  dump FILE      one JSON object per line for every live entry, in key order\n"
                     "  check FILE     frames read, damaged frames skipped, where a damaged tail starts\n"
                     "                 (--json: one JSON object)\n"
                     "  compact FILE   rewrite the file with its live frames only (a damaged file is kept\n"
                     "                 whole as FILE.corrupted.<ms> first)\n"
                     "\n"
                     "exit status: 0 sound, 1 damaged, 2 unreadable or a wrong command line\n";
        return 0;
    }
    if (argc == 2 && (first == "--version" || first == "-V")) {
        std::cout << "lumabox " LUMAPLAN_VERSION "\n";
        return 0;
    }
    std::vector<std::string> words;
    bool json = false;
    // --json is accepted anywhere on the line, but only when the first word is check. Any other
    // word longer than one character that starts with '-' is rejected, so "-" alone passes as a
    // word.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--json" && first == "check")
            json = true;
        else if (word.size() > 1 && word[0] == '-')
            return usageError("unknown option '" + word + "'");
        else
            words.push_back(word);
    }
    // Exactly a command and a path must remain; "check --json a.box" gives the words check and
    // a.box.
    if (words.size() != 2)
        return usageError(words.size() < 2 ? "missing arguments" : "too many arguments");
    const std::string command = words[0];
    const std::string path = words[1];
    // Any exception from reading, decoding or the store becomes one stderr line and status 2.
    try {
        if (command == "dump")
            return dump(path);
        if (command == "check")
            return check(path, json);
        if (command == "compact")
            return compact(path);
    } catch (const std::exception& error) {
        std::cerr << "lumabox: " << error.what() << "\n";
        return kExitFailed;
    }
    // Reached only when the command is not dump, check or compact, even though a path was given.
    return usageError("unknown command '" + command + "'");
}
