#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/box/adapter_registry.h"
#include "storage/box/box.h"
#include "storage/box/box_file_system.h"
#include "storage/box/box_recovery.h"

namespace lumaplan {

class Clock;

// The box store: named boxes, one file per box, in the store's current folder.
//
// Names are lower-cased before a box is opened, tested or deleted; box "Daily__Ab9" is the file
// "daily__ab9.box". Boxes are opened in the folder that is current at that moment and stay there.
// The program uses one store (instance()); tests make their own over a folder of their own.
// Not thread-safe: used from the UI thread.
class BoxStore {
public:
    explicit BoxStore(std::shared_ptr<BoxFileSystem> fileSystem = systemBoxFileSystem());
    // Closes every open box.
    ~BoxStore();
    BoxStore(const BoxStore&) = delete;
    BoxStore& operator=(const BoxStore&) = delete;

    // The process-wide store.
    static BoxStore& instance();

    // The folder where boxes are opened, tested and deleted from now on.
    void setCurrentFolder(std::string folder) { m_folder = std::move(folder); }
    const std::string& currentFolder() const { return m_folder; }

    // See AdapterRegistry::registerAdapter.
    void registerAdapter(std::shared_ptr<const TypeAdapter> adapter) {
        m_adapters.registerAdapter(std::move(adapter));
    }
    bool isAdapterRegistered(int typeId) const { return m_adapters.isRegistered(typeId); }
    const AdapterRegistry& adapters() const { return m_adapters; }

    // What an opening does with a file that holds damage (BoxFrameReader: skipped frames, a damaged
    // or torn tail).
    enum class DamagePolicy {
        // Keep the file whole beside it as "<file>.corrupted.<ms>" (ms from the store's clock), then
        // drop the damage: cut a tail, or rewrite the file without its damaged frames. When no copy
        // can be kept, nothing is changed and the box opens to read only, as with LeaveAsIs.
        Repair,
        // Change nothing: the box opens with every frame that can be read, and refuses writes (for
        // commands that only read).
        LeaveAsIs,
    };
    void setDamagePolicy(DamagePolicy policy) { m_damagePolicy = policy; }
    DamagePolicy damagePolicy() const { return m_damagePolicy; }

    // The clock that names the copies of damaged files (borrowed; it must outlive the store's use of
    // it). nullptr, the default, means the process's default clock.
    void setClock(const Clock* clock) { m_clock = clock; }

    // Opens the box (or returns it when it is open already). Creates the folder and an empty file
    // when needed, finishes an interrupted compaction, takes the lock, reads every frame and deals
    // with damage as the damage policy says, making a BoxRecoveryReport. Throws BoxUnreadableError
    // (after its report) when a frame with a good checksum cannot be read (the file is then left
    // untouched), BoxError when another process holds the box or a file operation fails.
    std::shared_ptr<Box> openBox(std::string_view name);

    // The reports of openings that found damage or an unreadable frame, oldest first, since they were
    // last taken. Each is also given to the recovery listener as it is made.
    std::vector<BoxRecoveryReport> takeRecoveryReports() { return std::exchange(m_reports, {}); }
    void setRecoveryListener(std::function<void(const BoxRecoveryReport&)> listener) {
        m_recoveryListener = std::move(listener);
    }
    // The open box of that name, or nullptr.
    std::shared_ptr<Box> box(std::string_view name) const;
    bool isBoxOpen(std::string_view name) const { return box(name) != nullptr; }
    // Whether a box file of that name exists in the current folder (or the box is open).
    bool boxExists(std::string_view name) const;
    // Deletes the box's file (closing the box first when it is open).
    void deleteBoxFromDisk(std::string_view name);

    // Forces every open box's bytes to the disk (what a BoxSyncGroup has not forced yet).
    void flush();
    // Closes every open box.
    void closeAll();

    static std::string lowerName(std::string_view name);

private:
    friend class Box;
    friend class BoxSyncGroup;
    void _forget(const Box* box);
    std::string _pathFor(const std::string& lowerName, const char* extension) const;
    void _report(const BoxRecoveryReport& report);
    const Clock& _clock() const;

    std::shared_ptr<BoxFileSystem> m_fileSystem;
    AdapterRegistry m_adapters;
    std::string m_folder;
    std::map<std::string, std::shared_ptr<Box>> m_boxes;
    DamagePolicy m_damagePolicy = DamagePolicy::Repair;
    const Clock* m_clock = nullptr;
    std::vector<BoxRecoveryReport> m_reports;
    std::function<void(const BoxRecoveryReport&)> m_recoveryListener;
    int m_syncGroups = 0;
};

// A burst of writes forced to the disk once. Every put, delete and clear returns only when its bytes
// are on the disk (one sync per call); while a group lives, they return when the operating system has
// them, and commit() forces every box written meanwhile to the disk with one sync each. Acknowledge
// the writes of a burst (to a person, a caller, a server) only after commit() returned: a power cut
// before it may lose them, a crash of the program does not. The group's end commits what is left
// (logging a failure). Groups nest; the outermost one syncs.
class BoxSyncGroup {
public:
    explicit BoxSyncGroup(BoxStore& store);
    ~BoxSyncGroup();
    BoxSyncGroup(const BoxSyncGroup&) = delete;
    BoxSyncGroup& operator=(const BoxSyncGroup&) = delete;

    // Throws BoxError when a sync fails; the writes are then not known to be on the disk.
    void commit();

private:
    BoxStore& m_store;
};

}  // namespace lumaplan
