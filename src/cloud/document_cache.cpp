/*
 * Keeps Firestore documents in a local SQLite file so reads can be answered offline. The database
 * opens lazily on the first call to db(), after the file and its journals are made owner-only; a
 * file SQLite reports as not a database or corrupt is kept aside as a copy and replaced by an
 * empty one. Three tables share the work: documents holds each cached document with its parent
 * collection path, missing records paths known to be absent, and read_times keeps one read time
 * per collection. put() and remove() move a path between documents and missing, so knows() can
 * tell a known absence from a path never seen.
 */
#include "cloud/document_cache.h"

#include <sqlite3.h>

#include "core/clock.h"
#include "core/log.h"
#include "core/lumaplan_error.h"
#include "storage/private_files.h"

namespace lumaplan {

namespace {

// Owns one prepared statement and finalizes it on destruction, so a throw in a caller leaves
// nothing open; copying is deleted so it is finalized only once.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        // A failed prepare throws with SQLite's message for the connection.
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            throw LumaplanError(std::string("Document cache: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries passed in, such as dump()
        // or parent(), may end right after the call.
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, int value) { sqlite3_bind_int(m_statement, index, value); }
    // True while rows remain, false at the end; any other result code throws, so a write needs
    // only one step() call.
    bool step() {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw LumaplanError(std::string("Document cache: ") + sqlite3_errmsg(m_db));
    }
    std::string text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        // Uses the byte count rather than the terminator so text with embedded NULs comes back
        // whole; a NULL column reads as an empty string.
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                    : std::string();
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

FirestoreDocument rowDocument(const Statement& statement) {
    FirestoreDocument document;
    document.path = statement.text(0);
    // Stored data that does not parse as a JSON object reads as an empty object rather than
    // failing the read.
    document.data = nlohmann::ordered_json::parse(statement.text(1), nullptr, false);
    if (!document.data.is_object())
        document.data = nlohmann::ordered_json::object();
    document.updateTime = statement.text(2);
    return document;
}

}  // namespace

DocumentCache::DocumentCache(const std::filesystem::path& file) : m_file(file) {}

sqlite3* DocumentCache::db() const {
    // Opens on first use; if opening throws, the half-open handle is closed and reset so the next
    // call tries again from scratch.
    if (m_db == nullptr) {
        try {
            openFile();
        } catch (...) {
            sqlite3_close(m_db);
            m_db = nullptr;
            throw;
        }
    }
    return m_db;
}

void DocumentCache::openFile() const {
    const std::filesystem::path& file = m_file;
    // ":memory:" is SQLite's in-memory name and has no file on disk to prepare.
    if (file != ":memory:") {
        // Owner-only before SQLite opens it: SQLite gives its journal files the database's mode.
        if (file.has_parent_path())
            createPrivateFolders(file.parent_path());
        preparePrivateFile(file);
        // The prefix matches files such as "cloud-cache.sqlite-wal" and "cloud-cache.sqlite-shm"
        // in the same folder, so existing journals are tightened too.
        const std::string journals = file.filename().string() + "-";
        tightenToOwnerOnly(file.has_parent_path() ? file.parent_path() : ".", false,
                           [&](const std::string& name) { return name.rfind(journals, 0) == 0; });
    }
    open(file);
    try {
        createSchema();
    } catch (const LumaplanError& e) {
        const int code = sqlite3_errcode(m_db);
        // Recovery happens only for a file SQLite calls not a database or corrupt; any other
        // error, and any error in memory, passes on to the caller of db().
        if (file == ":memory:" || (code != SQLITE_NOTADB && code != SQLITE_CORRUPT))
            throw;
        // Not a database any more: keep what is there for a look later and start empty.
        sqlite3_close(m_db);
        m_db = nullptr;
        // The copy is taken before the database and its -wal, -shm and -journal files are deleted,
        // so the unreadable data survives; deletion errors are ignored.
        const auto copy = keepCorruptedCopy(file, defaultClock().nowMilliseconds());
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::error_code ignored;
            std::filesystem::remove(file.string() + suffix, ignored);
        }
        logLine("[DocumentCache] the cloud cache could not be read (" + std::string(e.what()) +
                "); kept it as " + copy.string() + " and started an empty one");
        // The retry is not guarded: a second failure here throws to the caller of db().
        preparePrivateFile(file);
        open(file);
        createSchema();
    }
}

void DocumentCache::open(const std::filesystem::path& file) const {
    if (sqlite3_open(file.c_str(), &m_db) != SQLITE_OK) {
        const std::string reason = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw LumaplanError("Document cache: " + reason);
    }
    // A statement on a locked database waits up to 2000 ms before failing as busy.
    sqlite3_busy_timeout(m_db, 2000);
}

void DocumentCache::createSchema() const {
    exec("PRAGMA journal_mode=WAL");
    // parent holds each document's collection path and is indexed because collection() and
    // replaceCollection() select by it.
    exec(
        "CREATE TABLE IF NOT EXISTS documents (path TEXT PRIMARY KEY, parent TEXT NOT NULL, "
        "data TEXT NOT NULL, update_time TEXT NOT NULL)");
    exec("CREATE INDEX IF NOT EXISTS documents_parent ON documents(parent)");
    // missing holds paths known not to exist; read_times holds one read time text per collection
    // path.
    exec("CREATE TABLE IF NOT EXISTS missing (path TEXT PRIMARY KEY)");
    exec("CREATE TABLE IF NOT EXISTS read_times (collection TEXT PRIMARY KEY, read_time TEXT NOT NULL)");
}

DocumentCache::~DocumentCache() {
    // Closing a null handle does nothing in SQLite, so a cache that never opened destructs without
    // effect.
    sqlite3_close(m_db);
}

void DocumentCache::exec(const char* sql) const {
    char* error = nullptr;
    // Goes through db(), so any call opens the database first; SQLite's message buffer is freed
    // before the throw.
    if (sqlite3_exec(db(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : "unknown error";
        sqlite3_free(error);
        throw LumaplanError("Document cache: " + reason);
    }
}

void DocumentCache::put(const FirestoreDocument& document) {
    // INSERT OR REPLACE keys on path, so putting the same path again overwrites its parent, data
    // and update time.
    Statement statement(
        db(), "INSERT OR REPLACE INTO documents (path, parent, data, update_time) VALUES (?, ?, ?, ?)");
    statement.bind(1, document.path);
    statement.bind(2, document.parent());
    statement.bind(3, document.data.dump());
    statement.bind(4, document.updateTime);
    statement.step();
    // A path that now has a document is no longer recorded as missing.
    Statement known(db(), "DELETE FROM missing WHERE path = ?");
    known.bind(1, document.path);
    known.step();
}

void DocumentCache::remove(const std::string& path) {
    Statement statement(db(), "DELETE FROM documents WHERE path = ?");
    statement.bind(1, path);
    statement.step();
    // OR IGNORE keeps a repeated remove of the same path from failing on the primary key.
    Statement missing(db(), "INSERT OR IGNORE INTO missing (path) VALUES (?)");
    missing.bind(1, path);
    missing.step();
}

bool DocumentCache::knows(const std::string& path) const {
    // True when the path is in either table, cached or known missing; both halves bind the same
    // ?1.
    Statement statement(
        db(), "SELECT 1 FROM documents WHERE path = ?1 UNION ALL SELECT 1 FROM missing WHERE path = ?1");
    statement.bind(1, path);
    return statement.step();
}

std::optional<FirestoreDocument> DocumentCache::document(const std::string& path) const {
    Statement statement(db(), "SELECT path, data, update_time FROM documents WHERE path = ?");
    statement.bind(1, path);
    if (!statement.step())
        return std::nullopt;
    return rowDocument(statement);
}

std::vector<FirestoreDocument> DocumentCache::collection(const std::string& collectionPath, int limit) const {
    // Rows come back sorted by path, not by update time, and the limit applies after sorting.
    Statement statement(
        db(), "SELECT path, data, update_time FROM documents WHERE parent = ? ORDER BY path LIMIT ?");
    statement.bind(1, collectionPath);
    // Any negative limit becomes -1, which SQLite reads as no limit.
    statement.bind(2, limit < 0 ? -1 : limit);
    std::vector<FirestoreDocument> documents;
    while (statement.step())
        documents.push_back(rowDocument(statement));
    return documents;
}

void DocumentCache::replaceCollection(const std::string& collectionPath,
                                      const std::vector<FirestoreDocument>& documents) {
    // One transaction, so a failure part way leaves the earlier rows in place; any throw rolls
    // every step back.
    exec("BEGIN");
    try {
        // What the listing no longer has is gone; put() takes back what it still has.
        Statement gone(db(),
                       "INSERT OR IGNORE INTO missing (path) SELECT path FROM documents WHERE parent = ?");
        gone.bind(1, collectionPath);
        gone.step();
        // Example: cached a and b with a listing of just b leaves b in documents and a in missing.
        Statement clear(db(), "DELETE FROM documents WHERE parent = ?");
        clear.bind(1, collectionPath);
        clear.step();
        for (const auto& document : documents)
            put(document);
        exec("COMMIT");
    } catch (...) {
        exec("ROLLBACK");
        throw;
    }
}

void DocumentCache::clear() {
    // Empties all three tables but keeps the schema and the open connection.
    exec("DELETE FROM documents");
    exec("DELETE FROM missing");
    exec("DELETE FROM read_times");
}

std::optional<std::string> DocumentCache::readTime(const std::string& collectionPath) const {
    Statement statement(db(), "SELECT read_time FROM read_times WHERE collection = ?");
    statement.bind(1, collectionPath);
    // Nothing is stored until setReadTime, and forgetReadTime or clear() removes it again.
    if (!statement.step())
        return std::nullopt;
    return statement.text(0);
}

void DocumentCache::setReadTime(const std::string& collectionPath, const std::string& readTime) {
    // One row per collection: a new time replaces the old one.
    Statement statement(db(), "INSERT OR REPLACE INTO read_times (collection, read_time) VALUES (?, ?)");
    statement.bind(1, collectionPath);
    statement.bind(2, readTime);
    statement.step();
}

void DocumentCache::forgetReadTime(const std::string& collectionPath) {
    Statement statement(db(), "DELETE FROM read_times WHERE collection = ?");
    statement.bind(1, collectionPath);
    statement.step();
}

}  // namespace lumaplan
