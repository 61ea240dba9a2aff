#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;

namespace lumaplan {

class ProcessLock;
class WindowCallConnection;

// Serves inter-window calls on a local socket (the form is in window_call_wire.h): the main window's
// calls for the settings window and a running planner's commands. One call per connection; calls on
// different connections run interleaved at the handler's waits.
//
// Only processes of this user are served: the socket lives in a private folder (WindowCallAddress),
// is made accessible to its user only, and every peer's user id is checked when it connects (a peer
// of another user is dropped unread). A request that is not a readable call is answered with a
// failure; one longer than the bound is answered with a failure after reading no more than the bound;
// one that does not arrive whole within the request timeout is dropped. A peer that goes away while
// its call runs loses the answer, nothing else. The server goes on serving through all of these.
//
// A request is started only if its caller still waits for it: one whose caller hung up before it
// started (the caller gave up while this process was stopped or busy) is dropped unanswered, and one
// whose budget ran out (counted from its arrival) is answered {"ok": false, "message":
// kExpiredMessage}; neither reaches the handler. A request with an id runs at most once among the
// last kRecentAnswers ids: the same id again, while the first runs or after it ended, gets the first
// answer (an answer longer than kMaxKeptAnswerBytes is kept as {"ok": false, "message":
// kAnswerNotKeptMessage}).
//
// One process serves a path at a time: listen() holds a lock file beside the socket for as long as
// the server lives. UI thread only.
class WindowCallServer : public QObject {
    Q_OBJECT

public:
    // Carries out one call: the answer, or none for a call that answers nothing. A thrown error is
    // answered as {"ok": false, "message": what()}.
    using Handler = std::function<QCoro::Task<std::optional<QJsonObject>>(QString method, QJsonValue args)>;

    struct Options {
        // The user a peer must run as; this process's user when unset.
        std::optional<std::uint32_t> peerUser;
        // Connections beyond this many at once are closed unread.
        int maxConnections = 16;
        // How long a connected peer has to send its whole request.
        std::chrono::milliseconds requestTimeout{10'000};
        // A monotonic clock for the requests' budgets (std::chrono::steady_clock when unset; tests set
        // their own). Only differences of its readings count.
        std::function<std::chrono::milliseconds()> monotonicNow;
    };

    enum class Listening {
        Serving,        // this server now serves the path
        AlreadyServed,  // another live process serves it
        Unavailable,    // the path cannot be used (no private folder, a socket error)
    };

    explicit WindowCallServer(QString path, QObject* parent = nullptr);
    WindowCallServer(QString path, Options options, QObject* parent = nullptr);
    ~WindowCallServer() override;

    Listening listen();
    bool isServing() const;
    const QString& path() const { return m_path; }

    // Until a handler is set every call is answered {"ok": false, "message": kNotReadyMessage}.
    void setHandler(Handler handler);

    // Connections open now (reading, or waiting for their call's answer).
    int openConnections() const { return m_open; }

    static constexpr const char* kNotReadyMessage = "The planner is still starting.";
    static constexpr const char* kTooLargeMessage = "Request too large";
    static constexpr const char* kExpiredMessage =
        "The request was not started: its caller's time ran out before the window could take it.";
    static constexpr const char* kAnswerNotKeptMessage =
        "This request was already carried out; its answer was too long to keep.";
    static constexpr int kRecentAnswers = 64;
    static constexpr qsizetype kMaxKeptAnswerBytes = 64 * 1024;

signals:
    // A readable call arrived and goes to the handler.
    void callReceived(const QString& method);
    // A peer of another user was dropped.
    void peerRefused();

private:
    friend class WindowCallConnection;
    // One request id seen lately: its answer once the call ended, and who waits for it until then.
    struct Recent {
        QString id;
        bool done = false;
        std::optional<QJsonObject> answer;
        std::vector<QPointer<WindowCallConnection>> waiting;
    };
    void acceptConnections();
    std::chrono::milliseconds monotonicNow() const;
    Recent* recent(const QString& id);
    void remember(const QString& id);
    // The answer of a call with an id: kept for repeats and handed to the connections that wait for it.
    void finished(const QString& id, const std::optional<QJsonObject>& answer);

    QString m_path;
    Options m_options;
    std::uint32_t m_peerUser;
    std::unique_ptr<ProcessLock> m_lock;
    QLocalServer* m_server = nullptr;
    Handler m_handler;
    int m_open = 0;
    std::deque<Recent> m_recent;  // oldest first
};

}  // namespace lumaplan
