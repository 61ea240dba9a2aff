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
// The record types are template parameters, so this layer does not fix which record classes exist;
// list upserts deduce them, fetches name them: `fetchWeeklyTodos<WeeklyTodo>()`.
//
// Every operation but init() throws LumaplanError "FirestoreSyncService not initialized. Call
// init(uid)." until init() has set a uid. Writes that fail throw the document client's errors.
class FirestoreSyncService {
public:
    using Json = nlohmann::ordered_json;

    explicit FirestoreSyncService(DocumentClient& documents);
    static FirestoreSyncService& instance();

    // Targets the user; the first call also marks the service initialised (offline persistence is
    // always on: the document client keeps every read in its cache).
    void init(std::string uid);
    bool isInitialized() const { return m_initialized; }
    const std::optional<std::string>& uid() const { return m_uid; }

    template <JsonRecord R>
    QCoro::Task<> upsertWeeklyTodos(const std::vector<R>& list) {
        return _upsertRecords(kWeeklyTodos, list);
    }
    template <JsonRecord R>
    QCoro::Task<> upsertTodoCategories(const std::vector<R>& list) {
        return _upsertRecords(kTodoCategories, list);
    }
    template <JsonRecord R>
    QCoro::Task<> upsertTodoQuestProgress(const R& record) {
        return _upsertOne(kTodoQuestProgress, record.toJson());
    }
    template <JsonRecord R>
    QCoro::Task<> upsertWeeklyQuests(const std::vector<R>& list) {
        return _upsertRecords(kWeeklyQuests, list);
    }
    template <JsonRecord R>
    QCoro::Task<> upsertWeeklyQuestProgress(const std::vector<R>& list) {
        return _upsertRecords(kWeeklyQuestProgress, list);
    }
    template <JsonRecord R>
    QCoro::Task<> upsertMemos(const std::vector<R>& list) {
        return _upsertRecords(kMemos, list);
    }
    template <JsonRecord R>
    QCoro::Task<> upsertHolidays(const std::vector<R>& list) {
        return _upsertRecords(kHolidays, list);
    }
    template <JsonRecord R>
    QCoro::Task<> upsertRecurring(const std::vector<R>& list) {
        return _upsertRecords(kRecurring, list);
    }
    template <JsonRecord R>
    QCoro::Task<> upsertDailyTodoStates(const std::vector<R>& list) {
        return _upsertRecords(kDailyTodoStates, list);
    }
    template <JsonRecord R>
    QCoro::Task<> upsertMemoPad(const R& record) {
        return _upsertOne(kMemoPad, record.toJson());
    }

    template <JsonRecord R>
    QCoro::Task<std::vector<R>> fetchWeeklyTodos() {
        return _fetchRecords<R>(kWeeklyTodos);
    }
    template <JsonRecord R>
    QCoro::Task<std::vector<R>> fetchTodoCategories() {
        return _fetchRecords<R>(kTodoCategories);
    }
    template <JsonRecord R>
    QCoro::Task<std::vector<R>> fetchWeeklyQuests() {
        return _fetchRecords<R>(kWeeklyQuests);
    }
    template <JsonRecord R>
    QCoro::Task<std::vector<R>> fetchWeeklyQuestProgress() {
        return _fetchRecords<R>(kWeeklyQuestProgress);
    }
    template <JsonRecord R>
    QCoro::Task<std::vector<R>> fetchMemos() {
        return _fetchRecords<R>(kMemos);
    }
    template <JsonRecord R>
    QCoro::Task<std::vector<R>> fetchHolidays() {
        return _fetchRecords<R>(kHolidays);
    }
    template <JsonRecord R>
    QCoro::Task<std::vector<R>> fetchRecurring() {
        return _fetchRecords<R>(kRecurring);
    }
    template <JsonRecord R>
    QCoro::Task<std::vector<R>> fetchDailyTodoStates() {
        return _fetchRecords<R>(kDailyTodoStates);
    }
    template <JsonRecord R>
    QCoro::Task<std::optional<R>> fetchTodoQuestProgress() {
        return _fetchMain<R>(kTodoQuestProgress);
    }
    template <JsonRecord R>
    QCoro::Task<std::optional<R>> fetchMemoPad() {
        return _fetchMain<R>(kMemoPad);
    }

    // users/UID.resetAt as a local date-time; nothing when missing or not a timestamp.
    QCoro::Task<std::optional<DateTime>> fetchResetAt();
    // Merges resetAt = the server's time into users/UID.
    QCoro::Task<> markResetNow();
    // Deletes every document of the planner collections (not the profile, prefs, devices or shares).
    QCoro::Task<> deleteAllUserData();

    // The JSON-level operations under the typed ones.
    QCoro::Task<> _upsertMaps(std::string collection, std::vector<Json> maps);
    QCoro::Task<> _upsertOne(std::string collection, Json map);
    QCoro::Task<std::vector<Json>> _fetchMaps(std::string collection);
    QCoro::Task<std::optional<Json>> _fetchMainMap(std::string collection);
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

private:
    void _check() const;
    std::string _userPath() const { return "users/" + *m_uid; }

    template <JsonRecord R>
    QCoro::Task<> _upsertRecords(const char* collection, const std::vector<R>& list) {
        std::vector<Json> maps;
        maps.reserve(list.size());
        for (const auto& record : list)
            maps.push_back(record.toJson());
        return _upsertMaps(collection, std::move(maps));
    }
    template <JsonRecord R>
    QCoro::Task<std::vector<R>> _fetchRecords(const char* collection) {
        const std::vector<Json> maps = co_await _fetchMaps(collection);
        std::vector<R> records;
        records.reserve(maps.size());
        for (const auto& map : maps)
            records.push_back(R::fromJson(map));
        co_return records;
    }
    template <JsonRecord R>
    QCoro::Task<std::optional<R>> _fetchMain(const char* collection) {
        const std::optional<Json> map = co_await _fetchMainMap(collection);
        if (!map)
            co_return std::nullopt;
        co_return R::fromJson(*map);
    }

    DocumentClient& m_documents;
    bool m_initialized = false;
    std::optional<std::string> m_uid;
};

}  // namespace lumaplan
