#include "state/window_call_wire.h"

#include <QJsonDocument>
#include <QJsonParseError>

#if defined(Q_OS_LINUX)
#include <sys/socket.h>
#include <unistd.h>
#elif defined(Q_OS_UNIX)
#include <sys/types.h>
#include <unistd.h>
#endif

namespace lumaplan::WindowCallWire {

namespace {

QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> objectOf(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

}  // namespace

QByteArray encodeRequest(const QString& method, const QJsonValue& args) {
    QJsonObject request{{QStringLiteral("method"), method}};
    if (!args.isUndefined())
        request.insert(QStringLiteral("args"), args);
    return line(request);
}

std::variant<Request, QString> decodeRequest(const QByteArray& text) {
    const std::optional<QJsonObject> object = objectOf(text);
    if (!object)
        return QStringLiteral("Malformed request: not a JSON object");
    const QJsonValue method = object->value(QStringLiteral("method"));
    if (!method.isString() || method.toString().isEmpty())
        return QStringLiteral("Malformed request: no method");
    return Request{method.toString(), object->value(QStringLiteral("args"))};
}

QByteArray encodeAnswer(const std::optional<QJsonObject>& answer) {
    return line(QJsonObject{{QStringLiteral("answer"), answer ? QJsonValue(*answer) : QJsonValue()}});
}

std::optional<std::optional<QJsonObject>> decodeAnswer(const QByteArray& text) {
    const std::optional<QJsonObject> object = objectOf(text);
    if (!object || !object->contains(QStringLiteral("answer")))
        return std::nullopt;
    const QJsonValue answer = object->value(QStringLiteral("answer"));
    if (answer.isNull())
        return std::optional<QJsonObject>();
    if (!answer.isObject())
        return std::nullopt;
    return std::optional<QJsonObject>(answer.toObject());
}

QJsonObject failure(const QString& message) {
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("message"), message}};
}

std::optional<std::uint32_t> peerUserId(qintptr socketDescriptor) {
#if defined(Q_OS_LINUX)
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return std::uint32_t(credentials.uid);
#elif defined(Q_OS_UNIX)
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
    return std::uint32_t(::geteuid());
#else
    return 0;
#endif
}

}  // namespace lumaplan::WindowCallWire
