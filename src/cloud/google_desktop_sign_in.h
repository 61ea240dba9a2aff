#pragma once

#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

#include "cloud/cloud_config.h"
#include "cloud/google_sign_in.h"
#include "cloud/http_transport.h"

namespace lumaplan {

// Google sign-in on the desktop: the system browser opens Google's consent page; Google redirects
// to a loopback listener on 127.0.0.1 (any free port) with an authorization code, which is exchanged
// with the PKCE verifier (S256) for the account's ID and access tokens (Qt NetworkAuth). The OAuth
// client id and secret come from cloud.json ("googleOAuthClientId", "googleOAuthClientSecret").
// A denied consent, a closed browser (no answer within the wait) or a missing client id count as
// cancelled: signIn() gives nothing. There is no silent sign-in: Google's own session is not kept.
class GoogleDesktopSignIn : public QObject, public GoogleSignIn {
    Q_OBJECT

public:
    GoogleDesktopSignIn(CloudConfig config, HttpTransport& transport);

    QCoro::Task<std::optional<GoogleAccount>> signIn() override;
    QCoro::Task<std::optional<GoogleAccount>> signInSilently() override;
    QCoro::Task<> signOut() override;
    QCoro::Task<> disconnect() override;

    // How the consent page is opened; the application sets one that uses the desktop's browser.
    using BrowserOpener = std::function<bool(const QUrl&)>;
    static void setBrowserOpener(BrowserOpener opener);

    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }

    // RFC 7636: a 64-character verifier and its BASE64URL(SHA-256) challenge without padding.
    static QByteArray makeCodeVerifier();
    static QByteArray codeChallenge(const QByteArray& verifier);

signals:
    void flowFinished();

private:
    CloudConfig m_config;
    HttpTransport& m_transport;
    std::chrono::milliseconds m_waitLimit = std::chrono::minutes(5);
};

}  // namespace lumaplan
