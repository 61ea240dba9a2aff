#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/document_client.h"

namespace lumaplan {

// A live listener without a streaming protocol: polls one document (every 5 s) or one collection
// (every 10 s) while it exists and calls back only when something changed — the first answer, then
// a different set of documents or update times. A poll that fails is skipped silently; the next one
// tries again. Destroying the watch stops it, also in the middle of a poll. UI thread only.
class DocumentWatch : public QObject {
    Q_OBJECT

public:
    using DocumentCallback = std::function<void(const std::optional<FirestoreDocument>&)>;
    using CollectionCallback = std::function<void(const std::vector<FirestoreDocument>&)>;

    static std::unique_ptr<DocumentWatch> document(
        DocumentClient& client, std::string path, DocumentCallback callback,
        std::chrono::milliseconds interval = std::chrono::seconds(5));
    static std::unique_ptr<DocumentWatch> collection(
        DocumentClient& client, std::string path, CollectionCallback callback,
        std::chrono::milliseconds interval = std::chrono::seconds(10));
    ~DocumentWatch() override;

    // Polls at once and then on the interval. A watch does nothing until started.
    void start();
    // Polls now (the timer also calls it). Completes when the poll and any callback have run; does
    // nothing while another poll of this watch is running.
    QCoro::Task<> poll();

private:
    struct State;
    DocumentWatch(std::shared_ptr<State> state, std::chrono::milliseconds interval);
    static QCoro::Task<> _poll(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    QTimer m_timer;
};

}  // namespace lumaplan
