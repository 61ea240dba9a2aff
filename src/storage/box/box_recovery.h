#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/box/box_error.h"
#include "storage/box/box_frame.h"

namespace lumaplan {

// What opening a box found wrong with its file and what the box store did about it. One report per
// opening that found anything; the box store keeps them until they are taken (BoxStore), so that the
// program can tell the user once.
struct BoxRecoveryReport {
    enum class Action {
        // The damage was dropped from the file (a damaged tail cut off, or the file rewritten without
        // its damaged frames) after the file as it was had been kept whole as `backup`.
        Repaired,
        // The damage was seen and the file left exactly as it is: the box was opened to read only (by
        // a command that only reads, or because no copy could be kept). Writes to it fail.
        LeftAsIs,
        // A frame with a good checksum cannot be read by this version: the box was not opened and its
        // file is untouched, for a newer version to read. `backup` is a copy kept beside it (the same
        // copy on every attempt), or empty.
        NotOpened,
    };

    std::string file;
    Action action = Action::Repaired;
    // In file order; for NotOpened, the one frame that cannot be read.
    std::vector<BoxDamage> damage;
    std::string backup;

    // Whether whole frames were lost (anything but a torn tail, which held no acknowledged write).
    bool lostData() const;
    std::uint64_t bytesLost() const;
};

// One line of English for logs and the command line, naming the file, each offset, the bytes lost and
// where the copy is, e.g.
//   ".../weekly.box: damaged frame at offset 0 skipped (120 bytes lost, key "todos"); the file as it
//    was is kept at .../weekly.box.corrupted.1735689600000"
std::string describe(const BoxRecoveryReport& report);

// Opening a box failed because a frame with a good checksum cannot be read (BoxFrameReader::Invalid).
// what() is the reader's message; report() names the file, the frame and the copy kept.
class BoxUnreadableError : public BoxError {
public:
    BoxUnreadableError(const std::string& message, BoxRecoveryReport report)
        : BoxError(message), m_report(std::move(report)) {}
    const BoxRecoveryReport& report() const { return m_report; }

private:
    BoxRecoveryReport m_report;
};

}  // namespace lumaplan
