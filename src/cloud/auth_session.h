#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "cloud/auth_credential.h"
#include "cloud/auth_user.h"
#include "cloud/cloud_config.h"
#include "cloud/http_transport.h"
#include "cloud/secret_store.h"
#include "core/clock.h"

namespace lumaplan {

// The authentication session: the signed-in user and their tokens, spoken over the Identity Toolkit
// and Secure Token REST forms. It is the "authentication service" the sign-in code builds on.
//
// The ID token is renewed from the refresh token shortly before it expires, by the injected clock
// (never by the token's own claims: the emulator does not check expiry). A refresh token that the
// server refuses signs the user out here; local data is not touched. The refresh token and the user
// are kept in the secret store, so the session survives a restart, even one without network.
//
// userChanged() is emitted after every change of the user: sign-in, sign-out, link, profile update,
// reload. Server refusals throw AuthError with the client codes ("credential-already-in-use",
// "requires-recent-login", …); unreachable servers and broken answers throw CloudError. A failed
// operation leaves the session as it was. UI thread only.
class AuthSession : public QObject {
    Q_OBJECT

public:
    AuthSession(CloudConfig config, HttpTransport& transport, SecretStore& secrets,
                const Clock& clock = defaultClock(), QObject* parent = nullptr);

    const CloudConfig& config() const { return m_config; }
    bool isCloudConfigured() const { return m_config.isConfigured(); }
    const std::optional<AuthUser>& currentUser() const { return m_user; }

    // Loads the session of the previous run from the secret store, without network.
    QCoro::Task<> restore();

    QCoro::Task<UserCredential> signUpAnonymously();
    QCoro::Task<UserCredential> signInWithCustomToken(std::string token);
    // Signs in with a provider credential (creating the account when it is new).
    QCoro::Task<UserCredential> signInWithCredential(AuthCredential credential);
    // Adds the credential to the current user; the uid stays.
    QCoro::Task<UserCredential> linkWithCredential(AuthCredential credential);
    // Proves again that the current user holds the credential; fails with "user-mismatch" when the
    // credential belongs to someone else, leaving the session as it was.
    QCoro::Task<> reauthenticateWithCredential(AuthCredential credential);
    // Refreshes the user's fields from the server.
    QCoro::Task<> reload();
    // Sets (a text) or leaves (nothing) the display name and photo address; an empty text clears it.
    QCoro::Task<> updateProfile(std::optional<std::string> displayName, std::optional<std::string> photoURL);
    // Deletes the account on the server, then signs out locally.
    QCoro::Task<> deleteUser();
    // Forgets the user and the tokens. Never fails.
    QCoro::Task<> signOut();

    // Offline guest: a signed-in state without an account (no cloud configured or reachable).
    QCoro::Task<> signInLocalGuest();

    // A valid ID token, refreshed first when it expires within five minutes (or when forced); empty
    // when nobody or a local guest is signed in.
    QCoro::Task<QString> idToken(bool forceRefresh = false);

    // The ID token's remaining lifetime ends at this point of the client's clock (microseconds).
    std::int64_t idTokenExpiresAt() const { return m_expiresAtMicros; }

    static constexpr std::int64_t kRefreshMarginMicros = 5LL * 60 * 1000 * 1000;

    // Maps an Identity Toolkit error code ("CREDENTIAL_TOO_OLD_LOGIN_AGAIN : …") to the client code.
    static std::string clientCode(const std::string& serverMessage);

signals:
    void userChanged();

private:
    QCoro::Task<nlohmann::json> _post(const QUrl& url, nlohmann::json body);
    // Posts with the current ID token in `idToken`, refreshing once and retrying when the server says
    // the token has expired.
    QCoro::Task<nlohmann::json> _postWithIdToken(const QString& method, nlohmann::json body);
    QCoro::Task<> _refresh();
    QCoro::Task<std::pair<nlohmann::json, AuthUser>> _idpRequest(AuthCredential credential, bool link);
    QCoro::Task<AuthUser> _lookup(const QString& idToken);
    QCoro::Task<> _adopt(const nlohmann::json& answer, const AuthUser& user);
    QCoro::Task<> _persist();
    QCoro::Task<> _forget();
    void _throwForResponse(const HttpResponse& response) const;

    CloudConfig m_config;
    HttpTransport& m_transport;
    SecretStore& m_secrets;
    const Clock& m_clock;

    std::optional<AuthUser> m_user;
    QString m_idToken;
    std::string m_refreshToken;
    std::int64_t m_expiresAtMicros = 0;
};

}  // namespace lumaplan
