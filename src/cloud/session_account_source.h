#pragma once

#include "cloud/auth_session.h"
#include "storage/local_scope.h"

namespace lumaplan {

// The local scope's account source over an authentication session: the signed-in user's id for a real
// account; nobody, an anonymous guest and a local guest all use the guest scope. Install it with
// LocalScope::setAccountSource(accountSourceOf(session)) so that every local name follows the
// signed-in user. The session is borrowed: it must outlive the source's use.
AccountSource accountSourceOf(const AuthSession& session);

}  // namespace lumaplan
