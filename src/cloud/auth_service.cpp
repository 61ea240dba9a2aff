/*
 * Carries out the account flows over AuthSession, GoogleSignIn and UserProfileService: guest
 * sign-in, Google sign-in or linking, account deletion and sign-out. A guest sign-in falls back to
 * a local guest only when the cloud cannot be reached. _signInOrLink is the shared step that turns
 * a provider credential into a session and writes the user's profile record. Session errors pass
 * on, except for the cases each method handles itself. Best-effort steps, such as the Google
 * profile sync and the Google sign-out, only log their failures.
 */
#include "cloud/auth_service.h"

#include "cloud/cloud_error.h"
#include "cloud/cloud_services.h"
#include "core/log.h"

namespace lumaplan {

namespace {

// Removes the characters " \t\r\n\f\v" from both ends. For example, "  Ann \n" gives "Ann", and
// text made only of them gives an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// An absent value reads as empty, so a missing name and a blank name compare the same.
std::string trimmedText(const std::optional<std::string>& text) {
    return text ? trimmed(*text) : std::string();
}

// These two codes mean the identity is already attached to some account; _signInOrLink recovers
// from them instead of failing.
bool isLinkConflict(const std::string& code) {
    return code == "credential-already-in-use" || code == "account-exists-with-different-credential";
}

}  // namespace

AuthService::AuthService(AuthSession& session, UserProfileService& profiles, GoogleSignIn& google)
    : m_session(session), m_profiles(profiles), m_google(google) {}

AuthService& AuthService::instance() {
    return CloudServices::instance().authService();
}

QCoro::Task<UserCredential> AuthService::signInAnonymously() {
    const auto& current = m_session.currentUser();
    // A signed-in real account is signed out before any guest is produced.
    if (current && !current->isAnonymous)
        co_await m_session.signOut();
    // An anonymous account stays the guest (as the service itself answers a second anonymous
    // sign-in); a local guest becomes one when the cloud can be reached now.
    if (current && current->isAnonymous && !current->isLocalGuest)
        co_return UserCredential{current, std::nullopt, false};
    // Only an unreachable cloud falls through to the local guest; any other CloudError, such as a
    // refusal by the server, is rethrown.
    if (m_session.isCloudConfigured()) {
        try {
            co_return co_await m_session.signUpAnonymously();
        } catch (const CloudError& error) {
            if (!error.unreachable())
                throw;
            logLine(std::string("[AuthService] cloud unreachable, continuing as a local guest: ") +
                    error.what());
        }
    }
    // A local guest that is already signed in is kept; otherwise signInLocalGuest creates one.
    if (!current || !current->isLocalGuest)
        co_await m_session.signInLocalGuest();
    co_return UserCredential{m_session.currentUser(), std::nullopt, false};
}

QCoro::Task<UserCredential> AuthService::_signInOrLink(AuthCredential credential) {
    const auto& current = m_session.currentUser();
    // Only a cloud anonymous account can be linked. A local guest has no server account, so it
    // takes the plain sign-in path.
    const bool anonymous = current && current->isAnonymous && !current->isLocalGuest;
    UserCredential result;
    std::optional<AuthError> conflict;
    try {
        // Two statements, not one conditional expression: GCC 12 mishandles the result of co_await
        // inside ?: (the copy reads freed memory).
        if (anonymous)
            result = co_await m_session.linkWithCredential(credential);
        else
            result = co_await m_session.signInWithCredential(credential);
    } catch (const AuthError& error) {
        if (!isLinkConflict(error.code()))
            throw;
        // The error is copied out and handled after the try, because C++ does not allow co_await
        // inside a catch handler.
        conflict = error;
    }
    if (conflict) {
        // An anonymous Apple link that conflicts is not retried; it fails with the Apple message
        // and the guest stays signed in.
        if (anonymous && credential.providerId == "apple.com")
            throw AuthError(conflict->code(), kAppleLinkFailedMessage);
        // The identity belongs to another account: sign in to it, leaving the anonymous guest behind.
        result = co_await m_session.signInWithCredential(credential);
    }
    // Every sign-in or link that yields a user writes that user's profile record.
    if (result.user)
        co_await m_profiles.upsertUser(*result.user);
    co_return result;
}

QCoro::Task<UserCredential> AuthService::signInWithGoogle() {
    // A configured cloud is required, because both linking and signing in need the server. A null
    // account from the chooser is reported as a cancellation.
    if (!m_session.isCloudConfigured())
        throw AuthError("operation-not-allowed", "The cloud is not configured.");
    const auto account = co_await m_google.signIn();
    if (!account)
        throw LumaplanError(kCancelledMessage, "user-cancelled");
    // Google credentials carry no nonce, so rawNonce stays empty.
    AuthCredential credential{"google.com", account->idToken, account->accessToken, {}};
    UserCredential result = co_await _signInOrLink(credential);
    if (result.user) {
        // Best effort: bring the profile up to the Google account's name and picture.
        const std::string name = trimmed(account->displayName);
        const std::string photo = trimmed(account->photoUrl);
        try {
            // Each profile step has its own try, so one failure neither stops the next step nor
            // fails the sign-in. The name and photo are sent only when they differ from the
            // account's trimmed values.
            if (!name.empty() && name != trimmedText(result.user->displayName))
                co_await m_session.updateProfile(name, std::nullopt);
        } catch (const std::exception& e) {
            logLine(std::string("[AuthService] display name update failed: ") + e.what());
        }
        try {
            if (!photo.empty() && photo != trimmedText(result.user->photoURL))
                co_await m_session.updateProfile(std::nullopt, photo);
        } catch (const std::exception& e) {
            logLine(std::string("[AuthService] photo update failed: ") + e.what());
        }
        try {
            co_await m_session.reload();
        } catch (const std::exception& e) {
            logLine(std::string("[AuthService] reload failed: ") + e.what());
        }
        try {
            // Prefers the user reloaded from the server and falls back to the sign-in result when
            // the session holds none.
            const AuthUser user = m_session.currentUser().value_or(*result.user);
            co_await m_profiles.upsertUser(user);
        } catch (const std::exception& e) {
            logLine(std::string("[AuthService] profile write failed: ") + e.what());
        }
    }
    co_return result;
}

QCoro::Task<> AuthService::_reauthenticateForSensitiveOperation(AuthUser user) {
    // A silent Google sign-in is tried first, and the chooser opens only if that yields nothing. A
    // user with neither provider gets requires-recent-login back.
    if (user.hasProvider("google.com")) {
        auto account = co_await m_google.signInSilently();
        if (!account)
            account = co_await m_google.signIn();
        if (!account)
            throw AuthError("user-cancelled", "Reauthentication was cancelled.");
        // Named first: GCC 12 destroys an aggregate temporary inside a co_await expression twice.
        const AuthCredential credential{"google.com", account->idToken, account->accessToken, {}};
        co_await m_session.reauthenticateWithCredential(credential);
        co_return;
    }
    if (user.hasProvider("apple.com")) {
        // No Apple ID credential request exists on the desktop.
        throw AuthError("operation-not-allowed", "Apple Sign In is not available.");
    }
    throw AuthError("requires-recent-login", "This operation requires recent authentication.");
}

QCoro::Task<> AuthService::deleteAccount() {
    if (!m_session.currentUser())
        co_return;
    // The flag moves the retry out of the catch handler, where co_await is not allowed. Only
    // requires-recent-login leads to reauthentication and a single second attempt. The user is
    // checked again after each awaited step, because the session may have lost it meanwhile.
    bool needsRecentLogin = false;
    try {
        co_await m_session.deleteUser();
    } catch (const AuthError& error) {
        if (error.code() != "requires-recent-login")
            throw;
        needsRecentLogin = true;
    }
    if (!needsRecentLogin)
        co_return;
    const auto user = m_session.currentUser();
    if (!user)
        co_return;
    co_await _reauthenticateForSensitiveOperation(*user);
    if (!m_session.currentUser())
        co_return;
    co_await m_session.deleteUser();
}

QCoro::Task<> AuthService::signOut() {
    try {
        // Google sign-out and disconnect failures are only logged, so the session sign-out at the
        // end is reached even when they fail.
        co_await m_google.signOut();
    } catch (const std::exception& e) {
        logLine(std::string("[AuthService] Google sign-out failed: ") + e.what());
    }
    try {
        co_await m_google.disconnect();
    } catch (const std::exception& e) {
        logLine(std::string("[AuthService] Google disconnect failed: ") + e.what());
    }
    co_await m_session.signOut();
}

}  // namespace lumaplan
