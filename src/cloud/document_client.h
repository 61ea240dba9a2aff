#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cloud/auth_session.h"
#include "cloud/document_cache.h"
#include "cloud/document_write.h"
#include "cloud/firestore_document.h"
#include "cloud/http_transport.h"
#include "core/date_time.h"

namespace lumaplan {

// Where a read is answered from.
enum class ReadSource {
    Server,         // the server only; failures throw
    Cache,          // the offline cache only
    ServerOrCache,  // the server, or the cache when the server cannot be asked or refuses
};

// The document store over Firestore REST v1. Paths are slash paths below the database's document
// root ("users/u1/memos/m1"). Requests carry the signed-in user's ID token; an answer that says the
// token is no longer valid refreshes it once and repeats the request. Every document the server
// returns goes into the offline cache, and successful writes are applied to it.
//
// Failures throw CloudError ("<STATUS>: <message> (HTTP <code>)", "Invalid response (…): …", or
// "UNAVAILABLE: … (HTTP 0)" without an answer) or the session's AuthError. UI thread only.
class DocumentClient {
public:
    DocumentClient(AuthSession& session, HttpTransport& transport, DocumentCache& cache);

    struct Page {
        std::vector<FirestoreDocument> documents;
        std::string nextPageToken;
    };

    // The document, or nothing when it does not exist. From the cache (ReadSource::Cache, or
    // ServerOrCache when the server fails), a document the cache never saw is a failure: the server's
    // error, or "UNAVAILABLE: Failed to get document from cache. (HTTP 0)"; a collection the cache
    // never saw is empty.
    QCoro::Task<std::optional<FirestoreDocument>> getDocument(std::string path,
                                                              ReadSource source = ReadSource::ServerOrCache);
    // One page of a collection, by document name.
    QCoro::Task<Page> listDocuments(std::string collectionPath, int pageSize, std::string pageToken = {});
    // Every document of a collection (all pages), or at most `limit` of them when it is not negative.
    QCoro::Task<std::vector<FirestoreDocument>> getCollection(std::string collectionPath,
                                                              ReadSource source = ReadSource::ServerOrCache,
                                                              int limit = -1);
    // The collection's documents ordered by one field (descending or ascending), at most `limit`.
    QCoro::Task<std::vector<FirestoreDocument>> query(std::string collectionPath, std::string orderByField,
                                                      bool descending, int limit,
                                                      ReadSource source = ReadSource::ServerOrCache);

    // What one server query read, and the server's time at which it read.
    struct Snapshot {
        std::vector<FirestoreDocument> documents;
        std::string readTime;  // RFC 3339; empty when the server did not say
    };
    // Every document of the collection in one query (by document name); the cache's copy of the
    // collection is replaced by it. Server only: failures throw.
    QCoro::Task<Snapshot> readCollection(std::string collectionPath);
    // The collection's documents whose timestamp `field` is later than `after`, ordered by it; each goes
    // into the cache. Documents without the field are not among them. Server only: failures throw.
    QCoro::Task<Snapshot> readChangedSince(std::string collectionPath, std::string field, DateTime after);

    // Merges `data` into the document (created when missing).
    QCoro::Task<> setMerge(std::string path, nlohmann::ordered_json data,
                           std::vector<std::string> serverTimestamps = {});
    QCoro::Task<> deleteDocument(std::string path);
    // Commits the writes in order, in batches of at most kMaxBatchWrites (each batch is atomic; a
    // failure stops before the next batch).
    QCoro::Task<> commit(std::vector<DocumentWrite> writes);

    AuthSession& session() { return m_session; }
    DocumentCache& cache() { return m_cache; }

    static constexpr int kMaxBatchWrites = 500;

private:
    QCoro::Task<HttpResponse> _send(QByteArray method, QString urlPath, QString query,
                                    nlohmann::ordered_json body);
    QCoro::Task<nlohmann::ordered_json> _call(QByteArray method, QString urlPath, QString query,
                                              nlohmann::ordered_json body);
    QCoro::Task<std::vector<FirestoreDocument>> _serverCollection(std::string collectionPath, int limit);
    QCoro::Task<std::vector<FirestoreDocument>> _serverQuery(std::string collectionPath, std::string field,
                                                             bool descending, int limit);
    QCoro::Task<Snapshot> _runQuery(std::string collectionPath, nlohmann::ordered_json structured);
    std::optional<FirestoreDocument> _cachedDocument(const std::string& path) const;
    FirestoreDocument _fromWire(const nlohmann::ordered_json& wire) const;
    nlohmann::ordered_json _toWrite(const DocumentWrite& write) const;
    QString _encodedPath(const std::string& path) const;
    std::string _name(const std::string& path) const;
    // A committed write into the cache; `result` is the server's write result (its update time and the
    // values of the server-time fields), or null when the answer did not hold one.
    void _applyToCache(const DocumentWrite& write, const nlohmann::ordered_json& result);

    AuthSession& m_session;
    HttpTransport& m_transport;
    DocumentCache& m_cache;
};

}  // namespace lumaplan
