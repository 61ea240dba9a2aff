/*
 * Holds the signed-in user and its tokens by calling the identity toolkit endpoints and the secure
 * token endpoint over HttpTransport. It stores the refresh token and the user as JSON in the
 * SecretStore. Every sign-in path ends in _adopt, which takes the ID token, expiry and user,
 * persists them and emits userChanged; _forget clears the same state. idToken returns the cached
 * ID token and refreshes it when it is missing, forced or near expiry. Server error messages
 * become AuthError codes through clientCode, while a missing answer or a 5xx status becomes
 * CloudError.
 */
#include "cloud/auth_session.h"

#include <QByteArray>
#include <QUrl>

#include "cloud/cloud_error.h"
#include "core/log.h"

namespace lumaplan {

namespace {

using Json = nlohmann::json;

// A missing key, a non-string value and an empty string all count as absent, so callers never
// receive an empty token.
std::optional<std::string> textOf(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string() || it->get<std::string>().empty())
        return std::nullopt;
    return it->get<std::string>();
}

// Lifetimes come as decimal text ("3600"); a number is accepted too.
std::int64_t secondsOf(const Json& json, const char* key) {
    // A missing key, or text that stoll cannot read, yields 3600 seconds. stoll reads a leading
    // number, so "3600" gives 3600 and "90s" gives 90.
    const auto it = json.find(key);
    if (it == json.end())
        return 3600;
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    if (it->is_string()) {
        try {
            return std::stoll(it->get<std::string>());
        } catch (...) {
        }
    }
    return 3600;
}

// The claims of a JWT, without checking its signature: only used to read what the server told us.
Json jwtClaims(const QString& token) {
    // Only the middle, payload part is decoded. Fewer than two dot-separated parts, bad base64 or
    // JSON that is not an object all give an empty object instead of an exception.
    const auto parts = token.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return Json::object();
    const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    auto claims = Json::parse(payload.toStdString(), nullptr, false);
    return claims.is_object() ? claims : Json::object();
}

// A success status whose body is not a JSON object is thrown as a CloudError built from the
// response.
Json parseObject(const HttpResponse& response) {
    auto json = Json::parse(response.body.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw CloudError::fromResponse(response);
    return json;
}

std::string missingToken() {
    return "The answer of the authentication service holds no ID token.";
}

}  // namespace

AuthSession::AuthSession(CloudConfig config, HttpTransport& transport, SecretStore& secrets,
                         const Clock& clock, QObject* parent)
    : QObject(parent),
      m_config(std::move(config)),
      m_transport(transport),
      m_secrets(secrets),
      m_clock(clock) {}

// Keeps the part of the server message before " : " and drops trailing spaces, then maps known
// server codes. For example, "TOKEN_EXPIRED : detail" gives "user-token-expired", and an unlisted
// code goes through CloudError::kebabCode.
std::string AuthSession::clientCode(const std::string& serverMessage) {
    std::string code = serverMessage.substr(0, serverMessage.find(" : "));
    while (!code.empty() && code.back() == ' ')
        code.pop_back();
    static const std::pair<const char*, const char*> kMapped[] = {
        {"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", "requires-recent-login"},
        {"FEDERATED_USER_ID_ALREADY_LINKED", "credential-already-in-use"},
        {"EMAIL_EXISTS", "email-already-in-use"},
        {"INVALID_ID_TOKEN", "invalid-user-token"},
        {"TOKEN_EXPIRED", "user-token-expired"},
        {"USER_NOT_FOUND", "user-token-expired"},
        {"INVALID_CUSTOM_TOKEN", "invalid-custom-token"},
        {"CREDENTIAL_MISMATCH", "custom-token-mismatch"},
        {"INVALID_IDP_RESPONSE", "invalid-credential"},
        {"TOO_MANY_ATTEMPTS_TRY_LATER", "too-many-requests"},
    };
    // USER_NOT_FOUND shares user-token-expired, so _postWithIdToken treats a vanished user like an
    // expired token and retries once.
    for (const auto& [server, client] : kMapped)
        if (code == server)
            return client;
    return CloudError::kebabCode(code);
}

void AuthSession::_throwForResponse(const HttpResponse& response) const {
    // Every path throws. No answer or a 5xx status gives a CloudError. A body with a string
    // error.message gives an AuthError with the mapped code. Any other body falls back to
    // CloudError.
    if (!response.answered() || response.status >= 500)
        throw CloudError::fromResponse(response);
    const auto json = Json::parse(response.body.toStdString(), nullptr, false);
    if (json.is_object()) {
        if (const auto error = json.find("error"); error != json.end() && error->is_object()) {
            if (const auto message = error->find("message");
                message != error->end() && message->is_string()) {
                const auto text = message->get<std::string>();
                throw AuthError(clientCode(text), text);
            }
        }
    }
    throw CloudError::fromResponse(response);
}

QCoro::Task<Json> AuthSession::_post(const QUrl& url, Json body) {
    HttpRequest request{
        "POST", url, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(body.dump())};
    const HttpResponse response = co_await m_transport.send(std::move(request));
    // _throwForResponse never returns, so parseObject only sees success responses.
    if (!response.isSuccess())
        _throwForResponse(response);
    co_return parseObject(response);
}

QCoro::Task<Json> AuthSession::_postWithIdToken(const QString& method, Json body) {
    // The first attempt uses the cached token, which is refreshed only if near expiry. An invalid
    // or expired token answer triggers exactly one retry with idToken(true). Any other error, or a
    // second expiry, propagates. Each attempt overwrites body["idToken"] with the current token.
    for (int attempt = 0;; ++attempt) {
        const QString token = co_await idToken(attempt > 0);
        // An empty token means there is no user or the user is a local guest.
        if (token.isEmpty())
            throw AuthError::notLoggedIn();
        body["idToken"] = token.toStdString();
        try {
            co_return co_await _post(m_config.identityToolkitUrl(method), body);
        } catch (const AuthError& error) {
            const bool expired = error.code() == "invalid-user-token" || error.code() == "user-token-expired";
            if (!expired || attempt > 0)
                throw;
        }
    }
}

// Any problem while reading leaves the session signed out without an error: an unreadable store,
// missing or malformed JSON, or a cloud user lacking a uid or refresh token. The ID token is never
// stored, and expiry is reset to 0, so the first idToken call after restore refreshes it.
QCoro::Task<> AuthSession::restore() {
    std::optional<std::string> stored;
    try {
        stored = co_await m_secrets.read();
    } catch (const std::exception& e) {
        logLine(std::string("[AuthSession] cannot read the stored session: ") + e.what());
    }
    if (!stored)
        co_return;
    const auto json = Json::parse(*stored, nullptr, false);
    if (!json.is_object() || !json.contains("user"))
        co_return;
    AuthUser user = AuthUser::fromJson(json["user"]);
    std::string refresh = json.value("refreshToken", std::string());
    // A local guest is restored without a uid or refresh token; a cloud user needs both.
    if (!user.isLocalGuest && (user.uid.empty() || refresh.empty()))
        co_return;
    m_user = std::move(user);
    m_refreshToken = std::move(refresh);
    m_idToken.clear();
    m_expiresAtMicros = 0;
    emit userChanged();
}

// With no user the stored secret is removed, so the next restore finds nothing.
QCoro::Task<> AuthSession::_persist() {
    try {
        if (!m_user) {
            co_await m_secrets.remove();
            co_return;
        }
        Json json = {{"version", 1}, {"refreshToken", m_refreshToken}, {"user", m_user->toJson()}};
        co_await m_secrets.write(json.dump());
    } catch (const std::exception& e) {
        // The session goes on for this run; it just will not survive a restart.
        logLine(std::string("[AuthSession] cannot keep the session: ") + e.what());
    }
}

QCoro::Task<> AuthSession::_forget() {
    // Memory is cleared before persisting, so _persist takes its no-user branch and removes the
    // stored secret.
    m_user.reset();
    m_idToken.clear();
    m_refreshToken.clear();
    m_expiresAtMicros = 0;
    co_await _persist();
    emit userChanged();
}

QCoro::Task<> AuthSession::_adopt(const Json& answer, const AuthUser& user) {
    // Throws before changing any state when the answer has no ID token. A missing refreshToken
    // keeps the previous one. Expiry is now plus expiresIn seconds; 3600 gives now + 3,600,000,000
    // microseconds.
    const auto token = textOf(answer, "idToken");
    if (!token)
        throw CloudError(missingToken(), "invalid-response", 200, false);
    m_idToken = QString::fromStdString(*token);
    if (const auto refresh = textOf(answer, "refreshToken"))
        m_refreshToken = *refresh;
    m_expiresAtMicros = m_clock.nowMicroseconds() + secondsOf(answer, "expiresIn") * 1000 * 1000;
    m_user = user;
    co_await _persist();
    emit userChanged();
}

QCoro::Task<AuthUser> AuthSession::_lookup(const QString& token) {
    Json body = Json::object();
    body["idToken"] = token.toStdString();
    const Json answer =
        co_await _post(m_config.identityToolkitUrl(QStringLiteral("lookup")), std::move(body));
    const auto users = answer.find("users");
    // An answer without a users array whose first element is an object is treated as
    // USER_NOT_FOUND, which the retry logic reads as an expired token.
    if (users == answer.end() || !users->is_array() || users->empty() || !(*users)[0].is_object())
        throw AuthError("user-token-expired", "USER_NOT_FOUND");
    const Json& found = (*users)[0];
    AuthUser user;
    user.uid = found.value("localId", std::string());
    user.email = textOf(found, "email");
    user.displayName = textOf(found, "displayName");
    user.photoURL = textOf(found, "photoUrl");
    if (const auto infos = found.find("providerUserInfo"); infos != found.end() && infos->is_array()) {
        for (const auto& info : *infos)
            if (const auto id = textOf(info, "providerId"))
                user.providerIds.push_back(*id);
    }
    // The sign-in provider comes from the unverified token claims. An account counts as anonymous
    // only when the token says anonymous and the account has neither linked providers nor an
    // email.
    const Json claims = jwtClaims(token);
    std::string provider;
    if (const auto firebase = claims.find("firebase"); firebase != claims.end() && firebase->is_object())
        provider = firebase->value("sign_in_provider", std::string());
    user.isAnonymous = provider == "anonymous" && user.providerIds.empty() && !user.email;
    co_return user;
}

QCoro::Task<UserCredential> AuthSession::signUpAnonymously() {
    Json body = Json::object();
    body["returnSecureToken"] = true;
    const Json answer =
        co_await _post(m_config.identityToolkitUrl(QStringLiteral("signUp")), std::move(body));
    // The sign-up answer is adopted directly with only its localId and no lookup, and isNewUser is
    // always reported as true here.
    AuthUser user;
    user.uid = answer.value("localId", std::string());
    user.isAnonymous = true;
    co_await _adopt(answer, user);
    co_return UserCredential{m_user, std::nullopt, true};
}

QCoro::Task<UserCredential> AuthSession::signInWithCustomToken(std::string token) {
    Json body = Json::object();
    body["token"] = token;
    body["returnSecureToken"] = true;
    const Json answer =
        co_await _post(m_config.identityToolkitUrl(QStringLiteral("signInWithCustomToken")), std::move(body));
    // The ID token is checked here because _lookup needs it before _adopt runs its own check.
    const auto idToken = textOf(answer, "idToken");
    if (!idToken)
        throw CloudError(missingToken(), "invalid-response", 200, false);
    const AuthUser user = co_await _lookup(QString::fromStdString(*idToken));
    co_await _adopt(answer, user);
    co_return UserCredential{m_user, std::nullopt, answer.value("isNewUser", false)};
}

QCoro::Task<std::pair<Json, AuthUser>> AuthSession::_idpRequest(AuthCredential credential, bool link) {
    QByteArray postBody;
    // Builds the provider credential as a form-encoded postBody and leaves out empty fields. For
    // example, a Google credential with only an ID token yields
    // "id_token=…&providerId=google.com".
    const auto add = [&postBody](const char* key, const std::string& value) {
        if (value.empty())
            return;
        if (!postBody.isEmpty())
            postBody += '&';
        postBody += key;
        postBody += '=';
        postBody += QUrl::toPercentEncoding(QString::fromStdString(value));
    };
    add("id_token", credential.idToken);
    add("access_token", credential.accessToken);
    add("nonce", credential.rawNonce);
    add("providerId", credential.providerId);
    Json body = {{"requestUri", "http://localhost"},
                 {"postBody", postBody.toStdString()},
                 {"returnSecureToken", true},
                 {"returnIdpCredential", true}};
    Json answer;
    // A link needs a cloud user and posts through _postWithIdToken with the current ID token; a
    // sign-in posts without one.
    if (link) {
        if (!m_user || m_user->isLocalGuest)
            throw AuthError::notLoggedIn();
        answer = co_await _postWithIdToken(QStringLiteral("signInWithIdp"), body);
    } else {
        answer = co_await _post(m_config.identityToolkitUrl(QStringLiteral("signInWithIdp")), body);
    }
    // The service may refuse with a success status, naming the problem in the body.
    if (const auto message = textOf(answer, "errorMessage"))
        throw AuthError(clientCode(*message), *message);
    // needConfirmation maps to a link-conflict code, so AuthService handles it like an identity
    // that already belongs to another account.
    if (answer.value("needConfirmation", false))
        throw AuthError("account-exists-with-different-credential", "NEED_CONFIRMATION");
    const auto idToken = textOf(answer, "idToken");
    if (!idToken)
        throw CloudError(missingToken(), "invalid-response", 200, false);
    AuthUser user = co_await _lookup(QString::fromStdString(*idToken));
    co_return std::pair<Json, AuthUser>{std::move(answer), std::move(user)};
}

// No structured bindings of a co_await result below: GCC 12 lays them out wrongly in the coroutine
// frame (the credential was overwritten, then freed twice).
QCoro::Task<UserCredential> AuthSession::signInWithCredential(AuthCredential credential) {
    const std::pair<Json, AuthUser> result = co_await _idpRequest(credential, false);
    co_await _adopt(result.first, result.second);
    // isNewUser comes from the service answer, while linkWithCredential always reports false.
    co_return UserCredential{m_user, credential, result.first.value("isNewUser", false)};
}

QCoro::Task<UserCredential> AuthSession::linkWithCredential(AuthCredential credential) {
    const std::pair<Json, AuthUser> result = co_await _idpRequest(credential, true);
    co_await _adopt(result.first, result.second);
    co_return UserCredential{m_user, credential, false};
}

QCoro::Task<> AuthSession::reauthenticateWithCredential(AuthCredential credential) {
    if (!m_user || m_user->isLocalGuest)
        throw AuthError::notLoggedIn();
    // The uid is captured before awaiting so the answer can be compared with the account that
    // asked. A credential of another account throws user-mismatch before _adopt, so the session
    // stays as it was.
    const std::string uid = m_user->uid;
    const std::pair<Json, AuthUser> result = co_await _idpRequest(credential, false);
    if (result.second.uid != uid)
        throw AuthError("user-mismatch", "USER_MISMATCH");
    co_await _adopt(result.first, result.second);
}

QCoro::Task<> AuthSession::reload() {
    if (!m_user || m_user->isLocalGuest)
        throw AuthError::notLoggedIn();
    const QString token = co_await idToken();
    AuthUser user = co_await _lookup(token);
    // If the user was signed out or switched during the lookup, the result is dropped instead of
    // overwriting the new session.
    if (!m_user || m_user->uid != user.uid)
        co_return;
    m_user = std::move(user);
    co_await _persist();
    emit userChanged();
}

QCoro::Task<> AuthSession::updateProfile(std::optional<std::string> displayName,
                                         std::optional<std::string> photoURL) {
    if (!m_user || m_user->isLocalGuest)
        throw AuthError::notLoggedIn();
    Json body = {{"returnSecureToken", true}};
    Json cleared = Json::array();
    // An empty string asks the service to delete that attribute, a value sets it, and nullopt
    // leaves it alone. For example, displayName "" with photoURL nullopt sends deleteAttribute
    // ["DISPLAY_NAME"].
    if (displayName) {
        if (displayName->empty())
            cleared.push_back("DISPLAY_NAME");
        else
            body["displayName"] = *displayName;
    }
    if (photoURL) {
        if (photoURL->empty())
            cleared.push_back("PHOTO_URL");
        else
            body["photoUrl"] = *photoURL;
    }
    if (!cleared.empty())
        body["deleteAttribute"] = cleared;
    const std::string uid = m_user->uid;
    co_await _postWithIdToken(QStringLiteral("update"), body);
    // The local copy changes only if the same user is still signed in after the call.
    if (!m_user || m_user->uid != uid)
        co_return;
    const auto orNone = [](const std::string& text) {
        return text.empty() ? std::nullopt : std::optional<std::string>(text);
    };
    if (displayName)
        m_user->displayName = orNone(*displayName);
    if (photoURL)
        m_user->photoURL = orNone(*photoURL);
    co_await _persist();
    emit userChanged();
}

QCoro::Task<> AuthSession::deleteUser() {
    if (!m_user)
        throw AuthError::notLoggedIn();
    // A local guest has no server account, so only local state is forgotten. For a cloud user the
    // server delete must succeed first, and its exception skips _forget.
    if (!m_user->isLocalGuest)
        co_await _postWithIdToken(QStringLiteral("delete"), Json::object());
    co_await _forget();
}

QCoro::Task<> AuthSession::signOut() {
    // Nothing to clear when neither a user nor a refresh token remains.
    if (!m_user && m_refreshToken.empty())
        co_return;
    co_await _forget();
}

QCoro::Task<> AuthSession::signInLocalGuest() {
    // The local guest holds no uid and no tokens; it is persisted so restore brings it back.
    AuthUser guest;
    guest.isAnonymous = true;
    guest.isLocalGuest = true;
    m_user = guest;
    m_idToken.clear();
    m_refreshToken.clear();
    m_expiresAtMicros = 0;
    co_await _persist();
    emit userChanged();
}

QCoro::Task<QString> AuthSession::idToken(bool forceRefresh) {
    // Local guests and signed-out sessions get an empty string. The token is refreshed
    // kRefreshMarginMicros before m_expiresAtMicros, so with an expiry of 0 after restore it
    // always refreshes.
    if (!m_user || m_user->isLocalGuest)
        co_return QString();
    const bool expiring = m_clock.nowMicroseconds() >= m_expiresAtMicros - kRefreshMarginMicros;
    if (forceRefresh || expiring || m_idToken.isEmpty())
        co_await _refresh();
    // A copy: this QCoro moves from a non-const lvalue given to co_return, and the token stays here.
    co_return QString(m_idToken);
}

QCoro::Task<> AuthSession::_refresh() {
    // Without a refresh token the session is forgotten and user-token-expired is thrown.
    if (m_refreshToken.empty()) {
        co_await _forget();
        throw AuthError("user-token-expired", "MISSING_REFRESH_TOKEN");
    }
    const std::string uid = m_user ? m_user->uid : std::string();
    HttpRequest request{"POST",
                        m_config.secureTokenUrl(),
                        {{"Content-Type", "application/x-www-form-urlencoded"}},
                        "grant_type=refresh_token&refresh_token=" +
                            QUrl::toPercentEncoding(QString::fromStdString(m_refreshToken))};
    const HttpResponse response = co_await m_transport.send(std::move(request));
    Json answer;
    std::optional<AuthError> refused;
    // An AuthError, a refusal named by the server, is held and handled after the try, because
    // _forget has to be awaited outside the catch handler.
    try {
        if (!response.isSuccess())
            _throwForResponse(response);
        answer = parseObject(response);
    } catch (const AuthError& error) {
        refused = error;
    }
    if (refused) {
        // The server refuses the refresh token (revoked, user deleted or disabled): sign out cleanly.
        logLine("[AuthSession] refresh refused, signing out: " + refused->code());
        co_await _forget();
        throw AuthError("user-token-expired", refused->what());
    }
    // The uid was captured before the request; if the user changed during it, the answer is
    // discarded.
    if (!m_user || m_user->uid != uid)
        co_return;  // signed out or switched meanwhile
    // The new token is read from id_token, or from access_token when id_token is absent.
    const auto token =
        textOf(answer, "id_token") ? textOf(answer, "id_token") : textOf(answer, "access_token");
    if (!token)
        throw CloudError(missingToken(), "invalid-response", response.status, false);
    m_idToken = QString::fromStdString(*token);
    // The secret is rewritten only when the server returns a different refresh token; the ID token
    // is kept in memory only.
    if (const auto refresh = textOf(answer, "refresh_token"); refresh && *refresh != m_refreshToken) {
        m_refreshToken = *refresh;
        co_await _persist();
    }
    // A missing expires_in gives the default lifetime of 3600 seconds.
    m_expiresAtMicros = m_clock.nowMicroseconds() + secondsOf(answer, "expires_in") * 1000 * 1000;
}

}  // namespace lumaplan
