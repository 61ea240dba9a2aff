#pragma once

#include <vector>

namespace lumaplan {

// The outcome of merging the local and the cloud copies of one kind of record.
//
//   merged        one record per key: what both sides hold afterwards
//   toUpload      the local version won, or exists only locally: write it to the cloud
//   toApplyLocal  the remote version won, or exists only remotely: local storage must change
//
// A record stands in at most one of toUpload / toApplyLocal, except a combined weekly quest progress
// record, which may be new to both sides. Each list is in the order of the merge's key walk: the
// local keys in their first-seen order, then the remote-only keys in theirs.
template <typename Record>
struct MergeResult {
    std::vector<Record> merged;
    std::vector<Record> toUpload;
    std::vector<Record> toApplyLocal;
};

}  // namespace lumaplan
