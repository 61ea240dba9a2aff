#pragma once

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cloud/document_client.h"
#include "cloud/json_record.h"
#include "core/date_time.h"
#include "core/lumaplan_error.h"

namespace lumaplan {

// The planner records of one user in the cloud, one collection per kind under users/UID:
// whole-kind reads (server first, the offline cache when the server cannot answer), batched merge
// writes, the account reset mark and the deletion of all of the user's planner data.
//
// Each document's id comes from the record's JSON form: "id" for most kinds, "date" for holidays,
// "dateKey" for daily states, and the recurring identifier (_recurringId) for recurring events.
// Which kinds exist and in which collection each lives is the caller's table; reads name the record
// type and the collection: `fetchAll<WeeklyTodo>(kWeeklyTodos)`.
//
// Every write of a record also sets its document's field "syncedAt" (kStampField) to the server's time
// of the commit. A read in FetchMode::Changes asks the server only for the documents stamped after the
// last read of that collection (less kStampMarginMicros, for commits still under way when it read) and
// answers with the document cache's copy of the collection, which every read and write keeps up to
// date. A real deletion, or a document written without the stamp by another writer, is seen only by a
// FetchMode::Full read, which reads the whole collection; the caller decides when to make one. A
// collection that was never read in full on this device is read in full whatever the mode.
//
// Every operation but init() throws LumaplanError "FirestoreSyncService not initialized. Call
// init(uid)." until init() has set a uid. Writes that fail throw the document client's errors.
class FirestoreSyncService {
public:
    using Json = nlohmann::ordered_json;

    enum class FetchMode {
        Full,     // every document of the collection from the server
        Changes,  // what changed since the last read, merged into the cached copy
    };

    explicit FirestoreSyncService(DocumentClient& documents);
    static FirestoreSyncService& instance();

    // Targets the user; the first call also marks the service initialised (offline persistence is
    // always on: the document client keeps every read in its cache).
    void init(std::string uid);
    bool isInitialized() const { return m_initialized; }
    const std::optional<std::string>& uid() const { return m_uid; }

    // Merge writes of the records, one document each, in one batch.
    template <JsonRecord R>
    QCoro::Task<> upsert(std::string collection, const std::vector<R>& list) {
        std::vector<Json> maps;
        maps.reserve(list.size());
        for (const auto& record : list)
            maps.push_back(record.toJson());
        return _upsertMaps(std::move(collection), std::move(maps));
    }
    // A merge write of a collection's one record (document "main" for the single kinds).
    template <JsonRecord R>
    QCoro::Task<> upsertOne(std::string collection, const R& record) {
        return _upsertOne(std::move(collection), record.toJson());
    }
    // Every document of the collection. A document the record reader rejects fails the whole read.
    template <JsonRecord R>
    QCoro::Task<std::vector<R>> fetchAll(std::string collection, FetchMode mode = FetchMode::Full) {
        const std::vector<Json> maps = co_await _fetchMaps(std::move(collection), mode);
        std::vector<R> records;
        records.reserve(maps.size());
        for (const auto& map : maps)
            records.push_back(R::fromJson(map));
        co_return records;
    }
    // The collection's document "main", or nothing when it does not exist.
    template <JsonRecord R>
    QCoro::Task<std::optional<R>> fetchMain(std::string collection, FetchMode mode = FetchMode::Full) {
        const std::optional<Json> map = co_await _fetchMainMap(std::move(collection), mode);
        if (!map)
            co_return std::nullopt;
        co_return R::fromJson(*map);
    }

    // users/UID.resetAt as a local date-time; nothing when missing or not a timestamp.
    QCoro::Task<std::optional<DateTime>> fetchResetAt();
    // Merges resetAt = the server's time into users/UID.
    QCoro::Task<> markResetNow();
    // Deletes every document of the given collections under users/UID, in order (the caller names the
    // planner's collections; the profile, prefs, devices and shares are never among them).
    QCoro::Task<> deleteAllUserData(std::vector<std::string> collections);

    // The JSON-level operations under the typed ones.
    QCoro::Task<> _upsertMaps(std::string collection, std::vector<Json> maps);
    QCoro::Task<> _upsertOne(std::string collection, Json map);
    QCoro::Task<std::vector<Json>> _fetchMaps(std::string collection, FetchMode mode = FetchMode::Full);
    QCoro::Task<std::optional<Json>> _fetchMainMap(std::string collection, FetchMode mode = FetchMode::Full);
    // The collection's documents as FetchMode says; the cached copy when the server cannot answer.
    QCoro::Task<std::vector<FirestoreDocument>> _readCollection(std::string path, FetchMode mode);
    // The server's time of the last read that brought the kind's collection up to date, if any.
    std::optional<DateTime> lastReadTime(const std::string& collection) const;
    QCoro::Task<> _deleteCollection(std::string collection);
    QCoro::Task<std::vector<FirestoreDocument>> _safeGetCol(std::string path, int limit = -1);
    QCoro::Task<std::optional<FirestoreDocument>> _safeGetDoc(std::string path);
    QCoro::Task<std::optional<FirestoreDocument>> _safeGetUserDoc();

    // The document id of a record's JSON map in a collection.
    static std::string _docId(const std::string& collection, const Json& map);
    static std::string _recurringId(const Json& map);
    // Top-level date-time values (FirestoreValue timestamps) to store timestamps: the records'
    // ISO-8601 texts are kept as texts, as the documents hold them.
    static Json _encodeDates(const Json& map);
    // Top-level store timestamps to local date-time texts (ISO-8601); nested values stay.
    static Json _decodeDates(const Json& map);

    static constexpr const char* kWeeklyTodos = "weeklyTodos";
    static constexpr const char* kTodoCategories = "todoCategories";
    static constexpr const char* kTodoQuestProgress = "todoQuestProgress";
    static constexpr const char* kWeeklyQuests = "weeklyQuests";
    static constexpr const char* kWeeklyQuestProgress = "weeklyQuestProgress";
    static constexpr const char* kMemos = "memos";
    static constexpr const char* kHolidays = "holidays";
    static constexpr const char* kRecurring = "recurring";
    static constexpr const char* kDailyTodoStates = "dailyTodoStates";
    static constexpr const char* kMemoPad = "memoPad";
    static constexpr int kDeletePageSize = 450;

    // The field every record write sets to the server's time.
    static constexpr const char* kStampField = "syncedAt";
    // How far before the last read's time a read of changes starts: a commit whose stamp the server
    // took before that read but which was not yet visible to it is still found.
    static constexpr std::int64_t kStampMarginMicros = 60'000'000;

private:
    void _check() const;
    std::string _userPath() const { return "users/" + *m_uid; }

    DocumentClient& m_documents;
    bool m_initialized = false;
    std::optional<std::string> m_uid;
};

}  // namespace lumaplan
