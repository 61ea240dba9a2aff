/*
 * Opens to-do boxes by name and copies an unscoped legacy box into its scoped successor, using a
 * process-wide set of running migrations to keep one migration from starting itself again.
 */
#include "planner/todo_boxes.h"

#include <utility>
#include <vector>

#include "storage/box/box.h"
#include "storage/box/box_store.h"

namespace lumaplan {

std::shared_ptr<Box> TodoBoxes::_openBoxByName(BoxStore& store, const std::string& name) {
    if (auto open = store.box(name))
        return open;
    return store.openBox(name);
}

std::set<std::string>& TodoBoxes::migrationsRunning() {
    static std::set<std::string> running;
    return running;
}

void TodoBoxes::_migrateLegacyBox(BoxStore& store, const std::string& legacyName, Box& scoped) {
    if (scoped.name() == BoxStore::lowerName(legacyName))
        return;
    if (!store.boxExists(legacyName))
        return;
    const std::string key = scoped.name() + "<-" + BoxStore::lowerName(legacyName);
    auto& running = migrationsRunning();
    if (!running.insert(key).second)
        return;
    // Done erases the mark on every exit from this point on, including a throw from the open or
    // the copy.
    struct Done {
        std::set<std::string>& running;
        const std::string& key;
        ~Done() { running.erase(key); }
    } done{running, key};

    const std::shared_ptr<Box> legacy = _openBoxByName(store, legacyName);
    if (scoped.length() != 0 || legacy->length() == 0)
        return;
    std::vector<std::pair<BoxKey, BoxValue>> entries;
    for (const auto& [entryKey, entry] : legacy->entries())
        entries.emplace_back(entryKey, entry.value);
    // The entries are written before the legacy box is cleared, so a failure in between leaves
    // both copies rather than neither.
    scoped.putAll(std::move(entries));
    legacy->clear();
}

}  // namespace lumaplan
