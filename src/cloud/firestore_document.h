#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace lumaplan {

// One document as the client hands it out: its path below the database's document root
// ("users/u1/memos/m1"), its data as a plain JSON map (timestamps in FirestoreValue's form) and the
// server's update time (RFC 3339 text, empty for a document only known from the cache's writes).
struct FirestoreDocument {
    std::string path;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    std::string updateTime;

    // The last path segment.
    std::string id() const;
    // The collection the document lives in ("users/u1/memos").
    std::string parent() const;
};

}  // namespace lumaplan
