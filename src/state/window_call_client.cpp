#include "state/window_call_client.h"

#include <qcoro/qcorosignal.h>

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTimer>
#include <QUuid>
#include <algorithm>

#include "state/window_call_wire.h"

namespace lumaplan {

WindowCallClient::WindowCallClient(QString path) : WindowCallClient(std::move(path), Options{}) {}

WindowCallClient::WindowCallClient(QString path, Options options)
    : m_path(std::move(path)), m_options(options) {}

QString WindowCallClient::newRequestId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::chrono::milliseconds WindowCallClient::budgetOf(std::chrono::milliseconds remaining) {
    using std::chrono::milliseconds;
    const milliseconds margin = std::min(remaining / 4, milliseconds(2'000));
    return std::max(milliseconds(0), remaining - margin);
}

QCoro::Task<std::optional<QJsonObject>> WindowCallClient::call(
    QString method, QJsonValue args, std::optional<std::chrono::milliseconds> timeout,
    QString requestId) const {
    using std::chrono::milliseconds;
    // Copied first: the client may be gone before the call ends.
    const QString path = m_path;
    const std::uint32_t serverUser = m_options.serverUser.value_or(WindowCallWire::thisUserId());
    const milliseconds limit = timeout.value_or(m_options.timeout);
    QDeadlineTimer deadline(limit);
    const auto remaining = [&deadline] {
        return milliseconds(std::max<qint64>(1, deadline.remainingTime()));
    };
    using Sent = WindowCallError::Sent;
    const auto timedOut = [limit](Sent sent) {
        return WindowCallError("no answer within " + std::to_string(limit.count()) + " ms", false, sent);
    };

    if (path.isEmpty())
        throw WindowCallError("no private folder for the window sockets", true);
    QLocalSocket socket;
    // Wakes the call when the socket has news (bytes, a change of state) or when the time is up.
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(&socket, &QLocalSocket::readyRead, &wake, [&wake] { wake.start(0); });
    QObject::connect(&socket, &QLocalSocket::stateChanged, &wake, [&wake] { wake.start(0); });
    const auto news = [&]() -> QCoro::Task<> {
        wake.start(remaining());
        co_await qCoro(&wake, &QTimer::timeout);
    };

    socket.connectToServer(path);
    while (socket.state() == QLocalSocket::ConnectingState) {
        if (deadline.hasExpired())
            throw timedOut(Sent::No);
        co_await news();
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        throw WindowCallError("the window is not running", true);
    // The request may carry a secret: it goes only to a server of this user.
    if (!WindowCallWire::peerIs(socket.socketDescriptor(), serverUser)) {
        socket.abort();
        throw WindowCallError("the socket is served by another user");
    }
    const QByteArray request =
        WindowCallWire::encodeRequest(method, args, requestId, qint64(budgetOf(remaining()).count()));
    if (request.size() > WindowCallWire::kMaxLineBytes)
        throw WindowCallError("the request is longer than the bound");
    socket.write(request);
    // From here on a call without an answer may have been carried out. Ending it closes the
    // connection (the socket goes with this frame), which tells a server that has not started it yet.

    // An answer may be much longer than a request (a command's whole output): it has its own bound.
    QByteArray line;
    while (true) {
        if (socket.bytesAvailable() > 0) {
            const qsizetype searched = line.size();
            line += socket.read(WindowCallWire::kMaxAnswerBytes - line.size());
            const qsizetype end = line.indexOf('\n', searched);
            if (end >= 0) {
                line.truncate(end);
                break;
            }
            if (line.size() >= WindowCallWire::kMaxAnswerBytes)
                throw WindowCallError("the answer is longer than the bound", false, Sent::Yes);
            continue;
        }
        if (socket.state() != QLocalSocket::ConnectedState)
            throw WindowCallError("the window closed the connection without an answer", false, Sent::Yes);
        if (deadline.hasExpired())
            throw timedOut(Sent::Yes);
        co_await news();
    }
    socket.abort();
    const auto answer = WindowCallWire::decodeAnswer(line);
    if (!answer)
        throw WindowCallError("the answer could not be read", false, Sent::Yes);
    co_return *answer;
}

}  // namespace lumaplan
