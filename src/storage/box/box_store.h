#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "storage/box/adapter_registry.h"
#include "storage/box/box.h"
#include "storage/box/box_file_system.h"

namespace lumaplan {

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

    // Opens the box (or returns it when it is open already). Creates the folder and an empty file
    // when needed, finishes an interrupted compaction, takes the lock, reads every frame and cuts a
    // damaged tail off the file. Throws BoxError when another process holds the box, when a frame
    // with a good checksum cannot be read (the file is then left untouched) or when a file operation
    // fails.
    std::shared_ptr<Box> openBox(std::string_view name);
    // The open box of that name, or nullptr.
    std::shared_ptr<Box> box(std::string_view name) const;
    bool isBoxOpen(std::string_view name) const { return box(name) != nullptr; }
    // Whether a box file of that name exists in the current folder (or the box is open).
    bool boxExists(std::string_view name) const;
    // Deletes the box's file (closing the box first when it is open).
    void deleteBoxFromDisk(std::string_view name);

    // Forces every open box's bytes to the disk.
    void flush();
    // Closes every open box.
    void closeAll();

    static std::string lowerName(std::string_view name);

private:
    friend class Box;
    void _forget(const Box* box);
    std::string _pathFor(const std::string& lowerName, const char* extension) const;

    std::shared_ptr<BoxFileSystem> m_fileSystem;
    AdapterRegistry m_adapters;
    std::string m_folder;
    std::map<std::string, std::shared_ptr<Box>> m_boxes;
};

}  // namespace lumaplan
