/*
 * Splits a document path at its last slash: "a/b/c" gives id "c" and parent "a/b"; without a
 * slash, id is the whole path and parent is empty.
 */
#include "cloud/firestore_document.h"

namespace lumaplan {

std::string FirestoreDocument::id() const {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FirestoreDocument::parent() const {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace lumaplan
