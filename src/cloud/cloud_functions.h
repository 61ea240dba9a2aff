#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <nlohmann/json.hpp>

#include "cloud/auth_session.h"
#include "cloud/cloud_error.h"
#include "cloud/http_transport.h"

namespace lumaplan {

// HTTPS callable functions: POST {"data": payload} with the signed-in user's ID token, answer under
// "result". Failures throw CloudError with the client's texts:
//   body not a JSON object:   "Invalid response (<status>): <body>"
//   200 without "result":     "invalid-response: missing result"
//   otherwise:                "<status, default INTERNAL>: <message, default Unknown error> (HTTP <code>)",
//                             with " | details=<JSON>" appended when `withDetails` and details are present.
class CloudFunctions {
public:
    CloudFunctions(HttpTransport& transport, AuthSession& session);

    QCoro::Task<nlohmann::json> call(QString name, nlohmann::json payload, bool withDetails = false);
    // The same call with a bearer token the caller holds (none is sent when it is empty).
    QCoro::Task<nlohmann::json> callWithToken(QString name, nlohmann::json payload, QString idToken,
                                              bool withDetails = false);

    // The error text of a callable answer that is not a result (exposed for the texts' tests).
    static CloudError errorOf(const HttpResponse& response, bool withDetails);

private:
    HttpTransport& m_transport;
    AuthSession& m_session;
};

}  // namespace lumaplan
