#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumaplan {

// One write of a batch: a merge of a plain JSON map into a document (nested maps merge too, lists and
// other values replace), optionally with fields set to the server's time; or a delete.
struct DocumentWrite {
    enum class Kind { Merge, Delete };

    Kind kind = Kind::Merge;
    std::string path;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    // Top-level fields that take the server's request time.
    std::vector<std::string> serverTimestamps;

    static DocumentWrite merge(std::string path, nlohmann::ordered_json data,
                               std::vector<std::string> serverTimestamps = {}) {
        return DocumentWrite{Kind::Merge, std::move(path), std::move(data), std::move(serverTimestamps)};
    }
    static DocumentWrite remove(std::string path) {
        return DocumentWrite{Kind::Delete, std::move(path), {}, {}};
    }
};

}  // namespace lumaplan
