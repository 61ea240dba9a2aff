#include "storage/box/box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

#include "core/clock.h"
#include "core/log.h"
#include "storage/box/box_checksum.h"
#include "storage/box/box_error.h"
#include "storage/box/box_file_system.h"
#include "storage/box/box_format.h"
#include "storage/box/box_frame.h"
#include "storage/box/box_recovery.h"
#include "storage/box/box_store.h"

namespace lumaplan {

namespace {

// Frames of one write that are placed one by one; more are merged into the entries in one pass.
constexpr std::size_t kFramesAppliedInPlace = 4;

std::uint32_t loadUint32(const std::uint8_t* p) {
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

// Room for the entries of a file whose first frame has `firstLength` bytes: as many as frames of that
// length fill the file (files are mostly written by one kind of record), but never more than one per
// 32 bytes. The frames are not walked for their count: that pass would cost more than growing.
std::size_t entriesToReserve(std::uint64_t fileSize, std::uint32_t firstLength) {
    return static_cast<std::size_t>(fileSize / std::max<std::uint32_t>(firstLength, 32) + 1);
}

}  // namespace

Box::Box(BoxStore* store, std::string name, std::string folder)
    : m_store(store),
      m_fileSystem(store->m_fileSystem),
      m_registry(&store->m_adapters),
      m_name(std::move(name)),
      m_folder(std::move(folder)),
      m_path(store->_pathFor(m_name, box::kBoxFileExtension)),
      m_compactionPath(store->_pathFor(m_name, box::kCompactionFileExtension)),
      m_lockPath(store->_pathFor(m_name, box::kLockFileExtension)) {}

Box::~Box() {
    if (isOpen())
        _closeFiles();
}

void Box::_open() {
    try {
        m_fileSystem->createDirectories(m_folder);
        // The lock comes first: the compaction files below may belong to another process's box.
        m_lock = m_fileSystem->tryLock(m_lockPath);
        if (!m_lock)
            throw BoxError("Box \"" + m_name + "\" is already open in another process.");

        // An interrupted compaction: while the box file exists it is whole and the compaction file
        // is a partial copy; without the box file the copy was finished and only the rename is left.
        const bool hasBox = m_fileSystem->exists(m_path);
        const bool hasCompaction = m_fileSystem->exists(m_compactionPath);
        if (hasBox && hasCompaction) {
            m_fileSystem->remove(m_compactionPath);
        } else if (!hasBox && hasCompaction) {
            logLine("Restoring compacted file.");
            m_fileSystem->rename(m_compactionPath, m_path);
            m_fileSystem->syncDirectory(m_folder);
        }
        m_file = m_fileSystem->open(m_path, true);
        // A new box file: its name must survive a power cut as well as what is written into it.
        if (!hasBox && !hasCompaction)
            m_fileSystem->syncDirectory(m_folder);

        // The file's bytes, taken once: the values read point into them (see BoxSharedBytes).
        const std::shared_ptr<const BoxFileBytes> content = m_file->readAll();

        BoxFrameReader reader(content->bytes(), m_registry, content);
        std::vector<BoxDamage> damage;
        // Files are mostly written in key order: a value frame whose key is above every key before it
        // is appended to the entries as it is read. The others (keys that come again or out of order,
        // deletions) are applied at the end, in one sorted pass. A deletion of a key above every key
        // before it deletes nothing: no frame before it held that key.
        std::vector<Update> late;
        for (;;) {
            const auto status = reader.readNext();
            if (status == BoxFrameReader::Status::Frame) {
                BoxFrame& frame = reader.frame();
                if (frame.key.isInt()) {
                    m_highestIntKey = std::max<std::int64_t>(m_highestIntKey, frame.key.asInt());
                }
                if (m_entries.capacity() == 0)
                    m_entries.reserve(entriesToReserve(content->bytes().size(), frame.length));
                const bool above = m_entries.empty() || m_entries.back().first < frame.key;
                if (frame.value && above) {
                    m_entries.emplace_back(
                        std::piecewise_construct, std::forward_as_tuple(std::move(frame.key)),
                        std::forward_as_tuple(std::move(*frame.value), frame.offset, frame.length));
                } else if (frame.value) {
                    late.push_back(Update{std::move(frame.key),
                                          Entry{std::move(*frame.value), frame.offset, frame.length}});
                } else if (!above) {
                    late.push_back(Update{std::move(frame.key), std::nullopt});
                }
                continue;
            }
            // A damaged frame with known bounds: lost on its own, the frames after it still count.
            if (status == BoxFrameReader::Status::Skipped) {
                damage.push_back(reader.damage());
                continue;
            }
            // Written as it is, but not readable by this version: never dropped, never changed.
            if (status == BoxFrameReader::Status::Invalid) {
                BoxRecoveryReport report{m_path, BoxRecoveryReport::Action::NotOpened, {reader.damage()}, {}};
                if (m_store->damagePolicy() == BoxStore::DamagePolicy::Repair) {
                    try {
                        report.backup = _keepUnreadableCopy(content->bytes());
                    } catch (const BoxError& error) {
                        logLine("[BoxStore] No copy kept of " + m_path + ": " + error.what());
                    }
                }
                logLine("[BoxStore] " + describe(report));
                m_store->_report(report);
                throw BoxUnreadableError(reader.message(), std::move(report));
            }
            if (status == BoxFrameReader::Status::Damaged)
                damage.push_back(reader.damage());
            break;
        }
        m_writePosition = reader.offset();
        if (!late.empty())
            _applyAll(std::move(late));
        // Many frames were dead: give back the room reserved for them.
        if (m_entries.size() < m_entries.capacity() / 2)
            m_entries.shrink_to_fit();
        if (!damage.empty())
            _recover(content, std::move(damage));
    } catch (...) {
        m_file.reset();
        m_lock.reset();
        m_entries.clear();
        throw;
    }
}

// Damage found while opening. The file is kept whole beside the box before anything is dropped from
// it; when that fails, or the store leaves damage as it is, nothing changes and the box reads only.
void Box::_recover(std::shared_ptr<const BoxFileBytes> content, std::vector<BoxDamage> damage) {
    BoxRecoveryReport report{m_path, BoxRecoveryReport::Action::LeftAsIs, std::move(damage), {}};
    if (m_store->damagePolicy() == BoxStore::DamagePolicy::Repair) {
        try {
            report.backup = _keepCopy(content->bytes());
        } catch (const BoxError& error) {
            logLine("[BoxStore] No copy kept of " + m_path + ", so it is left as it is: " + error.what());
        }
    }
    const std::uint64_t size = content->bytes().size();
    content.reset();
    const BoxDamage& last = report.damage.back();
    const bool skippedFrames = report.damage.size() > 1 || last.kind == BoxDamage::Kind::DamagedFrame ||
                               last.kind == BoxDamage::Kind::DamagedSpan;
    if (!report.backup.empty()) {
        logLine("Recovering corrupted box.");
        try {
            if (skippedFrames) {
                // Rewritten from the frames that were read: the damaged ones and any tail are gone.
                compact();
            } else {
                m_file->truncate(last.offset);
                m_file->sync();
                logLine("[BoxStore] " + m_name + ": cut " + std::to_string(size - last.offset) +
                        " bytes from offset " + std::to_string(last.offset) + " (" + last.reason + ")");
            }
            report.action = BoxRecoveryReport::Action::Repaired;
        } catch (const BoxError& error) {
            logLine("[BoxStore] Repair of " + m_path + " failed, so it is left as it is: " + error.what());
        }
    }
    m_readOnly = report.action != BoxRecoveryReport::Action::Repaired;
    logLine("[BoxStore] " + describe(report));
    m_store->_report(report);
}

std::string Box::_keepCopy(std::span<const std::uint8_t> bytes) {
    std::int64_t millis = m_store->_clock().nowMilliseconds();
    std::string path;
    do {
        path = m_path + ".corrupted." + std::to_string(millis++);
    } while (m_fileSystem->exists(path));
    try {
        std::unique_ptr<BoxFile> copy = m_fileSystem->open(path, true, true);
        copy->writeAt(0, bytes);
        copy->sync();
        m_fileSystem->syncDirectory(m_folder);
    } catch (const BoxError&) {
        try {
            m_fileSystem->remove(path);
        } catch (const BoxError&) {
        }
        throw;
    }
    return path;
}

// Named by the file's checksum, so that every attempt to open the same file finds the same copy.
std::string Box::_keepUnreadableCopy(std::span<const std::uint8_t> bytes) {
    char checksum[9];
    std::snprintf(checksum, sizeof checksum, "%08x", boxChecksum(bytes.data(), bytes.size()));
    const std::string path = m_path + ".unreadable." + checksum;
    if (m_fileSystem->exists(path) && m_fileSystem->open(path, false)->size() == bytes.size())
        return path;
    try {
        std::unique_ptr<BoxFile> copy = m_fileSystem->open(path, true, true);
        copy->writeAt(0, bytes);
        copy->sync();
        m_fileSystem->syncDirectory(m_folder);
    } catch (const BoxError&) {
        try {
            m_fileSystem->remove(path);
        } catch (const BoxError&) {
        }
        throw;
    }
    return path;
}

void Box::_checkOpen() const {
    if (!isOpen())
        throw BoxError("Box has already been closed.");
}

void Box::_checkWritable() const {
    _checkOpen();
    if (m_readOnly) {
        throw BoxError("Box \"" + m_name + "\" is open to read only: its file " + m_path +
                       " is damaged and was left as it is.");
    }
}

std::size_t Box::length() const {
    _checkOpen();
    return m_entries.size();
}

bool Box::containsKey(const BoxKey& key) const {
    return find(key) != nullptr;
}

BoxValue Box::get(const BoxKey& key, BoxValue defaultValue) const {
    const BoxValue* value = find(key);
    return value ? *value : std::move(defaultValue);
}

const BoxValue* Box::find(const BoxKey& key) const {
    _checkOpen();
    const auto it = _lowerBound(key);
    return it != m_entries.end() && it->first == key ? &it->second.value : nullptr;
}

Box::Entries::iterator Box::_lowerBound(const BoxKey& key) {
    return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                            [](const auto& entry, const BoxKey& k) { return entry.first < k; });
}

Box::Entries::const_iterator Box::_lowerBound(const BoxKey& key) const {
    return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                            [](const auto& entry, const BoxKey& k) { return entry.first < k; });
}

std::vector<BoxKey> Box::keys() const {
    _checkOpen();
    std::vector<BoxKey> result;
    result.reserve(m_entries.size());
    for (const auto& [key, entry] : m_entries)
        result.push_back(key);
    return result;
}

std::vector<BoxValue> Box::values() const {
    _checkOpen();
    std::vector<BoxValue> result;
    result.reserve(m_entries.size());
    for (const auto& [key, entry] : m_entries)
        result.push_back(entry.value);
    return result;
}

const Box::Entries& Box::entries() const {
    _checkOpen();
    return m_entries;
}

void Box::put(const BoxKey& key, BoxValue value) {
    std::vector<std::pair<BoxKey, BoxValue*>> frames{{key, &value}};
    _append(std::move(frames));
}

void Box::putAll(std::vector<std::pair<BoxKey, BoxValue>> entries) {
    std::vector<std::pair<BoxKey, BoxValue*>> frames;
    frames.reserve(entries.size());
    for (auto& [key, value] : entries)
        frames.emplace_back(key, &value);
    _append(std::move(frames));
}

std::uint32_t Box::add(BoxValue value) {
    _checkWritable();
    if (m_highestIntKey >= static_cast<std::int64_t>(UINT32_MAX)) {
        throw BoxError("Integer keys need to be in the range 0 - 0xFFFFFFFF.");
    }
    const auto key = static_cast<std::uint32_t>(m_highestIntKey + 1);
    put(key, std::move(value));
    return key;
}

void Box::deleteKey(const BoxKey& key) {
    deleteAll({key});
}

void Box::deleteAll(const std::vector<BoxKey>& keys) {
    _checkWritable();
    std::vector<std::pair<BoxKey, BoxValue*>> frames;
    for (const auto& key : keys) {
        if (find(key) == nullptr)
            continue;
        const bool repeated =
            std::any_of(frames.begin(), frames.end(), [&](const auto& frame) { return frame.first == key; });
        if (!repeated)
            frames.emplace_back(key, nullptr);
    }
    _append(std::move(frames));
}

void Box::_append(std::vector<std::pair<BoxKey, BoxValue*>> frames) {
    _checkWritable();
    if (frames.empty())
        return;

    // Encode first: a value that cannot be written leaves everything as it was.
    std::vector<std::uint8_t> buffer;
    buffer.reserve(box::kWriteBufferInitialSize);
    std::vector<std::uint32_t> lengths;
    lengths.reserve(frames.size());
    for (const auto& [key, value] : frames)
        lengths.push_back(encodeBoxFrame(buffer, key, value, m_registry));

    // Acknowledged only once on the disk; inside a group of writes, at the group's commit.
    const bool deferSync = m_store != nullptr && m_store->m_syncGroups > 0;
    try {
        m_file->writeAt(m_writePosition, buffer);
        if (!deferSync)
            m_file->sync();
    } catch (...) {
        // Part of the bytes, or all of them unsynced, may have reached the file: cut them off.
        try {
            m_file->truncate(m_writePosition);
        } catch (const BoxError&) {
            // The next opening drops a partial frame as a damaged tail.
        }
        throw;
    }

    // On the disk: now the entries take the frames.
    std::vector<Update> updates;
    updates.reserve(frames.size());
    std::uint64_t offset = m_writePosition;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        auto& [key, value] = frames[i];
        if (key.isInt())
            m_highestIntKey = std::max<std::int64_t>(m_highestIntKey, key.asInt());
        std::optional<Entry> entry;
        if (value != nullptr)
            entry = Entry{std::move(*value), offset, lengths[i]};
        updates.push_back(Update{std::move(key), std::move(entry)});
        offset += lengths[i];
    }
    // A few frames go in place; more go in one sorted pass over the entries.
    if (updates.size() <= kFramesAppliedInPlace) {
        for (auto& update : updates)
            _apply(std::move(update));
    } else {
        _applyAll(std::move(updates));
    }
    m_writePosition += buffer.size();
    m_dirty = deferSync;
    _maybeCompact();
}

void Box::_apply(Update update) {
    const auto it = _lowerBound(update.key);
    const bool exists = it != m_entries.end() && it->first == update.key;
    if (exists)
        ++m_deleted;
    if (update.entry) {
        if (exists) {
            it->second = std::move(*update.entry);
        } else {
            m_entries.emplace(it, std::move(update.key), std::move(*update.entry));
        }
    } else if (exists) {
        m_entries.erase(it);
    }
}

// Applies the frames as if one after another: every frame that replaces or deletes an entry counts as
// deleted, as in _apply. A key's last frame decides: values of keys that exist replace theirs in place,
// so only deletions and new keys move entries, and none is copied into a new vector.
void Box::_applyAll(std::vector<Update> updates) {
    std::stable_sort(updates.begin(), updates.end(),
                     [](const Update& a, const Update& b) { return a.key < b.key; });
    std::vector<std::size_t> deleted;  // indexes into m_entries, ascending
    Entries inserted;                  // in key order
    auto existing = m_entries.begin();
    std::size_t i = 0;
    while (i < updates.size()) {
        BoxKey& key = updates[i].key;
        existing = std::lower_bound(existing, m_entries.end(), key,
                                    [](const auto& entry, const BoxKey& k) { return entry.first < k; });
        const bool exists = existing != m_entries.end() && existing->first == key;
        bool live = exists;
        std::size_t last = i;
        for (; last < updates.size() && updates[last].key == key; ++last) {
            if (live)
                ++m_deleted;
            live = updates[last].entry.has_value();
        }
        std::optional<Entry>& outcome = updates[last - 1].entry;
        if (exists && outcome) {
            existing->second = std::move(*outcome);
        } else if (exists) {
            deleted.push_back(static_cast<std::size_t>(existing - m_entries.begin()));
        } else if (outcome) {
            inserted.emplace_back(std::move(key), std::move(*outcome));
        }
        i = last;
    }
    if (!deleted.empty()) {
        std::size_t out = deleted.front();
        std::size_t next = 0;
        for (std::size_t in = deleted.front(); in < m_entries.size(); ++in) {
            if (next < deleted.size() && deleted[next] == in) {
                ++next;
                continue;
            }
            m_entries[out++] = std::move(m_entries[in]);
        }
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(out), m_entries.end());
    }
    if (!inserted.empty()) {
        const auto middle = static_cast<std::ptrdiff_t>(m_entries.size());
        const bool allAbove = m_entries.empty() || m_entries.back().first < inserted.front().first;
        m_entries.insert(m_entries.end(), std::make_move_iterator(inserted.begin()),
                         std::make_move_iterator(inserted.end()));
        if (!allAbove) {
            std::inplace_merge(m_entries.begin(), m_entries.begin() + middle, m_entries.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; });
        }
    }
}

void Box::_maybeCompact() {
    if (m_deleted <= box::kCompactionMinDeleted)
        return;
    const std::size_t live = m_entries.size();
    if (live != 0 && static_cast<double>(m_deleted) / static_cast<double>(live) <= box::kCompactionRatio)
        return;
    try {
        compact();
    } catch (const LumaplanError& error) {
        // The write itself succeeded; the box stays as it is and compacts at a later write.
        logLine("[BoxStore] Compaction of " + m_name + " failed: " + error.what());
    }
}

void Box::compact() {
    _checkWritable();
    if (m_compacting)
        return;
    m_compacting = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_compacting};

    std::vector<std::pair<const BoxKey*, Entry*>> live;
    live.reserve(m_entries.size());
    for (auto& [key, entry] : m_entries)
        live.emplace_back(&key, &entry);
    std::sort(live.begin(), live.end(),
              [](const auto& a, const auto& b) { return a.second->offset < b.second->offset; });

    std::vector<std::pair<std::uint64_t, std::uint32_t>> placed;
    placed.reserve(live.size());
    std::uint64_t written = 0;
    {
        std::unique_ptr<BoxFile> target = m_fileSystem->open(m_compactionPath, true, true);
        try {
            std::vector<std::uint8_t> in(box::kCompactionBufferSize);
            std::uint64_t inStart = 0;
            std::size_t inLength = 0;
            std::vector<std::uint8_t> out;
            out.reserve(box::kCompactionBufferSize);
            std::vector<std::uint8_t> large;
            for (const auto& [key, entry] : live) {
                const std::uint8_t* frame = nullptr;
                if (entry->offset >= inStart && entry->offset + entry->length <= inStart + inLength) {
                    frame = in.data() + (entry->offset - inStart);
                } else if (entry->length <= in.size()) {
                    inStart = entry->offset;
                    inLength = m_file->readAt(inStart, in.data(), in.size());
                    if (inLength < entry->length)
                        throw BoxError("Could not compact box: Unexpected EOF.");
                    frame = in.data();
                } else {
                    large.resize(entry->length);
                    if (m_file->readAt(entry->offset, large.data(), large.size()) < entry->length) {
                        throw BoxError("Could not compact box: Unexpected EOF.");
                    }
                    frame = large.data();
                }
                std::uint32_t length = entry->length;
                // A frame changed on disk since it was read: write it again from the value we hold
                // rather than copy damage that would cut off every frame after it.
                if (loadUint32(frame) != length || loadUint32(frame + length - box::kChecksumSize) !=
                                                       boxChecksum(frame, length - box::kChecksumSize)) {
                    large.clear();
                    length = encodeBoxFrame(large, *key, &entry->value, m_registry);
                    frame = large.data();
                }
                if (out.size() + length > out.capacity() && !out.empty()) {
                    target->writeAt(written, out);
                    written += out.size();
                    out.clear();
                }
                placed.emplace_back(written + out.size(), length);
                if (length > out.capacity()) {
                    target->writeAt(written, std::span(frame, length));
                    written += length;
                } else {
                    out.insert(out.end(), frame, frame + length);
                }
            }
            if (!out.empty()) {
                target->writeAt(written, out);
                written += out.size();
            }
            target->sync();
        } catch (...) {
            target.reset();
            try {
                m_fileSystem->remove(m_compactionPath);
            } catch (const BoxError&) {
                // Deleted at the next opening.
            }
            throw;
        }
    }

    m_file.reset();
    try {
        m_fileSystem->rename(m_compactionPath, m_path);
    } catch (...) {
        m_file = m_fileSystem->open(m_path, false);
        try {
            m_fileSystem->remove(m_compactionPath);
        } catch (const BoxError&) {
        }
        throw;
    }
    m_file = m_fileSystem->open(m_path, false);
    std::size_t i = 0;
    for (const auto& [key, entry] : live) {
        entry->offset = placed[i].first;
        entry->length = placed[i].second;
        ++i;
    }
    m_writePosition = written;
    m_deleted = 0;
    m_dirty = false;
    // The rename must survive a power cut too.
    m_fileSystem->syncDirectory(m_folder);
}

void Box::clear() {
    _checkWritable();
    // An empty file is renamed over the old one, as a compaction with nothing live: cutting the old
    // file in place would pull its bytes from under the values that still point into them.
    Entries kept = std::exchange(m_entries, Entries());
    try {
        compact();
    } catch (...) {
        m_entries = std::move(kept);
        throw;
    }
    m_highestIntKey = -1;
}

void Box::flush() {
    _checkOpen();
    if (!m_dirty)
        return;
    m_file->sync();
    m_dirty = false;
}

void Box::_closeFiles() {
    if (m_file && m_dirty) {
        try {
            m_file->sync();
        } catch (const BoxError& error) {
            logLine(std::string("[BoxStore] Closing ") + m_name + ": " + error.what());
        }
    }
    m_file.reset();
    m_lock.reset();
    m_entries = Entries();
    m_dirty = false;
}

void Box::close() {
    if (!isOpen())
        return;
    _closeFiles();
    if (m_store)
        m_store->_forget(this);
}

void Box::deleteFromDisk() {
    close();
    m_fileSystem->remove(m_path);
    m_fileSystem->remove(m_compactionPath);
    m_fileSystem->syncDirectory(m_folder);
}

}  // namespace lumaplan
