#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

#include "cloud/auth_session.h"
#include "cloud/cloud_functions.h"

namespace lumaplan {

// The link and revoke calls of a PC: `linkPcWithKey` turns a one-time link key into a custom sign-in
// token for the key's account; `revokeDevice` removes a device of the signed-in account. Error answers
// throw CloudError with the function's status and message, and " | details=<JSON>" when the answer
// carries details. UI thread only.
class DeviceLinkService {
public:
    DeviceLinkService(CloudFunctions& functions, AuthSession& session);
    static DeviceLinkService& instance();

    // The custom token. `nickname` is sent only when it is given and not blank after trimming.
    // Throws LumaplanError "Missing customToken in response" when the answer has no token.
    QCoro::Task<std::string> linkWithSecret(std::string deviceId, std::string secret,
                                            std::optional<std::string> nickname = std::nullopt);
    // Throws AuthError "not-logged-in" without a signed-in user.
    QCoro::Task<> revokeDevice(std::string deviceId);

    static constexpr const char* kMissingTokenMessage = "Missing customToken in response";

private:
    CloudFunctions& m_functions;
    AuthSession& m_session;
};

}  // namespace lumaplan
