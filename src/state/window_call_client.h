#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

#include "core/lumaplan_error.h"

namespace lumaplan {

// A call that did not reach its window or got no readable answer: nobody serves the socket, the
// server runs as another user, it did not answer in time, or it answered something unreadable.
// what() says which, in a sentence a person can read after "Couldn't communicate with the main
// window: ".
class WindowCallError : public LumaplanError {
public:
    enum class Sent {
        No,   // the request never left this process: the window cannot have carried it out
        Yes,  // the request was sent and no answer came: the window may have carried it out
    };

    explicit WindowCallError(const std::string& message, bool notRunning = false, Sent sent = Sent::No)
        : LumaplanError(message, "window-call"), m_notRunning(notRunning), m_sent(sent) {}

    // Nobody serves the socket: the window is not running (as opposed to one that failed to answer).
    bool notRunning() const { return m_notRunning; }
    // Whether the window may have carried the call out although no answer came.
    bool mayHaveRun() const { return m_sent == Sent::Yes; }

private:
    bool m_notRunning;
    Sent m_sent;
};

// Makes inter-window calls to the window serving a socket (WindowCallServer): one connection per call,
// the request written only after the server is known to run as this user, and the whole call bounded
// in time, so a window that hangs or is gone never makes the caller wait for ever.
//
// Each request carries the time the client still waits (the server does not start it once that has
// run out) and, when the caller gives one, an id: a call repeated with the same id (after a time-out,
// say) is answered with the first call's answer and never carried out twice. A call that ends without
// an answer closes its connection, so a server that had not started it never will.
class WindowCallClient {
public:
    struct Options {
        // How long a call may take, from connecting to the last byte of the answer.
        std::chrono::milliseconds timeout{10'000};
        // The user the server must run as; this process's user when unset.
        std::optional<std::uint32_t> serverUser;
    };

    // A client of the socket at `path`; an empty path (no private folder) fails every call.
    explicit WindowCallClient(QString path);
    WindowCallClient(QString path, Options options);

    // The call's answer, or none for a call that answers nothing. Throws WindowCallError. `requestId`
    // (at most WindowCallWire::kMaxIdLength characters) names the request for repeats; see newRequestId.
    QCoro::Task<std::optional<QJsonObject>> call(QString method, QJsonValue args = QJsonValue::Undefined,
                                                 std::optional<std::chrono::milliseconds> timeout = {},
                                                 QString requestId = {}) const;

    // A fresh request id, unique for all practical purposes.
    static QString newRequestId();
    // How much of a call's remaining time it gives the server to start the request: the rest is kept for
    // the answer to travel back, so that a server that could not start in time can still say so.
    static std::chrono::milliseconds budgetOf(std::chrono::milliseconds remaining);

    const QString& path() const { return m_path; }
    const Options& options() const { return m_options; }

private:
    QString m_path;
    Options m_options;
};

}  // namespace lumaplan
