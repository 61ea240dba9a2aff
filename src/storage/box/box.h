#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "storage/box/box_frame.h"
#include "storage/box/box_key.h"
#include "storage/box/box_value.h"

namespace lumaplan {

class AdapterRegistry;
class BoxFile;
class BoxFileBytes;
class BoxFileLock;
class BoxFileSystem;
class BoxStore;

// One open box: every live key with its latest value in memory, backed by an append-only file.
//
// Writes append frames at the end of the file in one write each call, then force them to the disk:
// when put(), putAll(), add(), deleteKey(), deleteAll() or clear() returns, the bytes survive a crash
// of the program and a power cut alike. Inside a BoxSyncGroup the sync waits for the group's commit
// (one per box for a burst of writes). A call that fails (a value that cannot be encoded, a failed
// write or sync) leaves the box and its file as they were. Not thread-safe: a box belongs to the
// thread that opened it (the UI thread).
//
// A box whose file holds damage that was left as it is (BoxStore::DamagePolicy) is open to read only:
// every write throws BoxError and the file stays as it was.
//
// Boxes come from BoxStore::openBox; after close() or deleteFromDisk() every operation throws
// BoxError.
//
// Opening takes the file's bytes at once (mapped on POSIX, see BoxFile::readAll); the texts and byte
// lists of the values read point into them (see BoxSharedBytes), so a value costs no allocation of its
// own. The bytes live as long as any value refers to them, also after compaction, clear(), close() or
// a change of the file by another process.
class Box {
public:
    struct Entry {
        BoxValue value;
        std::uint64_t offset = 0;
        std::uint32_t length = 0;
    };
    // Sorted by key, one entry per key.
    using Entries = std::vector<std::pair<BoxKey, Entry>>;

    ~Box();
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    // The lower-cased name and the box file's path.
    const std::string& name() const { return m_name; }
    const std::string& path() const { return m_path; }
    bool isOpen() const { return m_file != nullptr; }
    // Open with damage left in its file: reads work, writes throw.
    bool isReadOnly() const { return m_readOnly; }

    std::size_t length() const;
    bool containsKey(const BoxKey& key) const;
    // The value under `key`, or `defaultValue` when there is none.
    BoxValue get(const BoxKey& key, BoxValue defaultValue = {}) const;
    // The value under `key` (owned by the box, valid until the next write), or nullptr.
    const BoxValue* find(const BoxKey& key) const;
    // In key order.
    std::vector<BoxKey> keys() const;
    std::vector<BoxValue> values() const;
    // Every live entry in key order, with its frame's place in the file.
    const Entries& entries() const;
    // Frames made obsolete since the last compaction.
    std::size_t deletedEntries() const { return m_deleted; }

    // One value frame per key, all in one write (also when a value is unchanged).
    void put(const BoxKey& key, BoxValue value);
    void putAll(std::vector<std::pair<BoxKey, BoxValue>> entries);
    // Puts under the highest integer key seen plus one (0 in a new box) and returns that key.
    std::uint32_t add(BoxValue value);
    // One deletion frame per key that exists; nothing is written when none exists.
    void deleteKey(const BoxKey& key);
    void deleteAll(const std::vector<BoxKey>& keys);
    // Empties the box and its file (an empty file renamed over it).
    void clear();

    // Rewrites the file with the live frames only (through a compaction file renamed over it).
    // Runs on its own when the compaction rule asks for it after a write.
    void compact();
    // Forces bytes written inside a BoxSyncGroup to the disk.
    void flush();
    // Syncs and closes the files, releases the lock and leaves the box store.
    void close();
    // Closes, then deletes the box file.
    void deleteFromDisk();

private:
    friend class BoxStore;

    // One frame to apply to the entries: a value, or a deletion (no entry).
    struct Update {
        BoxKey key;
        std::optional<Entry> entry;
    };

    Box(BoxStore* store, std::string name, std::string folder);
    void _open();
    void _checkOpen() const;
    void _checkWritable() const;
    void _recover(std::shared_ptr<const BoxFileBytes> content, std::vector<BoxDamage> damage);
    std::string _keepCopy(std::span<const std::uint8_t> bytes);
    std::string _keepUnreadableCopy(std::span<const std::uint8_t> bytes);
    void _append(std::vector<std::pair<BoxKey, BoxValue*>> frames);
    Entries::iterator _lowerBound(const BoxKey& key);
    Entries::const_iterator _lowerBound(const BoxKey& key) const;
    void _apply(Update update);
    void _applyAll(std::vector<Update> updates);
    void _maybeCompact();
    void _closeFiles();
    void _detach() { m_store = nullptr; }

    BoxStore* m_store;
    std::shared_ptr<BoxFileSystem> m_fileSystem;
    const AdapterRegistry* m_registry;
    std::string m_name;
    std::string m_folder;
    std::string m_path;
    std::string m_compactionPath;
    std::string m_lockPath;
    std::unique_ptr<BoxFile> m_file;
    std::unique_ptr<BoxFileLock> m_lock;
    Entries m_entries;
    std::uint64_t m_writePosition = 0;
    std::size_t m_deleted = 0;
    std::int64_t m_highestIntKey = -1;
    bool m_compacting = false;
    bool m_dirty = false;
    bool m_readOnly = false;
};

}  // namespace lumaplan
