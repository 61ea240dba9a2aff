/*
 * Carries out the settings window's account calls: linking this PC with a secret, reporting the
 * signed-in user, signing out, and resetting all data. handle() routes a method name and a variant
 * of arguments to the matching member. Every answer is a QVariantMap with "ok"; a failure also has
 * "message", and linking failures may add "code" and "httpStatus". Exceptions from the awaited
 * collaborator calls are caught and logged, then returned as failure answers.
 */
#include "state/pc_link_handlers.h"

#include <exception>

#include "cloud/cloud_error.h"
#include "core/log.h"

namespace lumaplan {

namespace {

QVariantMap okAnswer() {
    return QVariantMap{{QStringLiteral("ok"), true}};
}

QVariantMap failure(const QString& message) {
    return QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("message"), message}};
}

// The failure with the error's code and, for a cloud call, the HTTP status (0: the server was never
// reached), so that the window that shows it can put it in the user's words.
QVariantMap failure(const std::exception& error) {
    // The message comes from what(). "code" is added only for a LumaplanError.
    QVariantMap answer = failure(QString::fromUtf8(error.what()));
    if (const auto* known = dynamic_cast<const LumaplanError*>(&error))
        answer.insert(QStringLiteral("code"), QString::fromStdString(known->code()));
    if (const auto* cloud = dynamic_cast<const CloudError*>(&error)) {
        // "httpStatus" is added for an unreachable server (status 0) or a nonzero status. A
        // reachable cloud error with status 0 gets no "httpStatus".
        if (cloud->unreachable() || cloud->httpStatus() != 0)
            answer.insert(QStringLiteral("httpStatus"), cloud->httpStatus());
    }
    return answer;
}

QVariant orNull(const std::optional<std::string>& text) {
    // Absent text becomes a null QVariant, so the key is still present in the answer.
    return text ? QVariant(QString::fromStdString(*text)) : QVariant();
}

std::optional<QString> textArgument(const QVariantMap& map, const char* key) {
    const auto it = map.find(QString::fromLatin1(key));
    // An absent or null value, or one that cannot convert to text, gives nullopt; any value that
    // can convert is taken as text.
    if (it == map.end() || it->isNull() || !it->canConvert<QString>())
        return std::nullopt;
    return it->toString();
}

}  // namespace

PcLinkHandlers::PcLinkHandlers(AuthSession& session, DeviceLinkService& links,
                               DeviceIdentityService& identity, SyncCoordinator& sync,
                               AccountDataResetService& reset, UserHandoff handoff)
    : m_session(session),
      m_links(links),
      m_identity(identity),
      m_sync(sync),
      m_reset(reset),
      m_handoff(std::move(handoff)) {}

// Anonymous users, guests of this computer and empty ids do not count as a real account.
bool PcLinkHandlers::_isRealAccount() const {
    const auto& user = m_session.currentUser();
    return user && !user->isAnonymous && !user->isLocalGuest && !user->uid.empty();
}

QCoro::Task<QVariantMap> PcLinkHandlers::handle(QString method, QVariant argument) {
    // An argument that is not a map gives an empty map, so every key reads as absent. A missing
    // secret then fails as kMissingSecret.
    const QVariantMap map = argument.toMap();
    if (method == QLatin1String("pcLinkWithSecret"))
        co_return co_await pcLinkWithSecret(textArgument(map, "secret"), textArgument(map, "nickname"));
    if (method == QLatin1String("pcLinkGetStatus"))
        co_return pcLinkGetStatus();
    if (method == QLatin1String("pcLinkSignOut"))
        co_return co_await pcLinkSignOut();
    if (method == QLatin1String("resetAllData"))
        co_return co_await resetAllData(map.value(QStringLiteral("includeRemote")));
    // Unknown methods get a failure answer rather than an exception.
    co_return failure(QStringLiteral("Unknown call: ") + method);
}

QCoro::Task<QVariantMap> PcLinkHandlers::pcLinkWithSecret(std::optional<QString> secret,
                                                          std::optional<QString> nickname) {
    // Linking is refused only when a real account is signed in; an anonymous user or a local guest
    // may link.
    if (_isRealAccount())
        co_return failure(QString::fromLatin1(kAlreadyLinked));
    // Both values are trimmed, so a secret of only spaces counts as missing, and an empty nickname
    // is sent as none.
    const QString key = secret.value_or(QString()).trimmed();
    const QString name = nickname.value_or(QString()).trimmed();
    if (key.isEmpty())
        co_return failure(QString::fromLatin1(kMissingSecret));
    try {
        const std::string deviceId = m_identity.getDeviceId();
        const std::optional<std::string> nick =
            name.isEmpty() ? std::nullopt : std::optional(name.toStdString());
        // The order is: get a token for this device, sign in with it, hand the new user over, then
        // run a full sync. A failure stops at that step, and the steps already done stay done.
        const std::string token = co_await m_links.linkWithSecret(deviceId, key.toStdString(), nick);
        co_await m_session.signInWithCustomToken(token);
        if (m_handoff)
            m_handoff(m_session.currentUser());
        co_await m_sync.syncAll();
    } catch (const std::exception& e) {
        logLine(std::string("[PcLinkHandlers] pcLinkWithSecret failed: ") + e.what());
        co_return failure(e);
    }
    co_return okAnswer();
}

QVariantMap PcLinkHandlers::pcLinkGetStatus() const {
    const auto& user = m_session.currentUser();
    QVariantMap answer = okAnswer();
    // A guest of this computer alone has no account id: null, as for nobody signed in.
    answer[QStringLiteral("uid")] =
        user && !user->uid.empty() ? QVariant(QString::fromStdString(user->uid)) : QVariant();
    // With nobody signed in, "isAnonymous" is false and the other fields are null.
    answer[QStringLiteral("isAnonymous")] = user ? user->isAnonymous : false;
    answer[QStringLiteral("email")] = user ? orNull(user->email) : QVariant();
    answer[QStringLiteral("displayName")] = user ? orNull(user->displayName) : QVariant();
    return answer;
}

QCoro::Task<QVariantMap> PcLinkHandlers::pcLinkSignOut() {
    try {
        // The device is revoked only for a real account. If the revoke throws, the sign-out is
        // skipped and a failure is returned, with no "code".
        if (_isRealAccount())
            co_await m_links.revokeDevice(m_identity.getDeviceId());
        co_await m_session.signOut();
    } catch (const std::exception& e) {
        logLine(std::string("[PcLinkHandlers] pcLinkSignOut failed: ") + e.what());
        co_return failure(QString::fromUtf8(e.what()));
    }
    co_return okAnswer();
}

QCoro::Task<QVariantMap> PcLinkHandlers::resetAllData(QVariant includeRemote) {
    // Only an explicit boolean false keeps the reset local. An absent value, null, or the text
    // "false" (not a Bool) all give remote true.
    const bool remote = !(includeRemote.typeId() == QMetaType::Bool && !includeRemote.toBool());
    try {
        co_await m_reset.resetAll(remote);
    } catch (const std::exception& e) {
        logLine(std::string("[PcLinkHandlers] resetAllData failed: ") + e.what());
        co_return failure(QString::fromUtf8(e.what()));
    }
    co_return okAnswer();
}

}  // namespace lumaplan
