#pragma once

#include <string>

#include "cloud/http_transport.h"
#include "core/lumaplan_error.h"

namespace lumaplan {

// A failed call to the cloud. code() is the kebab-case status ("permission-denied", "unavailable",
// "invalid-response", …); unreachable() tells a server that could not be reached or answered with a
// server fault (no answer, timeout, 5xx, an answer that is not JSON) from a refusal by a working
// server.
class CloudError : public LumaplanError {
public:
    CloudError(const std::string& message, std::string code, int httpStatus, bool unreachable)
        : LumaplanError(message, std::move(code)), m_httpStatus(httpStatus), m_unreachable(unreachable) {}

    int httpStatus() const { return m_httpStatus; }
    bool unreachable() const { return m_unreachable; }

    // The error of a response that is not a success, in the client's fixed texts:
    //   no answer:                 "UNAVAILABLE: <reason> (HTTP 0)" / "DEADLINE_EXCEEDED: <reason> (HTTP 0)"
    //   body not a JSON object:    "Invalid response (<status>): <body>"
    //   otherwise:                 "<status text, default INTERNAL>: <message, default Unknown error> (HTTP
    //   <code>)"
    static CloudError fromResponse(const HttpResponse& response);
    // "NOT_FOUND" -> "not-found".
    static std::string kebabCode(const std::string& status);

private:
    int m_httpStatus;
    bool m_unreachable;
};

// A failure reported by the authentication service, with the client's code ("requires-recent-login",
// "credential-already-in-use", "not-logged-in", …).
class AuthError : public LumaplanError {
public:
    AuthError(std::string code, const std::string& message) : LumaplanError(message, std::move(code)) {}

    // "Login required." with code "not-logged-in".
    static AuthError notLoggedIn() { return AuthError("not-logged-in", "Login required."); }
};

}  // namespace lumaplan
