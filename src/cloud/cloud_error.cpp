/*
 * Turns failed HTTP exchanges into CloudError values that carry a kebab-case code, the HTTP status
 * and a flag for network or server-side trouble. fromResponse picks one of three texts: no answer
 * at all, a body that is not a JSON object, or an error object whose status and message fill the
 * text.
 */
#include "cloud/cloud_error.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace lumaplan {

std::string CloudError::kebabCode(const std::string& status) {
    // Lower-cases each byte and turns underscores into dashes, e.g. "PERMISSION_DENIED" becomes
    // "permission-denied"; the lambda takes unsigned char so std::tolower stays defined for bytes
    // above 127.
    std::string code = status;
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return c == '_' ? '-' : static_cast<char>(std::tolower(c)); });
    return code;
}

CloudError CloudError::fromResponse(const HttpResponse& response) {
    if (!response.answered()) {
        // Only a timeout maps to DEADLINE_EXCEEDED; every other unanswered request counts as
        // UNAVAILABLE, and both are marked unreachable with status 0.
        const bool timeout = response.failure == HttpResponse::Failure::Timeout;
        const std::string status = timeout ? "DEADLINE_EXCEEDED" : "UNAVAILABLE";
        const std::string reason = response.failureText.isEmpty() ? std::string("Unknown error")
                                                                  : response.failureText.toStdString();
        return CloudError(status + ": " + reason + " (HTTP 0)", kebabCode(status), 0, true);
    }
    const bool serverFault = response.status >= 500;
    // Parsed without exceptions: text that is not JSON yields a discarded value instead of
    // throwing.
    const auto body = nlohmann::json::parse(response.body.toStdString(), nullptr, false);
    // A body that cannot be read counts as unreachable whatever its status, even a 4xx.
    if (body.is_discarded() || !body.is_object()) {
        return CloudError(
            "Invalid response (" + std::to_string(response.status) + "): " + response.body.toStdString(),
            "invalid-response", response.status, true);
    }
    // Status and message are taken only when they are strings inside an "error" object; otherwise
    // the defaults stay. Example: body {} with status 404 gives "INTERNAL: Unknown error (HTTP
    // 404)", code "internal", not unreachable.
    std::string status = "INTERNAL";
    std::string message = "Unknown error";
    if (const auto error = body.find("error"); error != body.end() && error->is_object()) {
        if (const auto s = error->find("status"); s != error->end() && s->is_string())
            status = s->get<std::string>();
        if (const auto m = error->find("message"); m != error->end() && m->is_string())
            message = m->get<std::string>();
    }
    return CloudError(status + ": " + message + " (HTTP " + std::to_string(response.status) + ")",
                      kebabCode(status), response.status, serverFault);
}

}  // namespace lumaplan
