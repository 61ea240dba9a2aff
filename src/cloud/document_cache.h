#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cloud/firestore_document.h"

struct sqlite3;

namespace lumaplan {

// The offline copy of the cloud documents, in SQLite. Every document the server returns is stored
// here; a read that cannot reach the server answers from it. A document the server reports missing is
// dropped. Failures throw LumaplanError. UI thread only.
class DocumentCache {
public:
    // A file path, or ":memory:" for a cache that lives as long as the object.
    explicit DocumentCache(const std::filesystem::path& file);
    ~DocumentCache();
    DocumentCache(const DocumentCache&) = delete;
    DocumentCache& operator=(const DocumentCache&) = delete;

    void put(const FirestoreDocument& document);
    void remove(const std::string& path);
    std::optional<FirestoreDocument> document(const std::string& path) const;
    // The documents directly in a collection, by path; at most `limit` when it is not negative.
    std::vector<FirestoreDocument> collection(const std::string& collectionPath, int limit = -1) const;
    // A complete server listing of the collection: it replaces what was cached for it.
    void replaceCollection(const std::string& collectionPath,
                           const std::vector<FirestoreDocument>& documents);
    void clear();

private:
    void exec(const char* sql) const;

    sqlite3* m_db = nullptr;
};

}  // namespace lumaplan
