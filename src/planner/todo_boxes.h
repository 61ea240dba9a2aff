#pragma once

#include <memory>
#include <set>
#include <string>

namespace lumaplan {

class Box;
class BoxStore;

// The opening and legacy migration of the to-do boxes, shared by every to-do store instance.
//
// The stores are synchronous, so an open or a migration can never be pending while another call
// starts; the bookkeeping that remains is the set of migrations running now, which stops a migration
// from re-entering itself (a second request for the same legacy box while one runs does nothing).
class TodoBoxes {
public:
    // The open box of that name, or the box freshly opened in the store's current folder. Open
    // failures (BoxError) reach the caller.
    static std::shared_ptr<Box> _openBoxByName(BoxStore& store, const std::string& name);

    // Moves an older unscoped box into its scoped successor: when the legacy box exists in the
    // current folder, the scoped box is empty and the legacy box is not, every legacy entry is copied
    // over and the legacy box is cleared (it stays open and on disk). Nothing happens when the names
    // are the same. Failures reach the caller; the running mark is cleared first.
    static void _migrateLegacyBox(BoxStore& store, const std::string& legacyName, Box& scoped);

private:
    static std::set<std::string>& migrationsRunning();
};

}  // namespace lumaplan
