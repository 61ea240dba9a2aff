/*
 * Helpers that the per-account stores build on: a holder that reopens the box whenever the scope's
 * box name changes, a one-way move of legacy preference values into a box, an exact rewrite of a
 * box's key set, and a text read that sets aside values of the wrong type. Only ScopedBox keeps
 * state, which is the last box handle. The free functions work on the box passed in, which callers
 * first get from open().
 */
#include "planner/scoped_box.h"

#include "core/clock.h"
#include "core/log.h"
#include "core/lumaplan_error.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/preferences.h"
#include "storage/private_files.h"

namespace lumaplan {

Box& ScopedBox::open(const std::string& scopedName) {
    // This runs on every call, before the store is asked for a box, so both the lookup and any
    // open below use the folder it sets.
    m_env.useDocumentsFolderForBoxes();
    BoxStore& store = m_env.boxes();
    const std::string name = BoxStore::lowerName(scopedName);
    // The cached handle is kept only while it is open and has the same lower-cased name. After
    // scopedName changes, the store's own handle is taken if that box is open, and otherwise the
    // box is opened.
    if (!m_box || !m_box->isOpen() || m_box->name() != name) {
        m_box = store.box(name);
        if (!m_box || !m_box->isOpen())
            m_box = store.openBox(name);
    }
    return *m_box;
}

void moveFromPreferences(const PlannerEnvironment& env, Box& box, const std::vector<std::string>& keys,
                         const PreferenceEntriesReader& read, const std::string& what) {
    Preferences& prefs = env.prefs();
    const auto removeKeys = [&] {
        for (const std::string& key : keys)
            prefs.remove(key);
    };
    std::optional<BoxEntries> entries;
    try {
        entries = read(prefs);
    } catch (const std::exception& error) {
        try {
            const auto backup = keepCorruptedCopy(prefs.file(), env.time().nowMilliseconds());
            logLine("[" + what + "] Unreadable stored value removed (" + std::string(error.what()) +
                    "); the preferences file as it was is kept at " + backup.string());
        } catch (const LumaplanError& copyError) {
            logLine("[" + what + "] Unreadable stored value left in the preferences: " + copyError.what());
            return;
        }
        removeKeys();
        return;
    }
    if (!entries)
        return;
    // This drops every entry whose key the box already holds, so a value written since an
    // interrupted move is not overwritten by the older preference value.
    std::erase_if(*entries, [&](const auto& entry) { return box.containsKey(entry.first); });
    // On the disk before the old value goes (putAll returns only then).
    if (!entries->empty())
        box.putAll(std::move(*entries));
    // The keys go even when every entry was dropped above, since all they held is already in the
    // box.
    removeKeys();
    logLine("[" + what + "] Moved from the preferences into " + box.path());
}

void moveTextFromPreferences(const PlannerEnvironment& env, Box& box, const std::string& preferenceKey,
                             const std::string& boxKey, const std::string& what) {
    moveFromPreferences(
        env, box, {preferenceKey},
        [&](Preferences& prefs) -> std::optional<BoxEntries> {
            std::optional<std::string> text = prefs.getString(preferenceKey);
            if (!text)
                return std::nullopt;
            return BoxEntries{{boxKey, std::move(*text)}};
        },
        what);
}

void storeExactly(const PlannerEnvironment& env, Box& box, BoxEntries changed,
                  const std::function<bool(const std::string&)>& kept) {
    std::vector<BoxKey> removed;
    // Integer keys are removed unconditionally, because kept is only ever asked about text keys.
    for (const auto& [key, entry] : box.entries()) {
        if (key.isInt() || !kept(key.asText()))
            removed.push_back(key);
    }
    BoxSyncGroup group(env.boxes());
    if (!changed.empty())
        box.putAll(std::move(changed));
    if (!removed.empty())
        box.deleteAll(removed);
    // The put and the delete belong to the group opened above, and commit() ends it.
    group.commit();
}

std::optional<std::string> storedText(const PlannerEnvironment& env, Box& box, const std::string& key,
                                      const std::string& who) {
    const BoxValue* value = box.find(key);
    if (!value)
        return std::nullopt;
    // get<std::string>() gives a view into the stored value, so it is copied into an owned string
    // before returning.
    if (const std::string_view* text = value->get<std::string>())
        return std::string(*text);
    dropUnreadableEntries(env, box, {BoxKey(key)}, "the value under " + key + " is not text", who,
                          "value(s)");
    return std::nullopt;
}

void dropUnreadableEntries(const PlannerEnvironment& env, Box& box, const std::vector<BoxKey>& unreadable,
                           const std::string& firstError, const std::string& who, const std::string& items) {
    if (unreadable.empty())
        return;
    const std::string count = std::to_string(unreadable.size());
    // The copy is made first. If it or the delete throws, the error is only logged and the entries
    // remain in the box.
    try {
        const auto backup = keepCorruptedCopy(box.path(), env.time().nowMilliseconds());
        box.deleteAll(unreadable);
        logLine("[" + who + "] " + count + " unreadable " + items + " removed (" + firstError +
                "); the file as it was is kept at " + backup.string());
    } catch (const std::exception& error) {
        logLine("[" + who + "] " + count + " unreadable " + items + " left out and kept: " + error.what());
    }
}

}  // namespace lumaplan
