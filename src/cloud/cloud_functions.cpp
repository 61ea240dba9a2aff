/*
 * Calls HTTPS callable functions. callWithToken posts the payload wrapped under "data", returns
 * the "result" member of a successful answer and otherwise throws the CloudError built by errorOf.
 * call() first asks the session for the ID token, then takes the same path.
 */
#include "cloud/cloud_functions.h"

#include "cloud/cloud_error.h"

namespace lumaplan {

using Json = nlohmann::json;

CloudFunctions::CloudFunctions(HttpTransport& transport, AuthSession& session)
    : m_transport(transport), m_session(session) {}

// Unanswered requests and bodies that are not JSON objects get fromResponse's texts unchanged.
CloudError CloudFunctions::errorOf(const HttpResponse& response, bool withDetails) {
    if (!response.answered())
        return CloudError::fromResponse(response);
    const auto body = Json::parse(response.body.toStdString(), nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return CloudError::fromResponse(response);
    const auto error = body.find("error");
    // A 200 answer that reaches errorOf had no usable result; without an error object it is
    // reported as a missing result, not as a server fault. A 200 with an error object falls
    // through to the usual status text.
    if (response.status == 200 && (error == body.end() || !error->is_object()))
        return CloudError("invalid-response: missing result", "invalid-response", 200, false);
    CloudError base = CloudError::fromResponse(response);
    // Details are appended only when asked for and not null; the base code, status and unreachable
    // flag are kept.
    if (withDetails && error != body.end() && error->is_object()) {
        if (const auto details = error->find("details"); details != error->end() && !details->is_null())
            return CloudError(std::string(base.what()) + " | details=" + details->dump(), base.code(),
                              base.httpStatus(), base.unreachable());
    }
    return base;
}

QCoro::Task<Json> CloudFunctions::call(QString name, Json payload, bool withDetails) {
    const QString token = co_await m_session.idToken();
    co_return co_await callWithToken(std::move(name), std::move(payload), token, withDetails);
}

QCoro::Task<Json> CloudFunctions::callWithToken(QString name, Json payload, QString token, bool withDetails) {
    HttpRequest request;
    request.method = "POST";
    request.url = m_session.config().callableUrl(name);
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    // With an empty token no Authorization header is sent, so the function receives an
    // unauthenticated call.
    if (!token.isEmpty())
        request.headers.append({"Authorization", "Bearer " + token.toUtf8()});
    // A null payload is sent as an empty object, so "data" is never null in the body.
    request.body =
        QByteArray::fromStdString(Json{{"data", payload.is_null() ? Json::object() : payload}}.dump());
    const HttpResponse response = co_await m_transport.send(std::move(request));
    // Success needs status 200, an object body, a "result" key and no "error" key; a 200 carrying
    // both keys goes to errorOf.
    if (response.answered() && response.status == 200) {
        const auto body = Json::parse(response.body.toStdString(), nullptr, false);
        if (body.is_object() && !body.contains("error") && body.contains("result"))
            co_return body["result"];
    }
    throw errorOf(response, withDetails);
}

}  // namespace lumaplan
