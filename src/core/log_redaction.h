#pragma once

#include <string>
#include <string_view>

namespace lumaplan {

// The line with credentials masked: bearer tokens, JSON Web Tokens, and the values of key, token,
// secret, password and authorization parameters ("key=…"), JSON members ("idToken": "…") and
// "name: value" texts ("link key: …") become "…". logLine passes every line through it before any sink
// sees it.
std::string redactSecrets(std::string_view line);

}  // namespace lumaplan
