#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <vector>

namespace lumaplan::e2e {

// A loopback TCP relay in front of one emulator port, on this thread's event loop. cut() is what a
// stopped emulator looks like to the client: open connections are reset and new ones refused until
// resume(). With dropReplies, requests still reach the emulator but its answers are thrown away and
// the client's connection is reset: the write happened, the client never hears of it.
class TcpProxy : public QObject {
public:
    TcpProxy(QString upstreamHost, quint16 upstreamPort)
        : m_host(std::move(upstreamHost)), m_upstreamPort(upstreamPort) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
        m_port = m_server.serverPort();
    }
    ~TcpProxy() override { cut(); }

    quint16 port() const { return m_port; }
    bool isCut() const { return !m_server.isListening(); }

    void cut() {
        m_server.close();
        for (auto& pair : m_pairs) {
            if (pair.client)
                pair.client->abort();
            if (pair.upstream)
                pair.upstream->abort();
        }
        m_pairs.clear();
    }
    void resume() {
        if (!m_server.isListening())
            m_server.listen(QHostAddress::LocalHost, m_port);
    }
    void setDropReplies(bool drop) { m_dropReplies = drop; }

private:
    struct Pair {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> upstream;
    };

    void accept() {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            auto* upstream = new QTcpSocket(client);
            m_pairs.push_back({client, upstream});
            connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
                if (upstream->state() == QAbstractSocket::ConnectedState)
                    upstream->write(client->readAll());
            });
            connect(upstream, &QTcpSocket::connected, client, [client, upstream] {
                upstream->write(client->readAll());
            });
            connect(upstream, &QTcpSocket::readyRead, client, [this, client, upstream] {
                const QByteArray data = upstream->readAll();
                if (m_dropReplies) {
                    client->abort();
                    return;
                }
                client->write(data);
            });
            connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
            connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            upstream->connectToHost(m_host, m_upstreamPort);
        }
    }

    QString m_host;
    quint16 m_upstreamPort;
    quint16 m_port = 0;
    QTcpServer m_server;
    std::vector<Pair> m_pairs;
    bool m_dropReplies = false;
};

}  // namespace lumaplan::e2e
