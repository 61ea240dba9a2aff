#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <deque>
#include <functional>

namespace lumaplan::testing {

// A one-thread HTTP/1.1 server on 127.0.0.1 for tests that need answers no real server gives: each
// request takes the next canned reply (or the handler's), and is recorded.
class FakeHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // path and query
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // Compares names without case, returns the first match and an empty array when the header
        // is absent.
        QByteArray header(const QByteArray& name) const {
            for (const auto& [k, v] : headers)
                if (k.compare(name, Qt::CaseInsensitive) == 0)
                    return v;
            return {};
        }
    };
    // Answer sends status and body, Drop cuts the connection, Hang keeps it open with no answer.
    struct Reply {
        enum class Kind { Answer, Drop, Hang };
        Kind kind = Kind::Answer;
        int status = 200;
        QByteArray body;

        static Reply json(int status, QByteArray body) {
            return Reply{Kind::Answer, status, std::move(body)};
        }
        static Reply drop() { return Reply{Kind::Drop, 0, {}}; }
        static Reply hang() { return Reply{Kind::Hang, 0, {}}; }
    };
    using Handler = std::function<Reply(const Request&)>;

    FakeHttpServer() {
        // Port 0 lets the system pick a free port; hostPort() reads it back from the listening
        // server.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (auto* socket = m_server.nextPendingConnection()) {
                // Parented to the server object, so accepted sockets live as long as the server
                // does.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            }
        });
    }

    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    void enqueue(Reply reply) { m_replies.push_back(std::move(reply)); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<Request>& requests() const { return m_requests; }

private:
    void onData(QTcpSocket* socket) {
        // operator[] creates an empty buffer the first time a socket sends data.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        // Headers not complete yet: wait for the next readyRead.
        if (headerEnd < 0)
            return;
        Request request;
        // Lines split on '\n'; trimming drops the trailing '\r' from the request line and from
        // each header name and value.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        // Stays 0 when there is no Content-Length, so a request without a body is complete once
        // its headers are.
        int length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toInt();
        }
        // Waits until the whole body has arrived: with headers ending at 100 and Content-Length 20
        // the buffer needs 124 bytes.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        // Drops the consumed bytes from the socket's buffer.
        buffer.remove(0, headerEnd + 4 + length);
        // Recorded before a reply is chosen, so dropped and hung requests also show in requests().
        m_requests.append(request);

        Reply reply;
        if (m_handler) {
            reply = m_handler(request);
        } else if (!m_replies.empty()) {
            reply = m_replies.front();
            m_replies.pop_front();
        } else {
            // Without handler or queued reply the client still gets a JSON error rather than a
            // silent socket.
            reply = Reply::json(500, R"({"error":{"message":"no canned reply"}})");
        }
        if (reply.kind == Reply::Kind::Drop) {
            socket->abort();
            return;
        }
        if (reply.kind == Reply::Kind::Hang)
            return;
        QByteArray answer =
            "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: application/json\r\n";
        answer +=
            "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        answer += reply.body;
        socket->write(answer);
        socket->flush();
        // Closing after each answer matches the "Connection: close" header, so every request
        // arrives on a new connection.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::deque<Reply> m_replies;
    Handler m_handler;
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

}  // namespace lumaplan::testing
