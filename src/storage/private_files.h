#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lumaplan {

// The planner's data belongs to the user who owns it, also on a computer others use: its folders are
// owner-only (0700) and its files owner-only (0600). New ones are made so; those an older version made
// readable by others are tightened at start. Symbolic links are never followed or changed.

// Creates `folder` with any missing parents; each folder it creates is owner-only. Throws LumaplanError.
void createPrivateFolders(const std::filesystem::path& folder);

// Makes sure `file` exists and is owner-only: creates it empty (owner-only from the start) when it is
// missing, tightens it when it is not. For files that other code opens by name (a database). Throws
// LumaplanError when the file cannot be created.
void preparePrivateFile(const std::filesystem::path& file);

// Takes read, write and search access away from group and others: from `folder` itself when
// `folderToo`, and from every regular file directly inside it whose name `ours` accepts. What the
// user cannot change (another owner's file) is left alone. Returns what was changed; never throws.
std::vector<std::filesystem::path> tightenToOwnerOnly(
    const std::filesystem::path& folder, bool folderToo,
    const std::function<bool(const std::string& name)>& ours);

// Keeps `file` whole beside it as "<file>.corrupted.<millis>" (a later millisecond when that name is
// taken), owner-only and forced to the disk, before something is dropped from the file. Returns the
// copy's path. Throws LumaplanError (leaving no partial copy) when the copy cannot be made.
std::filesystem::path keepCorruptedCopy(const std::filesystem::path& file, std::int64_t millis);

}  // namespace lumaplan
