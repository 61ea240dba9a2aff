/*
 * Summarizes and renders what an opening found wrong with a box file. lostData and bytesLost read
 * the damage list of a report, and describe joins one phrase per damage entry with a closing
 * phrase chosen by the report's action.
 */
#include "storage/box/box_recovery.h"

#include <algorithm>

namespace lumaplan {

bool BoxRecoveryReport::lostData() const {
    // TornTail and Unreadable entries do not count as lost data.
    return std::any_of(damage.begin(), damage.end(), [](const BoxDamage& d) {
        return d.kind == BoxDamage::Kind::DamagedTail || d.kind == BoxDamage::Kind::DamagedFrame ||
               d.kind == BoxDamage::Kind::DamagedSpan;
    });
}

std::uint64_t BoxRecoveryReport::bytesLost() const {
    std::uint64_t bytes = 0;
    for (const BoxDamage& d : damage) {
        // Unreadable frames are not counted because they stay in the file, but torn-tail bytes
        // are.
        if (d.kind != BoxDamage::Kind::Unreadable)
            bytes += d.length;
    }
    return bytes;
}

namespace {

std::string describeDamage(const BoxDamage& d) {
    const std::string at = " at offset " + std::to_string(d.offset);
    const std::string bytes = std::to_string(d.length) + " bytes";
    // Only damage tied to a key names it; otherwise the phrase has no key part.
    const std::string key = d.key ? ", key " + d.key->describe() : std::string();
    switch (d.kind) {
        case BoxDamage::Kind::TornTail:
            return "unfinished write from offset " + std::to_string(d.offset) + " (" + bytes +
                   " from a crash during a write: " + d.reason + ")";
        case BoxDamage::Kind::DamagedTail:
            return "damaged from offset " + std::to_string(d.offset) + " to the end (" + bytes + " lost" +
                   key + ": " + d.reason + ")";
        case BoxDamage::Kind::DamagedFrame:
            return "damaged frame" + at + " skipped (" + bytes + " lost" + key + ": " + d.reason + ")";
        case BoxDamage::Kind::DamagedSpan:
            return "damaged bytes" + at + " skipped (" + bytes +
                   " lost, the frames in them with it: " + d.reason + ")";
        case BoxDamage::Kind::Unreadable:
            return "unreadable frame" + at + " (" + bytes + key + ": " + d.reason + ")";
    }
    // Reached only for a kind value outside the enumerators, which yields an empty phrase.
    return {};
}

}  // namespace

std::string describe(const BoxRecoveryReport& report) {
    std::string text = report.file + ": ";
    // Phrases are separated by "; " in file order, with none before the first.
    for (std::size_t i = 0; i < report.damage.size(); ++i) {
        if (i > 0)
            text += "; ";
        text += describeDamage(report.damage[i]);
    }
    switch (report.action) {
        case BoxRecoveryReport::Action::Repaired:
            text += "; the file as it was is kept at " + report.backup;
            break;
        case BoxRecoveryReport::Action::LeftAsIs:
            text += "; the file was left as it is";
            break;
        case BoxRecoveryReport::Action::NotOpened:
            text += "; a newer version of Lumaplan may read it, so the file was left as it is";
            // An empty backup means no copy was kept, so the copy clause is omitted.
            if (!report.backup.empty())
                text += " (a copy is kept at " + report.backup + ")";
            break;
    }
    return text;
}

}  // namespace lumaplan
