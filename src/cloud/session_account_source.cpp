/*
 * Returns a closure that holds the session by reference and reads its current user on each call,
 * so the answer follows sign-in and sign-out.
 */
#include "cloud/session_account_source.h"

namespace lumaplan {

AccountSource accountSourceOf(const AuthSession& session) {
    return [&session]() -> std::optional<AccountInfo> {
        const auto& user = session.currentUser();
        if (!user)
            return std::nullopt;
        return AccountInfo{user->uid, user->isAnonymous || user->isLocalGuest || user->uid.empty()};
    };
}

}  // namespace lumaplan
