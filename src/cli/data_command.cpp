// reset, export and import: the scope's local data as a whole.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <type_traits>
#include <vector>

#include "cli/cli_output.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "core/clock.h"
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

// Reads one kind's section; a failure names the section and the element. A missing section is empty.
template <typename R>
std::vector<R> readKind(const RecordKind<R>& kind, const Json& json) {
    std::vector<R> records;
    const auto it = json.find(kind.exportKey);
    if (it == json.end() || it->is_null())
        return records;
    const std::string key = kind.exportKey;
    if (kind.single) {
        try {
            records.push_back(R::fromJson(*it));
        } catch (const std::exception& e) {
            throw std::runtime_error(key + ": " + describeError(e));
        }
        return records;
    }
    if (!it->is_array())
        throw std::runtime_error(key + ": must be a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
        try {
            records.push_back(R::fromJson((*it)[i]));
        } catch (const std::exception& e) {
            throw std::runtime_error(key + "[" + std::to_string(i) + "]: " + describeError(e));
        }
    }
    if constexpr (std::is_same_v<R, CalendarMemo>) {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (!records[i].dateKey)
                throw std::runtime_error(key + "[" + std::to_string(i) + "]: a memo needs its dateKey");
    }
    return records;
}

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
// nothing is written before every section has been read. Gives the number of records applied per kind.
Json applyImport(LocalRecords& records, const Json& file) {
    checkFormat(file);
    std::vector<std::function<void()>> writes;
    Json applied = Json::object();
    LocalRecords::forEachKind([&](const auto& kind) {
        using Record = typename std::decay_t<decltype(kind)>::Record;
        auto imported = std::make_shared<std::vector<Record>>(readKind(kind, file));
        writes.push_back([&records, &applied, &kind, imported] {
            const MergeResult<Record> result =
                kind.merge(kind.load(records), *imported, records.environment().time());
            if (!result.toApplyLocal.empty())
                kind.apply(records, result);
            applied[kind.exportKey] = result.toApplyLocal.size();
        });
    });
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
