/*
 * Implements the Firestore REST document client. Every request goes through _send, which attaches
 * the session's ID token and repeats once with a renewed token on a 401, and _call adds the
 * success and JSON checks. Reads put each document the server returns into the DocumentCache,
 * complete listings replace the cached collection, and with ServerOrCache a thrown request falls
 * back to the cache. Writes become commit batches through _toWrite and, once the server accepts a
 * batch, are applied to the cache by _applyToCache with the server's update time and timestamp
 * values where its answer gives them.
 */
#include "cloud/document_client.h"

#include <QUrl>
#include <algorithm>

#include "cloud/cloud_error.h"
#include "cloud/firestore_value.h"
#include "core/clock.h"

namespace lumaplan {

using Json = nlohmann::ordered_json;

namespace {

// Collects the field path of every leaf of a plain map, each key passed through fieldPathSegment
// and joined by dots, for the commit's update mask so a merge touches only these fields. Non-empty
// objects are descended into; empty objects and timestamps count as leaves. Example:
// {"a":{"b":1,"c":{}},"d":2} gives a.b, a.c and d (in segment form).
void leafPaths(const Json& map, const std::string& prefix, std::vector<std::string>& paths) {
    for (const auto& [key, value] : map.items()) {
        const std::string path = prefix + FirestoreValue::fieldPathSegment(key);
        if (value.is_object() && !value.empty() && !FirestoreValue::isTimestamp(value))
            leafPaths(value, path + ".", paths);
        else
            paths.push_back(path);
    }
}

// Applies a merge to the cached copy the way the update mask does on the server: a non-empty,
// non-timestamp object merges key by key into an existing object, and anything else (scalars,
// arrays, empty objects, timestamps) replaces the target's value. Example: {"a":{"x":1}} merged
// with {"a":{"y":2}} gives {"a":{"x":1,"y":2}}.
void deepMerge(Json& target, const Json& source) {
    for (const auto& [key, value] : source.items()) {
        if (value.is_object() && !value.empty() && !FirestoreValue::isTimestamp(value) &&
            target.contains(key) && target[key].is_object())
            deepMerge(target[key], value);
        else
            target[key] = value;
    }
}

// Orders plain values of one field for the cache's answer to an ordered query: numbers, then texts,
// then anything else by its JSON text.
bool valueLess(const Json& a, const Json& b) {
    // Integers and doubles compare by value, whatever their JSON number type.
    if (a.is_number() && b.is_number())
        return a.get<double>() < b.get<double>();
    // A number against a non-number: the number comes first.
    if (a.is_number() != b.is_number())
        return a.is_number();
    // Two timestamps compare by their time, not by their JSON text; a timestamp against any other
    // value falls through to the JSON-text comparison.
    if (FirestoreValue::isTimestamp(a) && FirestoreValue::isTimestamp(b))
        return FirestoreValue::timestampOf(a)->microsecondsSinceEpoch() <
               FirestoreValue::timestampOf(b)->microsecondsSinceEpoch();
    if (a.is_string() && b.is_string())
        return a.get<std::string>() < b.get<std::string>();
    // Mixed kinds, such as a text against a timestamp, compare by serialized JSON, which gives a
    // fixed if arbitrary order.
    return a.dump() < b.dump();
}

}  // namespace

DocumentClient::DocumentClient(AuthSession& session, HttpTransport& transport, DocumentCache& cache)
    : m_session(session), m_transport(transport), m_cache(cache) {}

// Percent-encodes each non-empty segment and prefixes it with a slash, so "users/u 1//memos" gives
// "/users/u%201/memos"; an empty path gives an empty string, which _runQuery uses for a top-level
// collection's parent.
QString DocumentClient::_encodedPath(const std::string& path) const {
    QString encoded;
    for (const auto& segment : QString::fromStdString(path).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        encoded += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return encoded;
}

// The full resource name used inside write bodies; it is JSON text, so the path is not
// percent-encoded here.
std::string DocumentClient::_name(const std::string& path) const {
    return m_session.config().firestoreDocumentsName().toStdString() + "/" + path;
}

// Turns the resource name back into a slash path by stripping the database's documents prefix; a
// name without that prefix is kept whole. A document without "fields" keeps FirestoreDocument's
// default data.
FirestoreDocument DocumentClient::_fromWire(const Json& wire) const {
    FirestoreDocument document;
    const std::string prefix = m_session.config().firestoreDocumentsName().toStdString() + "/";
    std::string name = wire.value("name", std::string());
    if (name.rfind(prefix, 0) == 0)
        name = name.substr(prefix.size());
    document.path = name;
    if (const auto fields = wire.find("fields"); fields != wire.end())
        document.data = FirestoreValue::fromFields(*fields);
    document.updateTime = wire.value("updateTime", std::string());
    return document;
}

// The loop runs at most twice: the first attempt uses the current token, and only a 401 on that
// attempt with a non-empty token leads to a second one, whose idToken call gets true.
QCoro::Task<HttpResponse> DocumentClient::_send(QByteArray method, QString urlPath, QString query,
                                                Json body) {
    for (int attempt = 0;; ++attempt) {
        const QString token = co_await m_session.idToken(attempt > 0);
        QString url = m_session.config().firestoreDocumentsUrl() + urlPath;
        if (!query.isEmpty())
            url += QLatin1Char('?') + query;
        HttpRequest request;
        request.method = method;
        // The path and query are already percent-encoded, so the URL is parsed as encoded text.
        request.url = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
        request.headers = {{"Content-Type", "application/json"}};
        // Without a token the request goes out unauthenticated, and its 401 is returned rather
        // than retried.
        if (!token.isEmpty())
            request.headers.append({"Authorization", "Bearer " + token.toUtf8()});
        // Reads pass nullptr, so they send no body.
        if (!body.is_null())
            request.body = QByteArray::fromStdString(body.dump());
        HttpResponse response = co_await m_transport.send(std::move(request));
        // An ID token the server no longer accepts: renew it once and ask again.
        if (response.answered() && response.status == 401 && attempt == 0 && !token.isEmpty())
            continue;
        // A transport failure (no answer) is returned too; callers decide from answered() and
        // isSuccess().
        co_return response;
    }
}

// Any non-success status throws a CloudError built from the response. An empty body, as a DELETE
// may give, becomes an empty object. Arrays are accepted because runQuery answers with one;
// unparsable or scalar JSON throws.
QCoro::Task<Json> DocumentClient::_call(QByteArray method, QString urlPath, QString query, Json body) {
    const HttpResponse response = co_await _send(method, urlPath, query, std::move(body));
    if (!response.isSuccess())
        throw CloudError::fromResponse(response);
    if (response.body.trimmed().isEmpty())
        co_return Json::object();
    auto json = Json::parse(response.body.toStdString(), nullptr, false);
    if (json.is_discarded() || !(json.is_object() || json.is_array()))
        throw CloudError::fromResponse(response);
    co_return json;
}

// A 404 is recorded in the cache as "known missing", so a later offline read can answer "nothing"
// instead of failing.
QCoro::Task<std::optional<FirestoreDocument>> DocumentClient::getDocument(std::string path,
                                                                          ReadSource source) {
    if (source == ReadSource::Cache)
        co_return _cachedDocument(path);
    // The server failure is kept and decided after the catch: Server rethrows at once, while
    // ServerOrCache answers from the cache only when it knows the path.
    std::exception_ptr failure;
    std::optional<FirestoreDocument> result;
    try {
        const HttpResponse response = co_await _send("GET", _encodedPath(path), {}, nullptr);
        if (response.answered() && response.status == 404) {
            m_cache.remove(path);
            co_return std::nullopt;
        }
        if (!response.isSuccess())
            throw CloudError::fromResponse(response);
        // A success whose body is not a JSON object throws like an error answer.
        const auto wire = Json::parse(response.body.toStdString(), nullptr, false);
        if (!wire.is_object())
            throw CloudError::fromResponse(response);
        result = _fromWire(wire);
        m_cache.put(*result);
    } catch (const std::exception&) {
        if (source == ReadSource::Server)
            throw;
        failure = std::current_exception();
    }
    if (!failure)
        co_return result;
    // The cache answers only for what it knows; a document it never saw is the server's failure.
    if (!m_cache.knows(path))
        std::rethrow_exception(failure);
    co_return m_cache.document(path);
}

// A cache-only read of a path the cache neither holds nor knows missing throws UNAVAILABLE rather
// than returning nothing.
std::optional<FirestoreDocument> DocumentClient::_cachedDocument(const std::string& path) const {
    if (!m_cache.knows(path))
        throw CloudError("UNAVAILABLE: Failed to get document from cache. (HTTP 0)", "unavailable", 0, true);
    return m_cache.document(path);
}

// Each listed document goes into the cache, but nothing is removed, since one page is not a
// complete listing.
QCoro::Task<DocumentClient::Page> DocumentClient::listDocuments(std::string collectionPath, int pageSize,
                                                                std::string pageToken) {
    QString query = QStringLiteral("pageSize=%1").arg(pageSize);
    if (!pageToken.empty())
        query += QStringLiteral("&pageToken=") +
                 QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(pageToken)));
    const Json answer = co_await _call("GET", _encodedPath(collectionPath), query, nullptr);
    Page page;
    if (const auto documents = answer.find("documents"); documents != answer.end() && documents->is_array()) {
        for (const auto& wire : *documents) {
            page.documents.push_back(_fromWire(wire));
            m_cache.put(page.documents.back());
        }
    }
    page.nextPageToken = answer.value("nextPageToken", std::string());
    co_return page;
}

// Pages of at most 300 until the token runs out or the limit is reached; with limit 650 the page
// sizes are 300, 300 and 50. Only an unlimited read replaces the cached collection, because a
// limited one cannot show which documents are gone.
QCoro::Task<std::vector<FirestoreDocument>> DocumentClient::_serverCollection(std::string collectionPath,
                                                                              int limit) {
    std::vector<FirestoreDocument> documents;
    std::string token;
    do {
        const int remaining = limit < 0 ? 300 : std::min(300, limit - static_cast<int>(documents.size()));
        Page page = co_await listDocuments(collectionPath, remaining, token);
        for (auto& document : page.documents)
            documents.push_back(std::move(document));
        token = page.nextPageToken;
    } while (!token.empty() && (limit < 0 || static_cast<int>(documents.size()) < limit));
    if (limit < 0)
        m_cache.replaceCollection(collectionPath, documents);
    co_return documents;
}

// When ServerOrCache falls back, there is no knows() check as in getDocument: a collection the
// cache never saw answers empty.
QCoro::Task<std::vector<FirestoreDocument>> DocumentClient::getCollection(std::string collectionPath,
                                                                          ReadSource source, int limit) {
    if (source == ReadSource::Cache)
        co_return m_cache.collection(collectionPath, limit);
    bool failed = false;
    std::vector<FirestoreDocument> documents;
    try {
        documents = co_await _serverCollection(collectionPath, limit);
    } catch (const std::exception&) {
        if (source == ReadSource::Server)
            throw;
        failed = true;
    }
    if (failed)
        co_return m_cache.collection(collectionPath, limit);
    co_return documents;
}

// Splits "users/u1/memos" into parent "users/u1" and collectionId "memos"; a top-level "memos" has
// an empty parent, so the query goes to the root ":runQuery".
QCoro::Task<DocumentClient::Snapshot> DocumentClient::_runQuery(std::string collectionPath, Json structured) {
    const auto slash = collectionPath.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : collectionPath.substr(0, slash);
    const std::string collectionId =
        slash == std::string::npos ? collectionPath : collectionPath.substr(slash + 1);
    Json query = Json::object();
    query["from"] = Json::array({{{"collectionId", collectionId}}});
    // The caller's keys are copied after "from", so a "from" in `structured` would replace it.
    for (auto& [key, value] : structured.items())
        query[key] = value;
    Json body = Json::object();
    body["structuredQuery"] = std::move(query);
    const Json answer =
        co_await _call("POST", _encodedPath(parent) + QStringLiteral(":runQuery"), {}, std::move(body));
    Snapshot snapshot;
    if (answer.is_array()) {
        for (const auto& item : answer) {
            if (!item.is_object())
                continue;
            // The last item that carries a read time sets it; items without a document still
            // supply it, so an empty result can still have a read time.
            if (const auto at = item.find("readTime"); at != item.end() && at->is_string())
                snapshot.readTime = at->get<std::string>();
            if (item.contains("document"))
                snapshot.documents.push_back(_fromWire(item["document"]));
        }
    }
    co_return snapshot;
}

// Puts the results into the cache without replacing the collection, since an ordered or limited
// query may not return every document.
QCoro::Task<std::vector<FirestoreDocument>> DocumentClient::_serverQuery(std::string collectionPath,
                                                                         std::string field, bool descending,
                                                                         int limit) {
    Json structured = {
        {"orderBy", Json::array({{{"field", {{"fieldPath", FirestoreValue::fieldPathSegment(field)}}},
                                  {"direction", descending ? "DESCENDING" : "ASCENDING"}}})}};
    if (limit >= 0)
        structured["limit"] = limit;
    Snapshot snapshot = co_await _runQuery(std::move(collectionPath), std::move(structured));
    for (const auto& document : snapshot.documents)
        m_cache.put(document);
    co_return std::move(snapshot.documents);
}

// An empty structured query returns the whole collection, so the cache's copy can be replaced
// wholesale.
QCoro::Task<DocumentClient::Snapshot> DocumentClient::readCollection(std::string collectionPath) {
    Snapshot snapshot = co_await _runQuery(collectionPath, Json::object());
    m_cache.replaceCollection(collectionPath, snapshot.documents);
    co_return snapshot;
}

// Strictly later than `after`, ascending by the field. The results are only added to the cache:
// documents deleted since do not appear in this answer, so nothing is removed.
QCoro::Task<DocumentClient::Snapshot> DocumentClient::readChangedSince(std::string collectionPath,
                                                                       std::string field, DateTime after) {
    const Json path = {{"fieldPath", FirestoreValue::fieldPathSegment(field)}};
    Json structured = Json::object();
    structured["where"] = {{"fieldFilter",
                            {{"field", path},
                             {"op", "GREATER_THAN"},
                             {"value", FirestoreValue::toValue(FirestoreValue::timestamp(after))}}}};
    structured["orderBy"] = Json::array({{{"field", path}, {"direction", "ASCENDING"}}});
    Snapshot snapshot = co_await _runQuery(std::move(collectionPath), std::move(structured));
    for (const auto& document : snapshot.documents)
        m_cache.put(document);
    co_return snapshot;
}

QCoro::Task<std::vector<FirestoreDocument>> DocumentClient::query(std::string collectionPath,
                                                                  std::string orderByField, bool descending,
                                                                  int limit, ReadSource source) {
    if (source != ReadSource::Cache) {
        bool failed = false;
        std::vector<FirestoreDocument> documents;
        try {
            documents = co_await _serverQuery(collectionPath, orderByField, descending, limit);
        } catch (const std::exception&) {
            if (source == ReadSource::Server)
                throw;
            failed = true;
        }
        if (!failed)
            co_return documents;
    }
    // The cache answers the same question: documents that have the field, ordered by it.
    std::vector<FirestoreDocument> documents;
    // contains() looks for a top-level key, so only documents that hold the field at top level
    // take part, matching the server, which orders only documents that have the field.
    for (auto& document : m_cache.collection(collectionPath))
        if (document.data.contains(orderByField))
            documents.push_back(std::move(document));
    // The stable sort keeps the cache's path order among equal values; descending swaps the
    // arguments rather than negating the result, so equal values keep that order either way.
    std::stable_sort(documents.begin(), documents.end(), [&](const auto& a, const auto& b) {
        return descending ? valueLess(b.data[orderByField], a.data[orderByField])
                          : valueLess(a.data[orderByField], b.data[orderByField]);
    });
    // The limit is applied after sorting, so the cache returns the first `limit` documents in the
    // requested order.
    if (limit >= 0 && static_cast<int>(documents.size()) > limit)
        documents.resize(static_cast<std::size_t>(limit));
    co_return documents;
}

// A delete becomes {"delete": name}. Otherwise the server-time fields (top-level keys) are removed
// from the data, the remaining leaves form the update mask, and each server-time field becomes a
// REQUEST_TIME transform. Example: {"title":"x","meta":{"n":1}} with ["updatedAt"] gives mask
// [title, meta.n] and one transform. Data that is not an object counts as empty.
Json DocumentClient::_toWrite(const DocumentWrite& write) const {
    if (write.kind == DocumentWrite::Kind::Delete)
        return Json{{"delete", _name(write.path)}};
    Json data = write.data.is_object() ? write.data : Json::object();
    for (const auto& field : write.serverTimestamps)
        data.erase(field);
    std::vector<std::string> paths;
    leafPaths(data, "", paths);
    Json result = {{"update", {{"name", _name(write.path)}, {"fields", FirestoreValue::toFields(data)}}},
                   {"updateMask", {{"fieldPaths", paths}}}};
    if (!write.serverTimestamps.empty()) {
        Json transforms = Json::array();
        for (const auto& field : write.serverTimestamps)
            transforms.push_back({{"fieldPath", FirestoreValue::fieldPathSegment(field)},
                                  {"setToServerValue", "REQUEST_TIME"}});
        result["updateTransforms"] = transforms;
    }
    return result;
}

// Starts from the cached document, or an empty one with no update time, so the cache reflects the
// merge even when it never held the document.
void DocumentClient::_applyToCache(const DocumentWrite& write, const Json& result) {
    if (write.kind == DocumentWrite::Kind::Delete) {
        m_cache.remove(write.path);
        return;
    }
    FirestoreDocument document =
        m_cache.document(write.path).value_or(FirestoreDocument{write.path, Json::object(), {}});
    deepMerge(document.data, write.data);
    // The server's own values when its answer gives them, so that the cache holds what a read would.
    const Json* serverValues = nullptr;
    if (result.is_object()) {
        if (const auto it = result.find("transformResults"); it != result.end() && it->is_array())
            serverValues = &*it;
        if (const auto it = result.find("updateTime"); it != result.end() && it->is_string())
            document.updateTime = it->get<std::string>();
    }
    // transformResults come in the order _toWrite built the transforms, so index i matches
    // serverTimestamps[i]. When the server gives no value, or one that is not a timestamp, the
    // local clock's time stands in for it.
    for (std::size_t i = 0; i < write.serverTimestamps.size(); ++i) {
        const std::string& field = write.serverTimestamps[i];
        std::optional<Json> value;
        if (serverValues && i < serverValues->size()) {
            const Json plain = FirestoreValue::fromValue((*serverValues)[i]);
            if (FirestoreValue::isTimestamp(plain))
                value = plain;
        }
        document.data[field] = value ? *value : FirestoreValue::timestamp(defaultClock().now());
    }
    m_cache.put(document);
}

// Batches of kMaxBatchWrites: 1200 writes are sent as 0–499, 500–999 and 1000–1199. Each batch is
// applied to the cache only after the server accepts it, so a throw leaves earlier batches cached
// and later ones unsent.
QCoro::Task<> DocumentClient::commit(std::vector<DocumentWrite> writes) {
    for (std::size_t start = 0; start < writes.size(); start += kMaxBatchWrites) {
        const std::size_t end = std::min(writes.size(), start + static_cast<std::size_t>(kMaxBatchWrites));
        Json list = Json::array();
        for (std::size_t i = start; i < end; ++i)
            list.push_back(_toWrite(writes[i]));
        Json body = Json::object();
        body["writes"] = std::move(list);
        const Json answer = co_await _call("POST", QStringLiteral(":commit"), {}, std::move(body));
        const auto results = answer.find("writeResults");
        const bool haveResults = results != answer.end() && results->is_array();
        for (std::size_t i = start; i < end; ++i) {
            const std::size_t at = i - start;
            // Write results come in the same order as the batch's writes; a missing result passes
            // null Json, so _applyToCache falls back to the local clock and keeps the existing
            // update time.
            _applyToCache(writes[i], haveResults && at < results->size() ? (*results)[at] : Json());
        }
    }
}

// A single merge write through commit, so it gets the same update mask, transforms and cache
// update.
QCoro::Task<> DocumentClient::setMerge(std::string path, Json data,
                                       std::vector<std::string> serverTimestamps) {
    std::vector<DocumentWrite> writes;
    writes.push_back(DocumentWrite::merge(std::move(path), std::move(data), std::move(serverTimestamps)));
    co_await commit(std::move(writes));
}

// A direct DELETE rather than a commit; the cache records the document as missing only after the
// server accepts it.
QCoro::Task<> DocumentClient::deleteDocument(std::string path) {
    co_await _call("DELETE", _encodedPath(path), {}, nullptr);
    m_cache.remove(path);
}

}  // namespace lumaplan
