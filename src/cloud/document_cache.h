#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cloud/firestore_document.h"

struct sqlite3;

namespace lumaplan {

// The offline copy of the cloud documents, in SQLite. Every document the server returns is stored
// here; a read that cannot reach the server answers from it. The cache also remembers which documents
// are known not to exist (the server answered "not found", a write deleted them, or a complete listing
// of their collection no longer had them), so that an offline read can tell "missing" from "never
// seen". It also keeps, per collection, the server's read time of the last complete or incremental
// read, so that the next read can ask only for what changed after it (FirestoreSyncService).
//
// A file SQLite cannot open as a database is kept beside it as a copy ("<file>.corrupted.<millis>",
// see keepCorruptedCopy), the debug log says so, and a new empty cache takes its place: the cache is
// only a copy of the server, and a cache without read times makes the next reads complete ones.
// The file is opened on first use, so a program that never reads or writes cloud documents (a
// command that only reads local data, on a full disk) never needs its room. Failures throw
// LumaplanError, at that first use too; a failed opening is tried again at the next use. UI thread only.
class DocumentCache {
public:
    // A file path, or ":memory:" for a cache that lives as long as the object.
    explicit DocumentCache(const std::filesystem::path& file);
    ~DocumentCache();
    DocumentCache(const DocumentCache&) = delete;
    DocumentCache& operator=(const DocumentCache&) = delete;

    void put(const FirestoreDocument& document);
    // Drops the document and remembers that it does not exist.
    void remove(const std::string& path);
    // The cached document; nothing when it is missing or was never seen.
    std::optional<FirestoreDocument> document(const std::string& path) const;
    // Whether the cache can answer for the document: it holds it, or knows that it does not exist.
    bool knows(const std::string& path) const;
    // The documents directly in a collection, by path; at most `limit` when it is not negative.
    std::vector<FirestoreDocument> collection(const std::string& collectionPath, int limit = -1) const;
    // A complete server listing of the collection: it replaces what was cached for it.
    void replaceCollection(const std::string& collectionPath,
                           const std::vector<FirestoreDocument>& documents);
    // Drops every document, every "known missing" entry and every read time.
    void clear();

    // The server's read time (RFC 3339 text) of the last read that brought the collection up to date,
    // or nothing when there is none.
    std::optional<std::string> readTime(const std::string& collectionPath) const;
    void setReadTime(const std::string& collectionPath, const std::string& readTime);
    void forgetReadTime(const std::string& collectionPath);

private:
    // The open database, opened (and repaired, see above) at the first call.
    sqlite3* db() const;
    void openFile() const;
    void exec(const char* sql) const;
    void open(const std::filesystem::path& file) const;
    void createSchema() const;

    std::filesystem::path m_file;
    mutable sqlite3* m_db = nullptr;
};

}  // namespace lumaplan
