#include "storage/box/box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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

std::uint32_t loadUint32(const std::uint8_t* p) {
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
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

        std::unique_ptr<BoxFileBytes> content = m_file->readAll();

        BoxFrameReader reader(content->bytes(), m_registry);
        std::vector<BoxDamage> damage;
        for (;;) {
            const auto status = reader.readNext();
            if (status == BoxFrameReader::Status::Frame) {
                BoxFrame& frame = reader.frame();
                if (frame.key.isInt()) {
                    m_highestIntKey = std::max<std::int64_t>(m_highestIntKey, frame.key.asInt());
                }
                if (frame.value) {
                    Entry entry{std::move(*frame.value), frame.offset, frame.length};
                    // Files are mostly written in key order: append at the end without a search.
                    if (m_entries.empty() || m_entries.rbegin()->first < frame.key) {
                        m_entries.emplace_hint(m_entries.end(), std::move(frame.key), std::move(entry));
                    } else {
                        auto [it, inserted] = m_entries.try_emplace(std::move(frame.key), std::move(entry));
                        if (!inserted) {
                            it->second = std::move(entry);
                            ++m_deleted;
                        }
                    }
                } else if (m_entries.erase(frame.key) > 0) {
                    ++m_deleted;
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
        if (!damage.empty())
            _recover(std::move(content), std::move(damage));
    } catch (...) {
        m_file.reset();
        m_lock.reset();
        m_entries.clear();
        throw;
    }
}

// Damage found while opening. The file is kept whole beside the box before anything is dropped from
// it; when that fails, or the store leaves damage as it is, nothing changes and the box reads only.
void Box::_recover(std::unique_ptr<BoxFileBytes> content, std::vector<BoxDamage> damage) {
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
    const bool skippedFrames = report.damage.size() > 1 || last.kind == BoxDamage::Kind::DamagedFrame;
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
    _checkOpen();
    return m_entries.contains(key);
}

BoxValue Box::get(const BoxKey& key, BoxValue defaultValue) const {
    const BoxValue* value = find(key);
    return value ? *value : std::move(defaultValue);
}

const BoxValue* Box::find(const BoxKey& key) const {
    _checkOpen();
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second.value;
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
        if (!m_entries.contains(key))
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

    // Apply in memory, remembering what each frame replaced.
    const std::int64_t highestBefore = m_highestIntKey;
    const std::size_t deletedBefore = m_deleted;
    std::vector<Change> changes;
    changes.reserve(frames.size());
    std::uint64_t offset = m_writePosition;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        auto& [key, value] = frames[i];
        if (key.isInt())
            m_highestIntKey = std::max<std::int64_t>(m_highestIntKey, key.asInt());
        auto it = m_entries.find(key);
        Change change{key, std::nullopt};
        if (it != m_entries.end()) {
            change.previous = std::move(it->second);
            ++m_deleted;
        }
        changes.push_back(std::move(change));
        if (value != nullptr) {
            Entry entry{std::move(*value), offset, lengths[i]};
            if (it != m_entries.end()) {
                it->second = std::move(entry);
            } else {
                m_entries.emplace(key, std::move(entry));
            }
        } else if (it != m_entries.end()) {
            m_entries.erase(it);
        }
        offset += lengths[i];
    }

    // Acknowledged only once on the disk; inside a group of writes, at the group's commit.
    const bool deferSync = m_store != nullptr && m_store->m_syncGroups > 0;
    try {
        m_file->writeAt(m_writePosition, buffer);
        if (!deferSync)
            m_file->sync();
    } catch (...) {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
            if (it->previous) {
                m_entries.insert_or_assign(it->key, std::move(*it->previous));
            } else {
                m_entries.erase(it->key);
            }
        }
        m_highestIntKey = highestBefore;
        m_deleted = deletedBefore;
        // Part of the bytes, or all of them unsynced, may have reached the file: cut them off.
        try {
            m_file->truncate(m_writePosition);
        } catch (const BoxError&) {
            // The next opening drops a partial frame as a damaged tail.
        }
        throw;
    }
    m_writePosition += buffer.size();
    m_dirty = deferSync;
    _maybeCompact();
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
    m_file->truncate(0);
    m_entries.clear();
    m_writePosition = 0;
    m_deleted = 0;
    m_highestIntKey = -1;
    m_dirty = true;
    if (m_store == nullptr || m_store->m_syncGroups == 0)
        flush();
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
    m_entries.clear();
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
