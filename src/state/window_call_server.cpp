#include "state/window_call_server.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <variant>

#include "core/log.h"
#include "core/lumaplan_error.h"
#include "state/window_call_wire.h"
#include "storage/process_lock.h"

namespace lumaplan {

namespace {

// How much of a request is taken from the socket at a time (and buffered by Qt ahead of that).
constexpr qint64 kChunkBytes = 64 * 1024;

}  // namespace

// One connected peer: reads its one request, runs it, writes the answer and closes. Deletes itself
// once the peer is gone and no call of it runs.
class WindowCallConnection : public QObject {
public:
    WindowCallConnection(WindowCallServer& server, QLocalSocket* socket)
        : QObject(&server), m_server(server), m_socket(socket) {
        ++m_server.m_open;
        // A request's budget counts from here, on this process's monotonic clock.
        m_arrived = m_server.monotonicNow();
        socket->setParent(this);
        socket->setReadBufferSize(kChunkBytes);
        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, this, [this] {
            logLine("[WindowCall] a request did not arrive in time; connection dropped");
            m_socket->abort();
        });
        m_timeout.start(server.m_options.requestTimeout);
        connect(socket, &QLocalSocket::readyRead, this, &WindowCallConnection::read);
        connect(socket, &QLocalSocket::disconnected, this, [this] {
            m_gone = true;
            if (!m_running)
                deleteLater();
        });
        read();
    }
    ~WindowCallConnection() override { --m_server.m_open; }

    // The answer of the call this connection waited for (it ran on another connection).
    void deliver(const std::optional<QJsonObject>& result) {
        if (!m_gone)
            answer(result);
    }

private:
    void read() {
        while (!m_answered && !m_dispatched && m_socket->bytesAvailable() > 0) {
            const qint64 room = WindowCallWire::kMaxLineBytes - m_buffer.size();
            const QByteArray chunk = m_socket->read(std::min(room, kChunkBytes));
            const qsizetype end = chunk.indexOf('\n');
            if (end >= 0) {
                m_buffer += chunk.left(end);
                dispatch();
                return;
            }
            m_buffer += chunk;
            if (m_buffer.size() >= WindowCallWire::kMaxLineBytes) {
                logLine("[WindowCall] a request longer than the bound was refused");
                answer(WindowCallWire::failure(QString::fromLatin1(WindowCallServer::kTooLargeMessage)));
                return;
            }
        }
    }

    void dispatch() {
        m_timeout.stop();
        m_dispatched = true;
        const auto request = WindowCallWire::decodeRequest(m_buffer);
        m_buffer.clear();
        if (const QString* error = std::get_if<QString>(&request)) {
            answer(WindowCallWire::failure(*error));
            return;
        }
        const auto& call = std::get<WindowCallWire::Request>(request);
        // Nobody waits for this request any more (its caller gave up while this process was stopped or
        // busy): starting it now would do what the caller was told may not have been done.
        if (m_gone || m_socket->state() != QLocalSocket::ConnectedState ||
            WindowCallWire::peerHungUp(m_socket->socketDescriptor())) {
            logLine("[WindowCall] a request whose caller hung up before it started was dropped (" +
                    call.method.toStdString() + ")");
            m_socket->abort();
            return;
        }
        if (!m_server.m_handler) {
            answer(WindowCallWire::failure(QString::fromLatin1(WindowCallServer::kNotReadyMessage)));
            return;
        }
        if (call.budgetMs && (m_server.monotonicNow() - m_arrived).count() > *call.budgetMs) {
            logLine("[WindowCall] a request whose time ran out before it started was dropped (" +
                    call.method.toStdString() + ")");
            answer(WindowCallWire::failure(QString::fromLatin1(WindowCallServer::kExpiredMessage)));
            return;
        }
        if (!call.id.isEmpty()) {
            if (WindowCallServer::Recent* seen = m_server.recent(call.id)) {
                logLine("[WindowCall] a repeated request gets the answer of the first (" +
                        call.method.toStdString() + ")");
                if (seen->done)
                    answer(seen->answer);
                else
                    seen->waiting.emplace_back(this);
                return;
            }
            m_server.remember(call.id);
        }
        m_running = true;
        emit m_server.callReceived(call.method);
        run(QPointer<WindowCallConnection>(this), m_server.m_handler, call);
    }

    // The handler is copied in, so that the call can end after the server is gone.
    static QCoro::Task<> run(QPointer<WindowCallConnection> self, WindowCallServer::Handler handler,
                             WindowCallWire::Request call) {
        std::optional<QJsonObject> result;
        try {
            result = co_await handler(call.method, call.args);
        } catch (const std::exception& e) {
            result = WindowCallWire::failure(QString::fromUtf8(e.what()));
        } catch (...) {
            result = WindowCallWire::failure(QStringLiteral("unknown error"));
        }
        // The connection is its server's child: alive, it has its server.
        if (!self)
            co_return;
        if (!call.id.isEmpty())
            self->m_server.finished(call.id, result);
        self->m_running = false;
        if (self->m_gone) {
            self->deleteLater();
            co_return;
        }
        self->answer(result);
    }

    void answer(const std::optional<QJsonObject>& result) {
        m_answered = true;
        m_timeout.stop();
        m_socket->write(WindowCallWire::encodeAnswer(result));
        // Closes once the answer is written; the rest of a refused request is never read.
        m_socket->disconnectFromServer();
    }

    WindowCallServer& m_server;
    QLocalSocket* m_socket;
    QByteArray m_buffer;
    QTimer m_timeout;
    std::chrono::milliseconds m_arrived{0};
    bool m_dispatched = false;
    bool m_running = false;
    bool m_answered = false;
    bool m_gone = false;
};

WindowCallServer::WindowCallServer(QString path, QObject* parent)
    : WindowCallServer(std::move(path), Options{}, parent) {}

WindowCallServer::WindowCallServer(QString path, Options options, QObject* parent)
    : QObject(parent),
      m_path(std::move(path)),
      m_options(options),
      m_peerUser(options.peerUser.value_or(WindowCallWire::thisUserId())) {}

WindowCallServer::~WindowCallServer() {
    if (m_server)
        m_server->close();
}

WindowCallServer::Listening WindowCallServer::listen() {
    if (isServing())
        return Listening::Serving;
    if (m_path.isEmpty())
        return Listening::Unavailable;
    // The lock says who serves the path; a lock left by a process that died, however it died, is free.
    std::unique_ptr<ProcessLock> lock;
    try {
        lock = ProcessLock::tryTake(QFile::encodeName(m_path + QStringLiteral(".lock")).toStdString());
    } catch (const LumaplanError& error) {
        logLine(std::string("[WindowCall] cannot serve ") + m_path.toStdString() + ": " + error.what());
        return Listening::Unavailable;
    }
    if (!lock)
        return Listening::AlreadyServed;
    // A socket file left behind by a process that died.
    QLocalServer::removeServer(m_path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(m_options.maxConnections);
    if (!server->listen(m_path)) {
        logLine("[WindowCall] cannot serve " + m_path.toStdString() + ": " +
                server->errorString().toStdString());
        delete server;
        return Listening::Unavailable;
    }
    connect(server, &QLocalServer::newConnection, this, &WindowCallServer::acceptConnections);
    m_server = server;
    m_lock = std::move(lock);
    return Listening::Serving;
}

bool WindowCallServer::isServing() const {
    return m_server && m_server->isListening();
}

void WindowCallServer::setHandler(Handler handler) {
    m_handler = std::move(handler);
}

std::chrono::milliseconds WindowCallServer::monotonicNow() const {
    if (m_options.monotonicNow)
        return m_options.monotonicNow();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

WindowCallServer::Recent* WindowCallServer::recent(const QString& id) {
    for (Recent& seen : m_recent) {
        if (seen.id == id)
            return &seen;
    }
    return nullptr;
}

void WindowCallServer::remember(const QString& id) {
    // The oldest finished id makes room; ids still running stay (their callers wait).
    if (int(m_recent.size()) >= kRecentAnswers) {
        const auto oldest =
            std::find_if(m_recent.begin(), m_recent.end(), [](const Recent& r) { return r.done; });
        if (oldest != m_recent.end())
            m_recent.erase(oldest);
    }
    m_recent.push_back(Recent{id, false, std::nullopt, {}});
}

void WindowCallServer::finished(const QString& id, const std::optional<QJsonObject>& answer) {
    Recent* seen = recent(id);
    if (!seen)
        return;
    seen->done = true;
    seen->answer = answer;
    if (answer && WindowCallWire::encodeAnswer(answer).size() > kMaxKeptAnswerBytes)
        seen->answer = WindowCallWire::failure(QString::fromLatin1(kAnswerNotKeptMessage));
    std::vector<QPointer<WindowCallConnection>> waiting = std::move(seen->waiting);
    seen->waiting.clear();
    for (const QPointer<WindowCallConnection>& connection : waiting) {
        if (connection)
            connection->deliver(answer);
    }
}

void WindowCallServer::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!WindowCallWire::peerIs(socket->socketDescriptor(), m_peerUser)) {
            logLine("[WindowCall] a process of another user was refused");
            socket->abort();
            socket->deleteLater();
            emit peerRefused();
            continue;
        }
        if (m_open >= m_options.maxConnections) {
            logLine("[WindowCall] too many connections; one was closed");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new WindowCallConnection(*this, socket);
    }
}

}  // namespace lumaplan
