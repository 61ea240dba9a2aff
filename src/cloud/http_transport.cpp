/*
 * Sends each request through one QNetworkAccessManager whose proxy factory sends loopback hosts
 * direct and everything else through the system proxy. send() awaits the reply and turns it into
 * an HttpResponse. When a server answered, the response carries its status and body. When no
 * answer came, it carries a Timeout or Network failure with Qt's error text instead.
 */
#include "cloud/http_transport.h"

#include <qcoro/qcoronetworkreply.h>

#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>

namespace lumaplan {

namespace {

// The system's proxy settings (the desktop's, or http_proxy / https_proxy / no_proxy) for the cloud,
// and none for this machine itself, where the emulators answer.
class SystemProxyButLoopback final : public QNetworkProxyFactory {
public:
    // The manager asks this for each request. A loopback peer gets a single NoProxy entry, so
    // traffic to the local emulators never goes through a system proxy.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        if (HttpTransport::isLoopbackHost(query.peerHostName()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

}  // namespace

bool HttpTransport::isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

HttpTransport::HttpTransport(std::chrono::milliseconds timeout) : m_timeout(timeout) {
    // The manager owns the factory.
    m_manager.setProxyFactory(new SystemProxyButLoopback);
}

QCoro::Task<HttpResponse> HttpTransport::send(HttpRequest request) {
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Qt aborts a transfer that stalls for this many milliseconds (30000 with the default), and
    // the error mapping below counts that as Timeout.
    networkRequest.setTransferTimeout(static_cast<int>(m_timeout.count()));
    // Manual policy: a 3xx comes back as an answered response with its own status and is not
    // followed.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);

    // deleteLater defers deleting the reply to the event loop, and the unique_ptr does this on
    // every return path.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_manager.sendCustomRequest(networkRequest, request.method, request.body),
        [](QNetworkReply* r) { r->deleteLater(); });
    co_await qCoro(reply.get()).waitForFinished();

    HttpResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any status counts as an answer, so a 404 or 500 is returned with its body and Failure::None.
    if (status.isValid()) {
        response.status = status.toInt();
        response.body = reply->readAll();
        co_return response;
    }
    // Without a status the request got no answer; cancelled and timed-out transfers map to
    // Timeout, everything else to Network.
    const auto error = reply->error();
    response.failure =
        (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            ? HttpResponse::Failure::Timeout
            : HttpResponse::Failure::Network;
    response.failureText = reply->errorString();
    co_return response;
}

}  // namespace lumaplan
