/*
 * Signs a user in to Google from a desktop app through Qt's OAuth 2 authorization code flow with
 * PKCE. A local HTTP server on a system-chosen loopback port receives the redirect, the system
 * browser shows the consent page, and the coroutine waits for one flowFinished signal raised by
 * success, an error, a failed browser launch or the time limit. On success the access and ID
 * tokens come from the flow, and the email, name and picture are read from the ID token's claims.
 * Silent sign-in, sign-out and disconnect do nothing.
 */
#include "cloud/google_desktop_sign_in.h"

#include <qcoro/qcorosignal.h>

#include <QCryptographicHash>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/log.h"

namespace lumaplan {

namespace {

// One opener for the whole process, replaceable through setBrowserOpener; it reports whether the
// launcher process started, not whether a page opened.
GoogleDesktopSignIn::BrowserOpener& browserOpener() {
    static GoogleDesktopSignIn::BrowserOpener opener = [](const QUrl& url) {
#ifdef Q_OS_WIN
        return QProcess::startDetached(QStringLiteral("rundll32"),
                                       {QStringLiteral("url.dll,FileProtocolHandler"), url.toString()});
#else
        return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString()});
#endif
    };
    return opener;
}

// Reads the claims from the middle, base64url part of the token; fewer than two parts, JSON that
// fails to parse (parsed without exceptions) or a non-object payload gives an empty object.
nlohmann::json jwtClaims(const QString& token) {
    const auto parts = token.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return nlohmann::json::object();
    const auto claims = nlohmann::json::parse(
        QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding).toStdString(), nullptr,
        false);
    return claims.is_object() ? claims : nlohmann::json::object();
}

}  // namespace

GoogleDesktopSignIn::GoogleDesktopSignIn(CloudConfig config, HttpTransport& transport)
    : m_config(std::move(config)), m_transport(transport) {}

void GoogleDesktopSignIn::setBrowserOpener(BrowserOpener opener) {
    browserOpener() = std::move(opener);
}

// 64 characters drawn with the system random generator from the 66 unreserved characters (sizeof
// less the terminating zero), inside PKCE's limit of 43 to 128.
QByteArray GoogleDesktopSignIn::makeCodeVerifier() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    QByteArray verifier;
    for (int i = 0; i < 64; ++i)
        verifier += kAlphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof(kAlphabet) - 1))];
    return verifier;
}

// The S256 challenge: the SHA-256 digest in unpadded base64url, 43 characters for its 32 bytes.
QByteArray GoogleDesktopSignIn::codeChallenge(const QByteArray& verifier) {
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QCoro::Task<std::optional<GoogleAccount>> GoogleDesktopSignIn::signIn() {
    if (m_config.googleOAuthClientId.isEmpty()) {
        logLine("[GoogleDesktopSignIn] no googleOAuthClientId in cloud.json");
        co_return std::nullopt;
    }
    // Port 0 lets the system pick a free loopback port; the handler is closed as soon as the wait
    // ends, whatever the outcome.
    auto handler = std::make_unique<QOAuthHttpServerReplyHandler>(QHostAddress(QHostAddress::LocalHost), 0);
    handler->setCallbackText(QStringLiteral("Lumaplan: you can close this window now."));
    QOAuth2AuthorizationCodeFlow flow;
    flow.setAuthorizationUrl(QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")));
    flow.setAccessTokenUrl(QUrl(QStringLiteral("https://oauth2.googleapis.com/token")));
    flow.setClientIdentifier(m_config.googleOAuthClientId);
    flow.setClientIdentifierSharedKey(m_config.googleOAuthClientSecret);
    flow.setScope(QStringLiteral("openid email profile"));
    flow.setReplyHandler(handler.get());

    const QByteArray verifier = makeCodeVerifier();
    // The same verifier, captured by value, goes out as its challenge with the authorization
    // request and as itself with the token request, which ties both requests to this sign-in;
    // select_account makes Google show the account chooser each time.
    flow.setModifyParametersFunction(
        [verifier](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* parameters) {
            if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
                parameters->insert(QStringLiteral("code_challenge"), codeChallenge(verifier));
                parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
                parameters->insert(QStringLiteral("prompt"), QStringLiteral("select_account"));
            } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
                // The code arrives percent-encoded from the redirect; the token endpoint wants it plain.
                const QString code = parameters->value(QStringLiteral("code")).toString();
                parameters->replace(QStringLiteral("code"), QUrl::fromPercentEncoding(code.toUtf8()));
                parameters->insert(QStringLiteral("code_verifier"), verifier);
            }
        });

    // Every outcome ends the wait through flowFinished, but only the granted handler sets granted,
    // so time-out, error and a failed browser start all give nothing. The lambdas capture this
    // coroutine's locals, which stay alive until it returns.
    bool granted = false;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, this, &GoogleDesktopSignIn::flowFinished);
    connect(&flow, &QAbstractOAuth::granted, this, [&] {
        granted = true;
        emit flowFinished();
    });
    connect(&flow, &QAbstractOAuth2::error, this, [this](const QString& error, const QString&, const QUrl&) {
        logLine("[GoogleDesktopSignIn] " + error.toStdString());
        emit flowFinished();
    });
    connect(&flow, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) {
        if (!browserOpener()(url))
            emit flowFinished();
    });
    // The limit starts before grant(), so a browser that never calls back cannot keep the
    // coroutine waiting forever.
    limit.start(m_waitLimit);
    flow.grant();
    co_await qCoro(this, &GoogleDesktopSignIn::flowFinished);
    handler->close();
    if (!granted)
        co_return std::nullopt;

    GoogleAccount account;
    account.accessToken = flow.token().toStdString();
    const QString idToken = flow.extraTokens().value(QStringLiteral("id_token")).toString();
    account.idToken = idToken.toStdString();
    const auto claims = jwtClaims(idToken);
    // A missing claim leaves its field empty.
    account.email = claims.value("email", std::string());
    account.displayName = claims.value("name", std::string());
    account.photoUrl = claims.value("picture", std::string());
    co_return account;
}

// Always answers nothing: no stored session is resumed here.
QCoro::Task<std::optional<GoogleAccount>> GoogleDesktopSignIn::signInSilently() {
    co_return std::nullopt;
}

// Nothing to clear: sign-out and disconnect both complete at once.
QCoro::Task<> GoogleDesktopSignIn::signOut() {
    co_return;
}

QCoro::Task<> GoogleDesktopSignIn::disconnect() {
    co_return;
}

}  // namespace lumaplan
