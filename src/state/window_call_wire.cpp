/*
 * Builds and reads the one-line JSON messages of an inter-window call, and asks the operating
 * system about the process at the other end of a connected local socket. Both encoders end in
 * line(), so every message is one compact object and one line feed. decodeRequest checks each
 * field in turn and returns the first problem as text instead of a Request. The peer functions
 * compile to real checks only on Unix; elsewhere they return fixed answers.
 */
#include "state/window_call_wire.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace lumaplan::WindowCallWire {

namespace {

// Compact JSON holds no line feeds of its own, so the appended one is the only one and marks where
// the message ends.
QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// A parse error and a top level that is not an object (an array, a number) both give nothing, so
// callers handle them as one case.
std::optional<QJsonObject> objectOf(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

}  // namespace

QByteArray encodeRequest(const QString& method, const QJsonValue& args, const QString& id,
                         std::optional<qint64> budgetMs) {
    // Absent parts stay out of the object: undefined args, an empty id and an unset budget are
    // simply not written.
    QJsonObject request{{QStringLiteral("method"), method}};
    if (!args.isUndefined())
        request.insert(QStringLiteral("args"), args);
    if (!id.isEmpty())
        request.insert(QStringLiteral("id"), id);
    // A negative budget goes out as 0 (for example -250 becomes 0), since decodeRequest refuses
    // negative values; it is written as a double because JSON numbers are doubles.
    if (budgetMs)
        request.insert(QStringLiteral("budgetMs"), double(std::max<qint64>(0, *budgetMs)));
    return line(request);
}

std::variant<Request, QString> decodeRequest(const QByteArray& text) {
    const std::optional<QJsonObject> object = objectOf(text);
    if (!object)
        return QStringLiteral("Malformed request: not a JSON object");
    const QJsonValue method = object->value(QStringLiteral("method"));
    if (!method.isString() || method.toString().isEmpty())
        return QStringLiteral("Malformed request: no method");
    // args is copied as found, so it stays Undefined when the request has none.
    Request request{method.toString(), object->value(QStringLiteral("args")), {}, std::nullopt};
    const QJsonValue id = object->value(QStringLiteral("id"));
    if (!id.isUndefined()) {
        // A present id of JSON null is not Undefined and is refused here, as is an empty string or
        // one of 129 or more characters.
        if (!id.isString() || id.toString().isEmpty() || id.toString().size() > kMaxIdLength)
            return QStringLiteral("Malformed request: the id must be text of 1 to %1 characters")
                .arg(kMaxIdLength);
        request.id = id.toString();
    }
    const QJsonValue budget = object->value(QStringLiteral("budgetMs"));
    if (!budget.isUndefined()) {
        const double ms = budget.toDouble(-1);
        if (!budget.isDouble() || ms < 0 || ms > 1e12 || ms != double(qint64(ms)))
            return QStringLiteral("Malformed request: budgetMs must be a whole number of milliseconds");
        request.budgetMs = qint64(ms);
    }
    return request;
}

QByteArray encodeAnswer(const std::optional<QJsonObject>& answer) {
    // A call that answers nothing is sent as "answer": null.
    return line(QJsonObject{{QStringLiteral("answer"), answer ? QJsonValue(*answer) : QJsonValue()}});
}

// The outer optional says whether the line is an answer at all; the inner one says whether that
// answer carries an object.
std::optional<std::optional<QJsonObject>> decodeAnswer(const QByteArray& text) {
    const std::optional<QJsonObject> object = objectOf(text);
    if (!object || !object->contains(QStringLiteral("answer")))
        return std::nullopt;
    const QJsonValue answer = object->value(QStringLiteral("answer"));
    // null is a real answer with no object, unlike a missing key or a value such as 5, which make
    // the line no answer.
    if (answer.isNull())
        return std::optional<QJsonObject>();
    if (!answer.isObject())
        return std::nullopt;
    return std::optional<QJsonObject>(answer.toObject());
}

QJsonObject failure(const QString& message) {
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("message"), message}};
}

bool peerHungUp(qintptr socketDescriptor) {
#if defined(Q_OS_UNIX)
    // A negative descriptor has no connection behind it and counts as hung up.
    if (socketDescriptor < 0)
        return true;
    char byte = 0;
    ssize_t got = 0;
    do {
        // MSG_PEEK leaves any waiting byte for the normal reader, MSG_DONTWAIT returns at once,
        // and a call cut short by a signal is simply repeated.
        got = ::recv(int(socketDescriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    // 0: the other end closed and nothing is left to read; an error other than "nothing yet" (a reset
    // connection) means gone as well.
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
#else
    (void)socketDescriptor;
    // Where there is no such check, the peer is taken as still connected.
    return false;
#endif
}

std::optional<std::uint32_t> peerUserId(qintptr socketDescriptor) {
#if defined(Q_OS_LINUX)
    // SO_PEERCRED reports the credentials the peer had when it connected.
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return std::uint32_t(credentials.uid);
#elif defined(Q_OS_UNIX)
    // Other Unix systems give the peer's user through getpeereid.
    uid_t user = 0;
    gid_t group = 0;
    if (::getpeereid(int(socketDescriptor), &user, &group) != 0)
        return std::nullopt;
    return std::uint32_t(user);
#else
    (void)socketDescriptor;
    return std::nullopt;
#endif
}

bool peerIs(qintptr socketDescriptor, std::uint32_t user) {
#if defined(Q_OS_UNIX)
    // A peer whose user cannot be read fails the check.
    const std::optional<std::uint32_t> peer = peerUserId(socketDescriptor);
    return peer && *peer == user;
#else
    (void)socketDescriptor;
    (void)user;
    return true;
#endif
}

std::uint32_t thisUserId() {
#if defined(Q_OS_UNIX)
    // The effective id, the same kind of id the peer checks compare against.
    return std::uint32_t(::geteuid());
#else
    return 0;
#endif
}

}  // namespace lumaplan::WindowCallWire
