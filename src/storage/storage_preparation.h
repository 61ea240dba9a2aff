#pragma once

#include <filesystem>
#include <optional>

namespace lumaplan {

class Preferences;

// Repairs of local storage that run at start, before the first screen. A crash or an older version
// may have left the preferences file or some of its values damaged, or the box files in the old
// folder. Each step completes without error in every case: what it could do stays done, the rest is
// left alone (and logged).
class StoragePreparation {
public:
    // Before the program's first read of a preference: the file's folder and the files in it are made
    // owner-only, temporary files that writers left when they died are deleted, and a file the store
    // could not read (not blank and not a JSON object) is copied to "<file>.corrupted.<ms since epoch>"
    // (a later millisecond when that name is taken) and replaced by "{}", which the store then holds
    // (Preferences::repairIfUnreadable: a store that leaves damage as it is keeps the file as it is,
    // and either way reports it).
    // The store's own read of the file is the only one, so a start parses the file once. A file that
    // cannot be opened for reading and writing, or a folder where the file belongs, cannot be copied
    // or replaced without losing what it holds: it is left as it is and UnusableFileError names it.
    static void _repairPreferencesFileIfNeeded(Preferences& preferences);
    // The same over a store of its own for the file.
    static void _repairPreferencesFileIfNeeded(const std::filesystem::path& preferencesFile);

    // Creates the box folder (with parents, owner-only), then migrates box files into it; the folder,
    // its files and the box files in Documents are made owner-only. Returns its path.
    static std::filesystem::path _prepareBoxDir(const std::filesystem::path& boxFolder,
                                                const std::optional<std::filesystem::path>& documents);

    // When the box folder holds no box file yet, copies every box file found directly in the
    // Documents folder into it (never over an existing file; sources stay where they are).
    static void _migrateBoxesFromDocumentsIfNeeded(const std::filesystem::path& boxFolder,
                                                   const std::optional<std::filesystem::path>& documents);

    // Removes JSON-valued keys (the memo, to-do and quest keys, their scoped forms and the interface
    // preferences) whose value is not text or whose text does not decode as JSON. One such value can
    // hold every memo, so before removing anything the file is kept whole as
    // "<file>.corrupted.<ms since epoch>", and each removed key is logged with the copy's name; when no
    // copy can be made, nothing is removed.
    static void _scrubCorruptedPrefs(Preferences& preferences);

    // Whether the scrub treats the key as JSON-valued.
    static bool holdsJsonText(const std::string& key);
};

}  // namespace lumaplan
