/*
 * Polls one document or one collection on a QTimer and calls its callback only when the server's
 * answer differs from the last one reported, compared by a signature of paths and update times.
 * The timer lambda and each running poll hold the State by shared_ptr, so a poll still waiting on
 * the server when the watch is destroyed sees `cancelled` and returns without calling back.
 * Nothing is polled until start(), which also polls once at once; only one poll runs at a time per
 * watch.
 */
#include "cloud/document_watch.h"

namespace lumaplan {

struct DocumentWatch::State {
    State(DocumentClient& c, std::string p, bool collection)
        : client(c), path(std::move(p)), isCollection(collection) {}

    DocumentClient& client;
    std::string path;
    bool isCollection = false;
    DocumentCallback onDocument;
    CollectionCallback onCollection;
    bool cancelled = false;
    bool polling = false;
    // Empty at first, so the first answer, even "missing" or an empty collection, is always
    // reported.
    std::optional<std::string> lastSignature;
};

namespace {

// Only path and update time count, so a change that leaves the update time the same is not
// reported.
std::string signatureOf(const FirestoreDocument& document) {
    return document.path + "@" + document.updateTime + "\n";
}

}  // namespace

DocumentWatch::DocumentWatch(std::shared_ptr<State> state, std::chrono::milliseconds interval)
    : m_state(std::move(state)) {
    m_timer.setInterval(interval);
    // The lambda holds the shared State rather than `this`; with `this` as context, the connection
    // ends when the watch is destroyed.
    connect(&m_timer, &QTimer::timeout, this, [state = m_state] { _poll(state); });
}

void DocumentWatch::start() {
    m_timer.start();
    _poll(m_state);
}

DocumentWatch::~DocumentWatch() {
    // Only marks the State: a poll in flight keeps it alive and skips its callback.
    m_state->cancelled = true;
}

std::unique_ptr<DocumentWatch> DocumentWatch::document(DocumentClient& client, std::string path,
                                                       DocumentCallback callback,
                                                       std::chrono::milliseconds interval) {
    auto state = std::make_shared<State>(client, std::move(path), false);
    state->onDocument = std::move(callback);
    return std::unique_ptr<DocumentWatch>(new DocumentWatch(std::move(state), interval));
}

std::unique_ptr<DocumentWatch> DocumentWatch::collection(DocumentClient& client, std::string path,
                                                         CollectionCallback callback,
                                                         std::chrono::milliseconds interval) {
    auto state = std::make_shared<State>(client, std::move(path), true);
    state->onCollection = std::move(callback);
    return std::unique_ptr<DocumentWatch>(new DocumentWatch(std::move(state), interval));
}

QCoro::Task<> DocumentWatch::poll() {
    co_await _poll(m_state);
}

QCoro::Task<> DocumentWatch::_poll(std::shared_ptr<State> state) {
    // A timer tick or poll() call while a poll is running returns at once instead of overlapping
    // it.
    if (state->cancelled || state->polling)
        co_return;
    state->polling = true;
    try {
        if (state->isCollection) {
            // Server only, so an offline failure throws into the catch below and keeps the last
            // signature, instead of reporting the cache's copy as a change.
            const auto documents = co_await state->client.getCollection(state->path, ReadSource::Server);
            std::string signature = "collection\n";
            for (const auto& document : documents)
                signature += signatureOf(document);
            // Checked after the await, because the watch may have been destroyed while the request
            // was running.
            if (!state->cancelled && signature != state->lastSignature) {
                state->lastSignature = signature;
                state->onCollection(documents);
            }
        } else {
            const auto document = co_await state->client.getDocument(state->path, ReadSource::Server);
            const std::string signature = document ? signatureOf(*document) : std::string("missing");
            if (!state->cancelled && signature != state->lastSignature) {
                state->lastSignature = signature;
                state->onDocument(document);
            }
        }
    } catch (const std::exception&) {
        // Offline or refused: the next poll tries again.
    }
    // Reset after a caught failure too, so the next tick polls again.
    state->polling = false;
}

}  // namespace lumaplan
