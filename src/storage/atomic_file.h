#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace lumaplan {

// Whole-file writes that are all or nothing, for every file the planner replaces as a whole (the
// preferences file, the session secret, exports).
//
// writeFileAtomically(file, content):
//   1. refuses a target that exists and is not a regular file (a folder, a device, a pipe); a symbolic
//      link is followed, so the file it points to is replaced and the link stays;
//   2. creates "<file>.tmp.<pid>.<n>" in the same folder, owner-only (0600), and never through an
//      existing name;
//   3. writes the content, forces it to the disk, renames the temporary file over the target and forces
//      the folder's entry to the disk.
// When it returns, the new content survives a crash or a power cut. On any failure it throws
// LumaplanError naming the file, the target is as it was and the temporary file is gone. The new file is
// owner-only whatever the old one was.
void writeFileAtomically(const std::filesystem::path& file, std::string_view content);

// Deletes the temporary files that writers of `file` left behind when they died mid-write: the names
// "<file>.tmp.<pid>" and "<file>.tmp.<pid>.<n>" whose process no longer runs. A live process's file
// is kept (it may be writing). Returns what was deleted; never throws.
std::vector<std::filesystem::path> removeStaleTemporaryFiles(const std::filesystem::path& file);

}  // namespace lumaplan
