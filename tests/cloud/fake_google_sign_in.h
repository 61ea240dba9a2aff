#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "cloud/google_sign_in.h"

namespace lumaplan::testing {

// The Google account chooser as a test scripts it: signIn() and signInSilently() give the account set
// here (nothing = the user cancelled), and every call is counted.
class FakeGoogleSignIn : public GoogleSignIn {
public:
    QCoro::Task<std::optional<GoogleAccount>> signIn() override {
        ++signInCalls;
        co_return std::optional<GoogleAccount>(account);  // a copy: co_return moves from an lvalue
    }
    QCoro::Task<std::optional<GoogleAccount>> signInSilently() override {
        ++silentCalls;
        co_return std::optional<GoogleAccount>(silentAccount);
    }
    QCoro::Task<> signOut() override {
        ++signOutCalls;
        if (failSignOut)
            throw std::runtime_error("google sign-out failed");
        co_return;
    }
    QCoro::Task<> disconnect() override {
        ++disconnectCalls;
        if (failSignOut)
            throw std::runtime_error("google disconnect failed");
        co_return;
    }

    // An account whose ID token the Auth emulator accepts: a JSON text with the Google subject.
    static GoogleAccount emulatorAccount(const std::string& sub, const std::string& name,
                                         const std::string& photoUrl = {}) {
        const std::string email = sub + "@example.com";
        const nlohmann::json token = {{"sub", sub}, {"email", email}, {"email_verified", true}, {"name", name}};
        return GoogleAccount{token.dump(), {}, email, name, photoUrl};
    }

    std::optional<GoogleAccount> account;
    std::optional<GoogleAccount> silentAccount;
    bool failSignOut = false;
    int signInCalls = 0;
    int silentCalls = 0;
    int signOutCalls = 0;
    int disconnectCalls = 0;
};

}  // namespace lumaplan::testing
