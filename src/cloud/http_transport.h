#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>

namespace lumaplan {

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// What came back. A response with a status was answered by a server (whatever the status); without
// one the request never got an answer (refused, dropped, timed out).
struct HttpResponse {
    enum class Failure { None, Network, Timeout };

    int status = 0;
    QByteArray body;
    Failure failure = Failure::None;
    QString failureText;

    bool answered() const { return failure == Failure::None; }
    bool isSuccess() const { return answered() && status >= 200 && status < 300; }
};

// The one HTTP layer of the cloud client: QNetworkAccessManager on the UI thread, awaited with QCoro.
// Never throws for HTTP or network failures; callers turn a response into their errors. Requests go
// through the system's proxy settings, except those to this machine (the local emulators), which are
// always direct.
class HttpTransport {
public:
    explicit HttpTransport(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // localhost, 127.0.0.0/8 and ::1.
    static bool isLoopbackHost(const QString& host);
    virtual ~HttpTransport() = default;
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    virtual QCoro::Task<HttpResponse> send(HttpRequest request);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

private:
    QNetworkAccessManager m_manager;
    std::chrono::milliseconds m_timeout;
};

}  // namespace lumaplan
