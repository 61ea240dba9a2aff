/*
 * Keeps the open boxes by lower-cased name, builds their file paths inside the current folder, and
 * collects the recovery reports made while opening them. Boxes reach back through the friend
 * helpers: _report stores a report and tells the listener, _clock supplies the time, and _forget
 * drops a closing box. BoxSyncGroup counts nesting in m_syncGroups, so only the outermost group
 * flushes every open box.
 */
#include "storage/box/box_store.h"

#include "core/clock.h"
#include "core/log.h"
#include "storage/box/box_error.h"
#include "storage/box/box_format.h"

namespace lumaplan {

BoxStore::BoxStore(std::shared_ptr<BoxFileSystem> fileSystem) : m_fileSystem(std::move(fileSystem)) {}

BoxStore::~BoxStore() {
    for (auto& [name, box] : m_boxes) {
        box->_detach();
        box->close();
    }
}

BoxStore& BoxStore::instance() {
    static BoxStore store;
    return store;
}

std::string BoxStore::lowerName(std::string_view name) {
    std::string lower(name);
    // Only ASCII letters are lowered; UTF-8 bytes of other characters are left as they are.
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string BoxStore::_pathFor(const std::string& lowerName, const char* extension) const {
    if (m_folder.empty())
        throw BoxError("The box store has no current folder.");
    if (lowerName.empty() || lowerName == "." || lowerName == ".." ||
        lowerName.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
        throw BoxError("Invalid box name \"" + lowerName + "\".");
    }
    std::string path = m_folder;
#ifdef _WIN32
    // back() has a character here because an empty folder was rejected above.
    if (path.back() != '/' && path.back() != '\\')
        path += '\\';
#else
    if (path.back() != '/')
        path += '/';
#endif
    return path + lowerName + extension;
}

std::shared_ptr<Box> BoxStore::openBox(std::string_view name) {
    std::string lower = lowerName(name);
    if (auto open = box(lower))
        return open;
    // The box is added to m_boxes only after _open returns, so an opening that throws leaves
    // nothing registered.
    std::shared_ptr<Box> box(new Box(this, lower, m_folder));
    box->_open();
    m_boxes.emplace(std::move(lower), box);
    return box;
}

std::shared_ptr<Box> BoxStore::box(std::string_view name) const {
    const auto it = m_boxes.find(lowerName(name));
    return it == m_boxes.end() ? nullptr : it->second;
}

bool BoxStore::boxExists(std::string_view name) const {
    const std::string lower = lowerName(name);
    return m_fileSystem->exists(_pathFor(lower, box::kBoxFileExtension)) ||
           m_fileSystem->exists(_pathFor(lower, box::kCompactionFileExtension));
}

void BoxStore::deleteBoxFromDisk(std::string_view name) {
    if (auto open = box(name)) {
        open->deleteFromDisk();
        return;
    }
    const std::string lower = lowerName(name);
    const std::string boxPath = _pathFor(lower, box::kBoxFileExtension);
    if (!m_fileSystem->exists(boxPath) &&
        !m_fileSystem->exists(_pathFor(lower, box::kCompactionFileExtension))) {
        // A box with neither file is already gone, so nothing is locked or removed.
        return;
    }
    // The lock lives until the function returns, covering both removals.
    const auto lock = m_fileSystem->tryLock(_pathFor(lower, box::kLockFileExtension));
    if (!lock)
        throw BoxError("Box \"" + lower + "\" is already open in another process.");
    m_fileSystem->remove(boxPath);
    // A compaction file left behind would bring the box back at its next opening.
    m_fileSystem->remove(_pathFor(lower, box::kCompactionFileExtension));
    // Makes the removals durable in the folder's entries, not just in the files.
    m_fileSystem->syncDirectory(m_folder);
}

BoxSyncGroup::BoxSyncGroup(BoxStore& store) : m_store(store) {
    ++m_store.m_syncGroups;
}

BoxSyncGroup::~BoxSyncGroup() {
    // Inner groups only decrement the counter; the group that brings it to zero flushes.
    if (--m_store.m_syncGroups > 0)
        return;
    try {
        m_store.flush();
    } catch (const BoxError& error) {
        // A destructor must not throw, so a failed sync is logged instead.
        logLine(std::string("[BoxStore] Sync at the end of a group of writes failed: ") + error.what());
    }
}

void BoxSyncGroup::commit() {
    // Inside a nested group, with a count above 1, commit does nothing and leaves the sync to the
    // outermost group.
    if (m_store.m_syncGroups == 1)
        m_store.flush();
}

void BoxStore::flush() {
    for (auto& [name, box] : m_boxes)
        box->flush();
}

void BoxStore::closeAll() {
    // The map is moved out and cleared first, so the store holds none of these boxes while they
    // close.
    auto boxes = std::move(m_boxes);
    m_boxes.clear();
    for (auto& [name, box] : boxes) {
        box->_detach();
        box->close();
    }
}

void BoxStore::_report(const BoxRecoveryReport& report) {
    m_reports.push_back(report);
    if (m_recoveryListener)
        m_recoveryListener(report);
}

const Clock& BoxStore::_clock() const {
    return m_clock ? *m_clock : defaultClock();
}

void BoxStore::_forget(const Box* box) {
    const auto it = m_boxes.find(box->name());
    // Comparing pointers keeps a newer box opened under the same name from being removed.
    if (it != m_boxes.end() && it->second.get() == box)
        m_boxes.erase(it);
}

}  // namespace lumaplan
