#pragma once

#include <qcoro/qcorotask.h>

#include "cloud/auth_credential.h"
#include "cloud/auth_session.h"
#include "cloud/google_sign_in.h"
#include "cloud/user_profile_service.h"

namespace lumaplan {

// Sign-in, sign-out and account deletion on top of the authentication session.
//
// A guest is an anonymous account when the cloud is configured and reachable, and a local guest
// otherwise, so the planner is usable without network. Google sign-in links the Google identity to an
// anonymous guest (the uid stays) and falls back to a plain sign-in when that identity already
// belongs to another account. Apple sign-in is not offered on the desktop.
class AuthService {
public:
    AuthService(AuthSession& session, UserProfileService& profiles, GoogleSignIn& google);
    static AuthService& instance();

    AuthSession& session() { return m_session; }

    // The guest: a signed-in real account is signed out first; an anonymous account already signed in
    // stays; otherwise a new anonymous account, or a local guest when no cloud is configured or it
    // cannot be reached (a refusal by a working server passes on).
    QCoro::Task<UserCredential> signInAnonymously();
    // Throws LumaplanError "로그인이 취소되었습니다." when the user cancels the account chooser.
    QCoro::Task<UserCredential> signInWithGoogle();
    QCoro::Task<> deleteAccount();
    QCoro::Task<> signOut();

    static constexpr const char* kCancelledMessage = "로그인이 취소되었습니다.";
    static constexpr const char* kAppleLinkFailedMessage =
        "Apple 로그인 연동에 실패했어요. (이미 다른 계정에 연결되어 있을 수 있어요)\n다시 한 번 Apple "
        "로그인을 시도해 "
        "주세요.";

private:
    QCoro::Task<UserCredential> _signInOrLink(AuthCredential credential);
    QCoro::Task<> _reauthenticateForSensitiveOperation(AuthUser user);

    AuthSession& m_session;
    UserProfileService& m_profiles;
    GoogleSignIn& m_google;
};

}  // namespace lumaplan
