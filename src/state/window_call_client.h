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
    explicit WindowCallError(const std::string& message, bool notRunning = false)
        : LumaplanError(message, "window-call"), m_notRunning(notRunning) {}

    // Nobody serves the socket: the window is not running (as opposed to one that failed to answer).
    bool notRunning() const { return m_notRunning; }

private:
    bool m_notRunning;
};

// Makes inter-window calls to the window serving a socket (WindowCallServer): one connection per call,
// the request written only after the server is known to run as this user, and the whole call bounded
// in time, so a window that hangs or is gone never makes the caller wait for ever.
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

    // The call's answer, or none for a call that answers nothing. Throws WindowCallError.
    QCoro::Task<std::optional<QJsonObject>> call(QString method, QJsonValue args = QJsonValue::Undefined,
                                                 std::optional<std::chrono::milliseconds> timeout = {}) const;

    const QString& path() const { return m_path; }
    const Options& options() const { return m_options; }

private:
    QString m_path;
    Options m_options;
};

}  // namespace lumaplan
