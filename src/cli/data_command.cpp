// reset, export and import: the scope's local data as a whole.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "cli/cli_output.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "core/clock.h"
#include "core/records/record_rules.h"
#include "core/time_text.h"
#include "planner/local_data_reset_service.h"
#include "planner/local_records.h"
#include "storage/atomic_file.h"
#include "storage/box/box_store.h"
#include "storage/local_scope.h"

namespace lumaplan::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormatKey = "lumaplanExport";
constexpr int kFormatVersion = 1;

// Every kind's records in an export file: a list, or one map or null for the single kinds.
template <typename R>
Json kindJson(const RecordKind<R>& kind, const std::vector<R>& records) {
    if (kind.single)
        return records.empty() ? Json(nullptr) : records.front().toJson();
    Json out = Json::array();
    for (const R& record : records)
        out.push_back(record.toJson());
    return out;
}

// Reads one kind's section. A record that cannot be read or breaks a rule of the records
// (RecordRules) is not taken; why is added to `refused`, naming the section and the element. A missing
// section is empty.
template <typename R>
std::vector<R> readKind(const RecordKind<R>& kind, const Json& json, std::vector<std::string>& refused) {
    std::vector<R> records;
    const auto it = json.find(kind.exportKey);
    if (it == json.end() || it->is_null())
        return records;
    const std::string key = kind.exportKey;
    const auto take = [&](const Json& element, const std::string& where) {
        try {
            R record = R::fromJson(element);
            if (const std::optional<std::string> problem = RecordRules::problemOf(record)) {
                refused.push_back(where + ": " + *problem);
                return;
            }
            records.push_back(std::move(record));
        } catch (const std::exception& e) {
            refused.push_back(where + ": " + describeError(e));
        }
    };
    if (kind.single) {
        take(*it, key);
        return records;
    }
    if (!it->is_array()) {
        refused.push_back(key + ": must be a list");
        return records;
    }
    for (std::size_t i = 0; i < it->size(); ++i)
        take((*it)[i], key + "[" + std::to_string(i) + "]");
    return records;
}

// Records of an import file that were not taken; the whole file is refused when there are any.
struct ImportRefused : std::runtime_error {
    explicit ImportRefused(std::vector<std::string> why)
        : std::runtime_error("records refused"), reasons(std::move(why)) {}
    std::vector<std::string> reasons;
};

Json exportJson(LocalRecords& records) {
    Json json = Json::object();
    json[kFormatKey] = kFormatVersion;
    json["scope"] = LocalScope::_uidOrGuest();
    LocalRecords::forEachKind(
        [&](const auto& kind) { json[kind.exportKey] = kindJson(kind, kind.load(records)); });
    return json;
}

// The top-level keys of an export file that name no kind of record.
std::vector<std::string> unknownKeys(const Json& json) {
    std::set<std::string> known = {kFormatKey, "scope"};
    LocalRecords::forEachKind([&](const auto& kind) { known.insert(kind.exportKey); });
    std::vector<std::string> unknown;
    for (const auto& [key, value] : json.items()) {
        if (known.count(key) == 0)
            unknown.push_back(key);
    }
    return unknown;
}

void checkFormat(const Json& json) {
    if (!json.is_object() || !json.contains(kFormatKey))
        throw std::runtime_error("not a lumaplan export");
    if (json[kFormatKey] != kFormatVersion)
        throw std::runtime_error("unsupported export version " + json[kFormatKey].dump());
}

// Each kind of the file merged into the scope by the sync's rules, the file standing in for the cloud:
// nothing is written before every record of every section has been read and checked, and nothing at
// all when one of them is refused (ImportRefused names each). Gives the number of records applied per
// kind.
Json applyImport(LocalRecords& records, const Json& file) {
    checkFormat(file);
    std::vector<std::function<void()>> writes;
    std::vector<std::string> refused;
    Json applied = Json::object();
    LocalRecords::forEachKind([&](const auto& kind) {
        using Record = typename std::decay_t<decltype(kind)>::Record;
        auto imported = std::make_shared<std::vector<Record>>(readKind(kind, file, refused));
        writes.push_back([&records, &applied, &kind, imported] {
            const MergeResult<Record> result =
                kind.merge(kind.load(records), *imported, records.environment().time());
            if (!result.toApplyLocal.empty())
                kind.apply(records, result);
            applied[kind.exportKey] = result.toApplyLocal.size();
        });
    });
    if (!refused.empty())
        throw ImportRefused(std::move(refused));
    // One sync per box for the whole import; it is reported only once on the disk.
    BoxSyncGroup group(records.environment().boxes());
    for (const auto& write : writes)
        write();
    group.commit();
    return applied;
}

}  // namespace

int runResetCommand(const QStringList& arguments) {
    return guarded([&] {
        QStringList args = arguments;
        takeFlag(args, "--local-only");  // a local reset is all there is here
        expectPositional(args, 0, "reset [--local-only]");
        PlannerSession::open();
        LocalDataResetService::instance().resetCurrentAccountData();
        printJson(Json{{"reset", LocalScope::_uidOrGuest()}, {"cloud", false}});
        return kExitOk;
    });
}

int runExportCommand(const QStringList& arguments) {
    return guarded([&] {
        expectPositional(arguments, 1, "export FILE");
        PlannerSession::open();
        LocalRecords records;
        records.init();
        const Json json = exportJson(records);
        writeFileAtomically(arguments[0].toStdString(), json.dump(2) + "\n");
        Json counts = Json::object();
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it->is_array())
                counts[it.key()] = it->size();
            if (it->is_object())
                counts[it.key()] = 1;
        }
        printJson(Json{{"exported", arguments[0].toStdString()}, {"records", counts}});
        return kExitOk;
    });
}

int runImportCommand(const QStringList& arguments) {
    return guarded([&] {
        expectPositional(arguments, 1, "import FILE");
        const std::string file = arguments[0].toStdString();
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            return fail("cannot read " + file + ": not a file (nothing was imported)");
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        if (!in || !(buffer << in.rdbuf()))
            return fail("cannot read " + file + " (nothing was imported)");
        Json parsed;
        try {
            parsed = Json::parse(buffer.str());
            checkFormat(parsed);
        } catch (const nlohmann::json::parse_error&) {
            return fail(file + ": not JSON (nothing was imported)");
        } catch (const std::exception& e) {
            return fail(file + ": " + describeError(e) + " (nothing was imported)");
        }
        // Keys of no kind (a misspelt one, say) are named: their records were not imported.
        const std::vector<std::string> ignored = unknownKeys(parsed);
        if (!ignored.empty()) {
            std::string list;
            for (const std::string& key : ignored)
                list += (list.empty() ? "" : ", ") + key;
            fail("warning: " + file + ": ignored unknown keys: " + list);
        }
        PlannerSession::open();
        LocalRecords records;
        records.init();
        Json applied;
        try {
            applied = applyImport(records, parsed);
        } catch (const ImportRefused& e) {
            // A file with records the planner would not store itself is taken whole or not at all: a
            // part of it merged in would leave the data neither as it was nor as the file says, and the
            // file can be mended and imported again.
            for (const std::string& reason : e.reasons)
                fail(file + ": " + reason);
            return fail(file + ": nothing was imported: " + std::to_string(e.reasons.size()) +
                        (e.reasons.size() == 1 ? " record was" : " records were") +
                        " refused (above); mend or remove " + (e.reasons.size() == 1 ? "it" : "them") +
                        " and import again");
        } catch (const std::runtime_error& e) {
            return fail(file + ": " + describeError(e) + " (nothing was imported)");
        }
        printJson(Json{{"imported", file}, {"applied", applied}});
        std::size_t total = 0;
        for (const auto& [key, count] : applied.items())
            total += count.get<std::size_t>();
        if (!ignored.empty() && total == 0)
            return fail(file + ": nothing was imported (no record under a known key was new)");
        return kExitOk;
    });
}

}  // namespace lumaplan::cli
