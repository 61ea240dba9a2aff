/*
 * Maps typed planner records onto documents under users/UID through the document client and its
 * cache. Writes turn each record's JSON into a merge that also sets kStampField to the server
 * time, many records batching into one commit. Reads go through _readCollection, which chooses a
 * full read or a read of changes from the cache's stored read time and falls back to the cached
 * copy when the server read fails. The record operations run _check before building any path with
 * _userPath, so init must come first.
 */
#include "cloud/firestore_sync_service.h"

#include <cctype>

#include "cloud/cloud_services.h"
#include "cloud/firestore_value.h"
#include "core/time_text.h"

namespace lumaplan {

using Json = FirestoreSyncService::Json;

namespace {

// A JSON value as id text: strings as they are, null as empty, anything else as its JSON dump, so
// the number 42 gives "42" and true gives "true".
std::string textOf(const Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump();
}

// A missing or null key counts as "0", so a recurring key always has both numbers in place.
std::string integerText(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return "0";
    return textOf(*it);
}

// A server time (RFC 3339 with up to nine fraction digits) to microseconds.
std::optional<DateTime> serverTime(std::string text) {
    // Cuts the fraction to six digits (microseconds): ".123456789Z" loses "789" (erased from
    // dot+7, three characters) and becomes ".123456Z"; shorter fractions and texts without a dot
    // are left as they are.
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        std::size_t end = dot + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end - dot - 1 > 6)
            text.erase(dot + 7, end - dot - 7);
    }
    // Unparseable text gives nothing, which the callers treat as no read time, so a Changes read
    // becomes a full one.
    const auto at = tryParseTimeText(text);
    if (!at)
        return std::nullopt;
    return at->toUtc();
}

}  // namespace

FirestoreSyncService::FirestoreSyncService(DocumentClient& documents) : m_documents(documents) {}

// The shared instance is the one CloudServices owns.
FirestoreSyncService& FirestoreSyncService::instance() {
    return CloudServices::instance().firestoreSyncService();
}

// A later call retargets to another uid; an empty uid still leaves _check throwing, since _check
// also needs the uid to be non-empty.
void FirestoreSyncService::init(std::string uid) {
    m_uid = std::move(uid);
    m_initialized = true;
}

void FirestoreSyncService::_check() const {
    if (!m_initialized || !m_uid || m_uid->empty())
        throw LumaplanError("FirestoreSyncService not initialized. Call init(uid).", "not-initialized");
}

// A non-empty string "id" wins; otherwise the id is built from title, cycle type,
// yearMonth/yearDay and the rule, or the start date when there is no rule. Example:
// {"title":"Gym","yearDay":3} gives "Gym__none__0_3__". The same fields give the same id on every
// write, so a record without an id keeps hitting one document only while these fields stay
// unchanged.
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

// Holidays are named by "date", daily states by "dateKey", every other kind by "id"; a missing or
// empty value throws, and a numeric value is used as its JSON text.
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

// Only top-level values in FirestoreValue's one-key timestamp form become local time texts; nested
// maps and lists keep their timestamp objects.
Json FirestoreSyncService::_decodeDates(const Json& map) {
    Json decoded = map;
    for (auto& [key, value] : decoded.items()) {
        if (const auto at = FirestoreValue::timestampOf(value))
            value = toTimeText(at->toLocal());
    }
    return decoded;
}

// All writes are built before the commit, so a record without an id throws before anything is
// sent; an empty list commits nothing.
QCoro::Task<> FirestoreSyncService::_upsertMaps(std::string collection, std::vector<Json> maps) {
    _check();
    std::vector<DocumentWrite> writes;
    writes.reserve(maps.size());
    for (const auto& map : maps) {
        _check();
        writes.push_back(DocumentWrite::merge(_userPath() + "/" + collection + "/" + _docId(collection, map),
                                              _encodeDates(map), std::vector<std::string>{kStampField}));
    }
    if (writes.empty())
        co_return;
    co_await m_documents.commit(std::move(writes));
}

// A single merge through setMerge rather than a batch commit, with the same server-time stamp
// field.
QCoro::Task<> FirestoreSyncService::_upsertOne(std::string collection, Json map) {
    _check();
    std::vector<std::string> serverTimes;
    serverTimes.emplace_back(kStampField);
    co_await m_documents.setMerge(_userPath() + "/" + collection + "/" + _docId(collection, map),
                                  _encodeDates(map), std::move(serverTimes));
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

// Reads only the stored text from the cache, without the network; a collection never read, or with
// an unparseable time, gives nothing.
std::optional<DateTime> FirestoreSyncService::lastReadTime(const std::string& collection) const {
    _check();
    const auto text = m_documents.cache().readTime(_userPath() + "/" + collection);
    return text ? serverTime(*text) : std::nullopt;
}

QCoro::Task<std::vector<FirestoreDocument>> FirestoreSyncService::_readCollection(std::string path,
                                                                                  FetchMode mode) {
    DocumentCache& cache = m_documents.cache();
    std::optional<DateTime> since;
    // Only a Changes read with a parseable stored read time reads changes; otherwise the read is
    // full. The start moves back by the margin of 60,000,000 µs: a read stored at 10:00:00 asks
    // for stamps after 09:59:00.
    if (mode == FetchMode::Changes) {
        if (const auto text = cache.readTime(path))
            if (const auto at = serverTime(*text))
                since = at->addMicroseconds(-kStampMarginMicros);
    }
    std::vector<FirestoreDocument> documents;
    bool failed = false;
    try {
        if (since) {
            // The answer's documents are not used directly: the cache, kept up to date by the
            // client's reads, gives the whole collection as the result. The stored read time only
            // moves when the server reported one.
            const auto changes = co_await m_documents.readChangedSince(path, kStampField, *since);
            if (!changes.readTime.empty())
                cache.setReadTime(path, changes.readTime);
            documents = cache.collection(path);
        } else {
            auto all = co_await m_documents.readCollection(path);
            // A full read without a read time forgets the stored one, so the next Changes read is
            // full again instead of starting from an older time.
            if (all.readTime.empty())
                cache.forgetReadTime(path);
            else
                cache.setReadTime(path, all.readTime);
            documents = std::move(all.documents);
        }
    } catch (const std::exception&) {
        failed = true;
    }
    // As every read: the server, or what the cache holds when the server cannot answer.
    if (failed)
        documents = cache.collection(path);
    co_return documents;
}

// Each document's data loses only its top-level timestamps to text; document ids and paths are not
// added to the maps.
QCoro::Task<std::vector<Json>> FirestoreSyncService::_fetchMaps(std::string collection, FetchMode mode) {
    _check();
    const auto documents = co_await _readCollection(_userPath() + "/" + collection, mode);
    std::vector<Json> maps;
    maps.reserve(documents.size());
    for (const auto& document : documents)
        maps.push_back(_decodeDates(document.data));
    co_return maps;
}

QCoro::Task<std::optional<Json>> FirestoreSyncService::_fetchMainMap(std::string collection, FetchMode mode) {
    _check();
    std::optional<FirestoreDocument> document;
    // A Changes read has no single-document form, so the whole collection comes through
    // _readCollection and only the document whose id is "main" is kept.
    if (mode == FetchMode::Changes) {
        for (auto& candidate : co_await _readCollection(_userPath() + "/" + collection, mode))
            if (candidate.id() == "main")
                document = std::move(candidate);
    } else {
        document = co_await _safeGetDoc(_userPath() + "/" + collection + "/main");
    }
    if (!document)
        co_return std::nullopt;
    co_return _decodeDates(document->data);
}

// A resetAt that is present but not in timestamp form, or whose text does not parse, counts as
// missing.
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

// Merging an empty map with one server-time field sets only resetAt and leaves the user document's
// other fields as they are.
QCoro::Task<> FirestoreSyncService::markResetNow() {
    _check();
    std::vector<std::string> serverTimes;
    serverTimes.emplace_back("resetAt");
    co_await m_documents.setMerge(_userPath(), Json::object(), std::move(serverTimes));
}

QCoro::Task<> FirestoreSyncService::_deleteCollection(std::string collection) {
    const std::string path = _userPath() + "/" + collection;
    // Documents really go away here, which reads of changes never see: the next read is a full one.
    m_documents.cache().forgetReadTime(path);
    // Pages of kDeletePageSize are read and deleted in one commit each until a read comes back
    // empty; the loop ends because each commit removes the page's documents from what the next
    // read finds.
    for (;;) {
        std::vector<FirestoreDocument> page;
        bool serverFailed = false;
        try {
            page = co_await m_documents.getCollection(path, ReadSource::Server, kDeletePageSize);
        } catch (const std::exception&) {
            serverFailed = true;
        }
        // The cache read sits outside the catch block because a coroutine may not co_await inside
        // a handler.
        if (serverFailed)
            page = co_await m_documents.getCollection(path, ReadSource::Cache, kDeletePageSize);
        if (page.empty())
            co_return;
        std::vector<DocumentWrite> deletes;
        deletes.reserve(page.size());
        for (const auto& document : page)
            deletes.push_back(DocumentWrite::remove(document.path));
        // A failing commit throws out of the loop, leaving the rest of this collection and every
        // later collection in place.
        co_await m_documents.commit(std::move(deletes));
    }
}

// Collections are emptied one after another in the order given; a failure stops at the collection
// where it happened.
QCoro::Task<> FirestoreSyncService::deleteAllUserData(std::vector<std::string> collections) {
    _check();
    for (const std::string& collection : collections)
        co_await _deleteCollection(collection);
}

}  // namespace lumaplan
