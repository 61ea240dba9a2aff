#include "cloud/firestore_sync_service.h"

#include "cloud/cloud_services.h"
#include "cloud/firestore_value.h"
#include "core/time_text.h"

namespace lumaplan {

using Json = FirestoreSyncService::Json;

namespace {

std::string textOf(const Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump();
}

std::string integerText(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return "0";
    return textOf(*it);
}

}  // namespace

FirestoreSyncService::FirestoreSyncService(DocumentClient& documents) : m_documents(documents) {}

FirestoreSyncService& FirestoreSyncService::instance() {
    return CloudServices::instance().firestoreSyncService();
}

void FirestoreSyncService::init(std::string uid) {
    m_uid = std::move(uid);
    m_initialized = true;
}

void FirestoreSyncService::_check() const {
    if (!m_initialized || !m_uid || m_uid->empty())
        throw LumaplanError("FirestoreSyncService not initialized. Call init(uid).", "not-initialized");
}

std::string FirestoreSyncService::_recurringId(const Json& map) {
    if (const auto id = map.find("id"); id != map.end() && id->is_string() && !id->get<std::string>().empty())
        return id->get<std::string>();
    std::string key = map.contains("title") ? textOf(map["title"]) : std::string();
    const auto cycle = map.find("cycleType");
    key +=
        "__" + (cycle != map.end() && cycle->is_string() ? cycle->get<std::string>() : std::string("none"));
    key += "__" + integerText(map, "yearMonth") + "_" + integerText(map, "yearDay") + "__";
    const auto rule = map.find("rule");
    if (rule != map.end() && rule->is_string() && !rule->get<std::string>().empty())
        key += rule->get<std::string>();
    else
        key += map.contains("startDate") ? textOf(map["startDate"]) : std::string();
    return key;
}

std::string FirestoreSyncService::_docId(const std::string& collection, const Json& map) {
    if (collection == kRecurring)
        return _recurringId(map);
    const char* key = collection == kHolidays ? "date" : collection == kDailyTodoStates ? "dateKey" : "id";
    const auto it = map.find(key);
    const std::string id = it == map.end() ? std::string() : textOf(*it);
    if (id.empty())
        throw LumaplanError("A " + collection + " record has no " + key + " to name its document.");
    return id;
}

Json FirestoreSyncService::_encodeDates(const Json& map) {
    // Timestamps in the map are already in the form the document client writes as store timestamps;
    // texts stay texts. Kept as the one place where a write's dates are decided.
    return map;
}

Json FirestoreSyncService::_decodeDates(const Json& map) {
    Json decoded = map;
    for (auto& [key, value] : decoded.items()) {
        if (const auto at = FirestoreValue::timestampOf(value))
            value = toTimeText(at->toLocal());
    }
    return decoded;
}

QCoro::Task<> FirestoreSyncService::_upsertMaps(std::string collection, std::vector<Json> maps) {
    _check();
    std::vector<DocumentWrite> writes;
    writes.reserve(maps.size());
    for (const auto& map : maps) {
        _check();
        writes.push_back(DocumentWrite::merge(_userPath() + "/" + collection + "/" + _docId(collection, map),
                                              _encodeDates(map)));
    }
    if (writes.empty())
        co_return;
    co_await m_documents.commit(std::move(writes));
}

QCoro::Task<> FirestoreSyncService::_upsertOne(std::string collection, Json map) {
    _check();
    co_await m_documents.setMerge(_userPath() + "/" + collection + "/" + _docId(collection, map),
                                  _encodeDates(map));
}

QCoro::Task<std::vector<FirestoreDocument>> FirestoreSyncService::_safeGetCol(std::string path, int limit) {
    co_return co_await m_documents.getCollection(std::move(path), ReadSource::ServerOrCache, limit);
}

QCoro::Task<std::optional<FirestoreDocument>> FirestoreSyncService::_safeGetDoc(std::string path) {
    co_return co_await m_documents.getDocument(std::move(path), ReadSource::ServerOrCache);
}

QCoro::Task<std::optional<FirestoreDocument>> FirestoreSyncService::_safeGetUserDoc() {
    _check();
    co_return co_await _safeGetDoc(_userPath());
}

QCoro::Task<std::vector<Json>> FirestoreSyncService::_fetchMaps(std::string collection) {
    _check();
    const auto documents = co_await _safeGetCol(_userPath() + "/" + collection);
    std::vector<Json> maps;
    maps.reserve(documents.size());
    for (const auto& document : documents)
        maps.push_back(_decodeDates(document.data));
    co_return maps;
}

QCoro::Task<std::optional<Json>> FirestoreSyncService::_fetchMainMap(std::string collection) {
    _check();
    const auto document = co_await _safeGetDoc(_userPath() + "/" + collection + "/main");
    if (!document)
        co_return std::nullopt;
    co_return _decodeDates(document->data);
}

QCoro::Task<std::optional<DateTime>> FirestoreSyncService::fetchResetAt() {
    _check();
    const auto document = co_await _safeGetUserDoc();
    if (!document || !document->data.contains("resetAt"))
        co_return std::nullopt;
    const auto at = FirestoreValue::timestampOf(document->data["resetAt"]);
    if (!at)
        co_return std::nullopt;
    co_return at->toLocal();
}

QCoro::Task<> FirestoreSyncService::markResetNow() {
    _check();
    std::vector<std::string> serverTimes;
    serverTimes.emplace_back("resetAt");
    co_await m_documents.setMerge(_userPath(), Json::object(), std::move(serverTimes));
}

QCoro::Task<> FirestoreSyncService::_deleteCollection(std::string collection) {
    const std::string path = _userPath() + "/" + collection;
    for (;;) {
        std::vector<FirestoreDocument> page;
        bool serverFailed = false;
        try {
            page = co_await m_documents.getCollection(path, ReadSource::Server, kDeletePageSize);
        } catch (const std::exception&) {
            serverFailed = true;
        }
        if (serverFailed)
            page = co_await m_documents.getCollection(path, ReadSource::Cache, kDeletePageSize);
        if (page.empty())
            co_return;
        std::vector<DocumentWrite> deletes;
        deletes.reserve(page.size());
        for (const auto& document : page)
            deletes.push_back(DocumentWrite::remove(document.path));
        co_await m_documents.commit(std::move(deletes));
    }
}

QCoro::Task<> FirestoreSyncService::deleteAllUserData(std::vector<std::string> collections) {
    _check();
    for (const std::string& collection : collections)
        co_await _deleteCollection(collection);
}

}  // namespace lumaplan
