#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace lumaplan {

// The form of one inter-window call on the local socket. A connection carries one call:
//
//   client → server   {"method": "<name>", "args": <any JSON value, may be absent>,
//                      "id": "<text, may be absent>", "budgetMs": <whole number, may be absent>}\n
//   server → client   {"answer": <an object, or null for a call that answers nothing>}\n
//
// then the server closes the connection.
//
// "id" names one request however often it is sent: a server that carried it out (or is carrying it
// out) answers the same id again with that first answer, never running it twice (within the recent
// answers it keeps). "budgetMs" is how long the client still waits for the answer when it sends the
// request: the server counts it on its own monotonic clock from the request's arrival, so the two
// processes' clocks never need to agree, and does not start a request whose budget ran out. A server
// that knows neither field ignores both (it reads only "method" and "args"), so a newer client talks to
// an older server as before. Each line is one compact JSON object in UTF-8 ending in a
// line feed; a request is at most kMaxLineBytes long (the line feed included) and a longer one is
// refused after reading at most that much; an answer is at most kMaxAnswerBytes long. A request the server
// cannot read is answered
// {"ok": false, "message": …}, like every failure of a call.
namespace WindowCallWire {

inline constexpr qint64 kMaxLineBytes = 1024 * 1024;
// Answers have a bound of their own: a command's answer carries its whole output (a memo list). A
// client reads no more than this much of an answer.
inline constexpr qint64 kMaxAnswerBytes = 64 * 1024 * 1024;

// The longest request id a server takes.
inline constexpr qsizetype kMaxIdLength = 128;

struct Request {
    QString method;
    QJsonValue args;  // Undefined when the request has none
    QString id;       // empty when the request has none
    std::optional<qint64> budgetMs;
};

QByteArray encodeRequest(const QString& method, const QJsonValue& args, const QString& id = {},
                         std::optional<qint64> budgetMs = std::nullopt);
// The request of one line (without its line feed), or why it cannot be read.
std::variant<Request, QString> decodeRequest(const QByteArray& line);

QByteArray encodeAnswer(const std::optional<QJsonObject>& answer);
// The answer of one line: an object or none; nothing at all when the line is not an answer.
std::optional<std::optional<QJsonObject>> decodeAnswer(const QByteArray& line);

// {"ok": false, "message": message}
QJsonObject failure(const QString& message);

// Whether the process at the other end of a connected local socket has closed its end (it sends nothing
// after its request, so an end of stream means it hung up). False where the platform cannot say.
bool peerHungUp(qintptr socketDescriptor);

// The user id of the process at the other end of a connected local socket, where the platform says.
std::optional<std::uint32_t> peerUserId(qintptr socketDescriptor);
// Whether the other end of a connected local socket runs as `user`. On Unix a peer whose user cannot
// be read is not; on Windows, whose pipes other users cannot open (their access list names only the
// server's user), every peer is.
bool peerIs(qintptr socketDescriptor, std::uint32_t user);
// This process's effective user id (0 where the platform has none).
std::uint32_t thisUserId();

}  // namespace WindowCallWire

}  // namespace lumaplan
