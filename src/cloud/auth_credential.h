#pragma once

#include <optional>
#include <string>

#include "cloud/auth_user.h"

namespace lumaplan {

// A credential of an identity provider, passed to the authentication service ("google.com" with the
// Google ID token and/or access token; "apple.com" with an ID token and raw nonce).
struct AuthCredential {
    std::string providerId;
    std::string idToken;
    std::string accessToken;
    std::string rawNonce;
};

// The outcome of a sign-in or link: the signed-in user and the provider credential used, if any.
struct UserCredential {
    std::optional<AuthUser> user;
    std::optional<AuthCredential> credential;
    bool isNewUser = false;
};

}  // namespace lumaplan
