// The box store against SQLite (WAL, synchronous=NORMAL; FULL where every write must be on the disk
// when it returns) holding the same 10,000 records of about 300 bytes as blobs under the same keys, and
// against the physical limit (read the file from the page cache and check every frame's CRC).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zlib.h>

#ifdef BENCH_HAVE_ISAL
#include <isa-l/crc.h>
#endif

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/box/box_frame.h"
#include "storage/box/box_store.h"

namespace {

using lumaplan::BoxKey;
using lumaplan::BoxStore;
using lumaplan::BoxValue;

constexpr int kEntries = 10'000;
constexpr std::size_t kValueBytes = 300;

// The folder is made once per process on first call, through the static's one-time initialiser,
// and named with the process id so two runs at the same time never share files; main removes it
// after every benchmark has run.
std::filesystem::path benchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("lumaplan-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A record-like text of about 300 bytes that differs per key.
std::string valueFor(int i) {
    // The text varies with i so that no two keys hold the same value; the day part cycles through
    // 1 to 28, for example i = 29 gives day 2.
    std::string text = R"({"dateKey":"2025-03-)" + std::to_string(i % 28 + 1) + R"(","items":[{"id":")" +
                       std::to_string(1740789000000LL + i) + R"(","title":"Item )" + std::to_string(i) +
                       R"("})";
    // resize pads with 'x' up to kValueBytes, or cuts a longer text down, so every value is
    // exactly 300 bytes and every frame and row has the same size.
    text.resize(kValueBytes, 'x');
    return text;
}

void removeBox(const std::string& name) {
    // Removes each file a box may leave beside its data; std::filesystem::remove returns false for
    // a missing file without throwing, so a name that was never used is fine.
    for (const char* ext : {".box", ".boxc", ".lock"})
        std::filesystem::remove(benchFolder() / (name + ext));
}

// Writes a box file of kEntries frames directly (no compaction rule involved); with `dead`, every key
// is written twice so that half of the frames are dead.
void writeBoxFile(const std::string& name, bool dead) {
    // Clears the companion files of an earlier run as well, so the box opened next sees only the
    // frames written here.
    removeBox(name);
    std::vector<std::uint8_t> bytes;
    // With dead, round 1 writes valueFor(i + 1) under key i, so each key's second frame differs
    // from its first and supersedes it: key 0 gets value 0, then value 1.
    for (int round = 0; round < (dead ? 2 : 1); ++round) {
        for (int i = 0; i < kEntries; ++i) {
            const BoxValue value(valueFor(i + round));
            lumaplan::encodeBoxFrame(bytes, BoxKey(static_cast<std::uint32_t>(i)), &value, nullptr);
        }
    }
    // The frames reach the file in one write; ofstream truncates by default, so any earlier
    // content is gone.
    std::ofstream out(benchFolder() / (name + ".box"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One store serves the whole process, and every call points it at the bench folder before
// returning it.
BoxStore& store() {
    static BoxStore instance;
    instance.setCurrentFolder(benchFolder().string());
    return instance;
}

// --- SQLite -------------------------------------------------------------------------------------

class Sqlite {
public:
    // `synchronous`: NORMAL (a commit is synced only at checkpoints) or FULL (every commit is synced).
    explicit Sqlite(const std::filesystem::path& path, const std::string& synchronous = "NORMAL") {
        // sqlite3_open creates the file when it does not exist.
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            throw std::runtime_error("sqlite open");
        // WAL mode is recorded in the database file, so it takes effect from the first open on.
        exec("PRAGMA journal_mode=WAL");
        // synchronous is a per-connection setting, so every constructed connection sets it again.
        exec(("PRAGMA synchronous=" + synchronous).c_str());
        // IF NOT EXISTS lets the same constructor reopen a file that an earlier fill already
        // created.
        exec("CREATE TABLE IF NOT EXISTS box (key INTEGER PRIMARY KEY, value BLOB NOT NULL)");
    }
    ~Sqlite() { sqlite3_close(m_db); }
    // Runs one or more statements with no result rows, and turns any error into an exception.
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before sqlite3_free releases SQLite's buffer, since the
            // exception outlives it.
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        return stmt;
    }
    // Binds the key and the blob, runs the statement once, then resets it so the same prepared
    // statement serves the next call. Outside an explicit BEGIN, each call is its own transaction.
    void put(sqlite3_stmt* stmt, int key, const std::string& value) {
        sqlite3_bind_int(stmt, 1, key);
        // SQLITE_STATIC keeps SQLite from copying the blob, so value must stay alive until the
        // step below has run; it does, because the step happens inside this call.
        sqlite3_bind_blob(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw std::runtime_error("sqlite step");
        sqlite3_reset(stmt);
    }

private:
    sqlite3* m_db = nullptr;
};

std::filesystem::path sqlitePath(const std::string& name) {
    return benchFolder() / (name + ".sqlite");
}

void removeSqlite(const std::string& name) {
    // The main file, the write-ahead log and the shared-memory index must all go; a stale log left
    // behind would be replayed when the file is next opened.
    for (const char* ext : {"", "-wal", "-shm"})
        std::filesystem::remove(sqlitePath(name).string() + ext);
}

// With rounds = 2, INSERT OR REPLACE rewrites every key's row, leaving the freed space that VACUUM
// later reclaims; all writes share one transaction.
void fillSqlite(const std::string& name, int rounds) {
    removeSqlite(name);
    Sqlite db(sqlitePath(name));
    db.exec("BEGIN");
    sqlite3_stmt* stmt = db.prepare("INSERT OR REPLACE INTO box (key, value) VALUES (?, ?)");
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < kEntries; ++i)
            db.put(stmt, i, valueFor(i + round));
    }
    sqlite3_finalize(stmt);
    db.exec("COMMIT");
    // TRUNCATE copies the log into the main file and cuts the log to zero bytes, so later opens
    // read everything from the main file.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// --- open + load --------------------------------------------------------------------------------

void BM_BoxOpenLoad(benchmark::State& state) {
    // The file is written once before timing; each iteration then times a full open, and close, of
    // the same file.
    writeBoxFile("load", false);
    for (auto _ : state) {
        auto box = store().openBox("load");
        benchmark::DoNotOptimize(box->length());
        // Closed inside the loop, so the next iteration opens the box again rather than finding it
        // open.
        box->close();
    }
    // Reported as throughput: iterations times the file's size in bytes.
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(benchFolder() / "load.box"));
}
BENCHMARK(BM_BoxOpenLoad)->Unit(benchmark::kMillisecond);

void BM_SqliteOpenReadAll(benchmark::State& state) {
    fillSqlite("load", 1);
    for (auto _ : state) {
        // Each iteration opens a new connection and reads every row, and the destructor closes it
        // at the end of the iteration, so both are timed.
        Sqlite db(sqlitePath("load"));
        std::vector<std::pair<int, std::string>> rows;
        rows.reserve(kEntries);
        sqlite3_stmt* stmt = db.prepare("SELECT key, value FROM box ORDER BY key");
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
            // The blob pointer stays valid only until the next step, so each value is copied into
            // a string; the size is read after the blob.
            rows.emplace_back(sqlite3_column_int(stmt, 0), std::string(blob, sqlite3_column_bytes(stmt, 1)));
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_SqliteOpenReadAll)->Unit(benchmark::kMillisecond);

// The physical limit: read the file from the page cache, then the CRC of every frame.
template <bool kIsal>
void BM_ReadFileAndCrc(benchmark::State& state) {
    writeBoxFile("raw", false);
    const auto path = benchFolder() / "raw.box";
    const auto size = std::filesystem::file_size(path);
    // The buffer is allocated once, outside timing, at the file's size, so the loop times only the
    // read and the CRCs.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        const std::size_t n = std::fread(bytes.get(), 1, size, file);
        std::fclose(file);
        std::uint32_t sum = 0;
        // Each frame begins with its total length in 4 native-order bytes; the CRC covers all of
        // the frame but its last 4 bytes. Scanning stops when fewer than 8 bytes remain.
        for (std::size_t offset = 0; offset + 8 <= n;) {
            std::uint32_t length;
            std::memcpy(&length, bytes.get() + offset, 4);
#ifdef BENCH_HAVE_ISAL
            if constexpr (kIsal) {
                // Each CRC is folded into sum with XOR, and DoNotOptimize keeps sum, so the work
                // cannot be dropped.
                sum ^= crc32_gzip_refl(0, bytes.get() + offset, length - 4);
            } else
#endif
            {
                sum ^= static_cast<std::uint32_t>(crc32(0, bytes.get() + offset, length - 4));
            }
            // Advances by the frame's own length, so frames of any size are walked in turn.
            offset += length;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * size);
}
#ifdef BENCH_HAVE_ISAL
// The ISA-L variant is registered only when the build defines BENCH_HAVE_ISAL; the zlib one always
// is.
BENCHMARK(BM_ReadFileAndCrc<true>)->Name("BM_ReadFileAndCrc/isal")->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_ReadFileAndCrc<false>)->Name("BM_ReadFileAndCrc/zlib")->Unit(benchmark::kMillisecond);

// --- writes -------------------------------------------------------------------------------------

// A burst of single puts (an import, a sync): one write each, synced once at the end by a group.
void BM_BoxPutSingle(benchmark::State& state) {
    // The values are built before timing starts, so only the puts are measured.
    std::vector<std::string> values;
    for (int i = 0; i < kEntries; ++i)
        values.push_back(valueFor(i));
    for (auto _ : state) {
        // Removing the old files and opening the box are kept out of the measured time.
        state.PauseTiming();
        removeBox("single");
        auto box = store().openBox("single");
        state.ResumeTiming();
        {
            // The 10,000 puts run inside one BoxSyncGroup, which, per the comment above, makes
            // their sync happen once at the group's commit instead of once per put.
            lumaplan::BoxSyncGroup group(store());
            for (int i = 0; i < kEntries; ++i)
                box->put(static_cast<std::uint32_t>(i), values[i]);
            group.commit();
        }
        state.PauseTiming();
        box->close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_BoxPutSingle)->Unit(benchmark::kMillisecond);

void BM_SqlitePutSingle(benchmark::State& state) {
    std::vector<std::string> values;
    for (int i = 0; i < kEntries; ++i)
        values.push_back(valueFor(i));
    for (auto _ : state) {
        state.PauseTiming();
        removeSqlite("single");
        // Held in a unique_ptr so the connection can be closed with timing paused, below.
        auto db = std::make_unique<Sqlite>(sqlitePath("single"));
        sqlite3_stmt* stmt = db->prepare("INSERT OR REPLACE INTO box (key, value) VALUES (?, ?)");
        state.ResumeTiming();
        for (int i = 0; i < kEntries; ++i)
            db->put(stmt, i, values[i]);  // one transaction each
        state.PauseTiming();
        sqlite3_finalize(stmt);
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_SqlitePutSingle)->Unit(benchmark::kMillisecond);

void BM_BoxPutAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        removeBox("many");
        auto box = store().openBox("many");
        // The entries are built with timing paused, then moved into putAll, so the timed part is
        // putAll alone.
        std::vector<std::pair<BoxKey, BoxValue>> entries;
        entries.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i)
            entries.emplace_back(static_cast<std::uint32_t>(i), valueFor(i));
        state.ResumeTiming();
        box->putAll(std::move(entries));
        state.PauseTiming();
        box->close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoxPutAll)->Unit(benchmark::kMillisecond);

void BM_SqlitePutAllInOneTransaction(benchmark::State& state) {
    std::vector<std::string> values;
    for (int i = 0; i < kEntries; ++i)
        values.push_back(valueFor(i));
    for (auto _ : state) {
        state.PauseTiming();
        removeSqlite("many");
        auto db = std::make_unique<Sqlite>(sqlitePath("many"));
        sqlite3_stmt* stmt = db->prepare("INSERT OR REPLACE INTO box (key, value) VALUES (?, ?)");
        state.ResumeTiming();
        // BEGIN and COMMIT are inside the timed region, so the one commit's cost is counted.
        db->exec("BEGIN");
        for (int i = 0; i < kEntries; ++i)
            db->put(stmt, i, values[i]);
        db->exec("COMMIT");
        state.PauseTiming();
        sqlite3_finalize(stmt);
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SqlitePutAllInOneTransaction)->Unit(benchmark::kMillisecond);

// --- acknowledged writes ------------------------------------------------------------------------

// A person's edits: single puts of one record each, every one acknowledged (returned) before the next.
// A put that returns only when its bytes are on the disk pays one sync; SQLite's peer is a one-row
// transaction with synchronous=FULL.
constexpr int kAcknowledgedPuts = 100;

void BM_BoxPutAcknowledged(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        removeBox("acknowledged");
        auto box = store().openBox("acknowledged");
        state.ResumeTiming();
        // Each put runs outside any group, so, per the comment above, each one pays its own sync
        // before the next begins.
        for (int i = 0; i < kAcknowledgedPuts; ++i)
            box->put(static_cast<std::uint32_t>(i), valueFor(i));
        state.PauseTiming();
        box->close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAcknowledgedPuts);
}
BENCHMARK(BM_BoxPutAcknowledged)->Unit(benchmark::kMillisecond);

// The same puts in one group: acknowledged together once the group's one sync returned.
void BM_BoxPutAcknowledgedAsAGroup(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        removeBox("grouped");
        auto box = store().openBox("grouped");
        state.ResumeTiming();
        {
            lumaplan::BoxSyncGroup group(store());
            for (int i = 0; i < kAcknowledgedPuts; ++i)
                box->put(static_cast<std::uint32_t>(i), valueFor(i));
            group.commit();
        }
        state.PauseTiming();
        box->close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAcknowledgedPuts);
}
BENCHMARK(BM_BoxPutAcknowledgedAsAGroup)->Unit(benchmark::kMillisecond);

void BM_SqlitePutDurable(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        removeSqlite("durable");
        // FULL makes every one-row commit sync before it returns, which matches the box's
        // acknowledged puts.
        auto db = std::make_unique<Sqlite>(sqlitePath("durable"), "FULL");
        sqlite3_stmt* stmt = db->prepare("INSERT OR REPLACE INTO box (key, value) VALUES (?, ?)");
        state.ResumeTiming();
        for (int i = 0; i < kAcknowledgedPuts; ++i)
            db->put(stmt, i, valueFor(i));  // one transaction each, synced
        state.PauseTiming();
        sqlite3_finalize(stmt);
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAcknowledgedPuts);
}
BENCHMARK(BM_SqlitePutDurable)->Unit(benchmark::kMillisecond);

// --- compaction ---------------------------------------------------------------------------------

// 20,000 frames, half of them dead; the compacted file is synced (file and folder) as in use.
void BM_BoxCompactHalfDead(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Rewritten every iteration with timing paused, because compaction changes the file:
        // 20,000 frames, with the first frame of every key superseded.
        writeBoxFile("dead", true);
        auto box = store().openBox("dead");
        state.ResumeTiming();
        box->compact();
        state.PauseTiming();
        box->close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoxCompactHalfDead)->Unit(benchmark::kMillisecond);

// The same records with every row written twice and VACUUM (which also syncs).
void BM_SqliteVacuumAfterRewrite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration refills from scratch with every row written twice, and the fill
        // checkpoints before the timed VACUUM.
        fillSqlite("dead", 2);
        auto db = std::make_unique<Sqlite>(sqlitePath("dead"));
        state.ResumeTiming();
        db->exec("VACUUM");
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SqliteVacuumAfterRewrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The store's boxes are closed before their folder is removed.
    store().closeAll();
    std::filesystem::remove_all(benchFolder());
    return 0;
}
