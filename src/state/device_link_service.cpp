/*
 * Builds the JSON payloads for two cloud functions and sends them through CloudFunctions. It also
 * checks the link answer for its token. The shared instance uses the shared functions client and
 * auth session.
 */
#include "state/device_link_service.h"

#include <QString>

#include "cloud/cloud_error.h"
#include "cloud/cloud_services.h"

namespace lumaplan {

using Json = nlohmann::json;

namespace {

std::string trimmed(const std::string& text) {
    // Trims whitespace as QString::trimmed defines it.
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

DeviceLinkService::DeviceLinkService(CloudFunctions& functions, AuthSession& session)
    : m_functions(functions), m_session(session) {}

DeviceLinkService& DeviceLinkService::instance() {
    static DeviceLinkService service(CloudServices::instance().functions(), CloudServices::instance().session());
    return service;
}

QCoro::Task<std::string> DeviceLinkService::linkWithSecret(std::string deviceId, std::string secret,
                                                           std::optional<std::string> nickname) {
    Json payload = Json::object();
    payload["secret"] = secret;
    payload["deviceId"] = deviceId;
    // Platform and appVersion are fixed values for this client, not read from the build.
    payload["platform"] = "windows";
    payload["appVersion"] = "desktop";
    if (nickname) {
        const std::string name = trimmed(*nickname);
        if (!name.empty())
            payload["nickname"] = name;
    }
    const Json answer = co_await m_functions.call(QStringLiteral("linkPcWithKey"), std::move(payload), true);
    // find() is only called on an object; for any other answer the iterator is left at end(),
    // which the next check rejects.
    const auto token = answer.is_object() ? answer.find("customToken") : answer.end();
    // A missing key, a non-string value and an empty string all fail in the same way.
    if (!answer.is_object() || token == answer.end() || !token->is_string() ||
        token->get<std::string>().empty())
        throw LumaplanError(kMissingTokenMessage, "invalid-response");
    co_return token->get<std::string>();
}

QCoro::Task<> DeviceLinkService::revokeDevice(std::string deviceId) {
    const auto& user = m_session.currentUser();
    // Local guests count as not signed in; anonymous users pass this check.
    if (!user || user->isLocalGuest)
        throw AuthError::notLoggedIn();
    Json payload = Json::object();
    payload["deviceId"] = deviceId;
    co_await m_functions.call(QStringLiteral("revokeDevice"), std::move(payload), true);
}

}  // namespace lumaplan
