#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace lumaplan {

// A Google account chosen by the user, with its tokens for the authentication service.
struct GoogleAccount {
    std::string idToken;
    std::string accessToken;
    std::string email;
    std::string displayName;
    std::string photoUrl;
};

// The Google account chooser. Nothing means the user cancelled or closed it.
class GoogleSignIn {
public:
    virtual ~GoogleSignIn() = default;
    // Asks the user to choose an account.
    virtual QCoro::Task<std::optional<GoogleAccount>> signIn() = 0;
    // An account without asking, when one is still signed in; otherwise nothing.
    virtual QCoro::Task<std::optional<GoogleAccount>> signInSilently() = 0;
    virtual QCoro::Task<> signOut() = 0;
    virtual QCoro::Task<> disconnect() = 0;
};

}  // namespace lumaplan
