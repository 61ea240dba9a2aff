#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "planner/planner_environment.h"
#include "storage/box/box_key.h"
#include "storage/box/box_value.h"

namespace lumaplan {

class Box;
class Preferences;

using BoxEntries = std::vector<std::pair<BoxKey, BoxValue>>;

// The open box of one account-scoped collection, in the Documents folder beside the holiday and
// recurring-event boxes. open() hands back the box the scope names now, so a store that keeps a
// ScopedBox follows sign-in and sign-out.
class ScopedBox {
public:
    explicit ScopedBox(PlannerEnvironment environment) : m_env(environment) {}

    // `scopedName` as LocalScope forms it (mixed case); the box store lower-cases it.
    Box& open(const std::string& scopedName);

private:
    PlannerEnvironment m_env;
    std::shared_ptr<Box> m_box;
};

// Older versions kept whole collections in preference entries. `read` turns whatever the entries hold
// into the box's entries; it gives nothing when none of them is there and throws when what is there
// cannot be read (a PreferenceTypeError counts as unreadable).
using PreferenceEntriesReader = std::function<std::optional<BoxEntries>(Preferences&)>;

// Moves the entries `read` finds into `box`, then removes `keys` from the preferences. Only keys the
// box does not hold yet are written, and they are on the disk before the preference keys go, so a move
// cut short anywhere loses nothing and finishes at the next call without overwriting an entry written
// since. An unreadable value is removed only once the preferences file is kept whole beside it
// ("<file>.corrupted.<ms>"); without that copy it stays where it is. `what` names the collection in
// the log. Box and preference write failures reach the caller.
void moveFromPreferences(const PlannerEnvironment& env, Box& box, const std::vector<std::string>& keys,
                         const PreferenceEntriesReader& read, const std::string& what);

// moveFromPreferences() for one text preference: its text, when there is one, moves to `boxKey`.
void moveTextFromPreferences(const PlannerEnvironment& env, Box& box, const std::string& preferenceKey,
                             const std::string& boxKey, const std::string& what);

// Makes the box hold exactly the text keys `kept` accepts: writes `changed` (entries whose stored value
// differs) and deletes every other entry whose key `kept` refuses (integer keys too), in one sync
// group, so both are on the disk when it returns. Writes nothing when nothing differs.
void storeExactly(const PlannerEnvironment& env, Box& box, BoxEntries changed,
                  const std::function<bool(const std::string&)>& kept);

// The text stored under `key` in `box`; nothing when absent. A value that is not text (no version
// writes one) is dropped as dropUnreadableEntries() does and reads as nothing.
std::optional<std::string> storedText(const PlannerEnvironment& env, Box& box, const std::string& key,
                                      const std::string& who);

// Removes the entries under `unreadable` once the box file is kept whole beside it
// ("<file>.corrupted.<ms>"); without that copy they stay stored (and left out by the caller). The log
// names `who`, the count of `items` and the first error.
void dropUnreadableEntries(const PlannerEnvironment& env, Box& box, const std::vector<BoxKey>& unreadable,
                           const std::string& firstError, const std::string& who, const std::string& items);

}  // namespace lumaplan
