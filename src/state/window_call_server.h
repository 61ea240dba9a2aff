#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;

namespace lumaplan {

class ProcessLock;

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

signals:
    // A readable call arrived and goes to the handler.
    void callReceived(const QString& method);
    // A peer of another user was dropped.
    void peerRefused();

private:
    friend class WindowCallConnection;
    void acceptConnections();

    QString m_path;
    Options m_options;
    std::uint32_t m_peerUser;
    std::unique_ptr<ProcessLock> m_lock;
    QLocalServer* m_server = nullptr;
    Handler m_handler;
    int m_open = 0;
};

}  // namespace lumaplan
