/*
 * Keeps a copy of the session's user, refreshed on every userChanged, and guards both account
 * actions with _requireEnabled.
 */
#include "state/auth_provider.h"

#include "core/lumaplan_error.h"

namespace lumaplan {

AuthProvider::AuthProvider(bool enabled, AuthService* service, QObject* parent)
    : QObject(parent), m_enabled(enabled) {
    if (!m_enabled)
        return;
    // Only an enabled provider gets a service, so a disabled one fails _requireEnabled on either
    // check.
    m_service = service ? service : &AuthService::instance();
    AuthSession& session = m_service->session();
    m_user = session.currentUser();
    connect(&session, &AuthSession::userChanged, this, [this] {
        m_user = m_service->session().currentUser();
        emit changed();
    });
}

void AuthProvider::_requireEnabled() const {
    if (!m_enabled || !m_service)
        throw LumaplanError(kDisabledMessage, "state");
}

QCoro::Task<> AuthProvider::signOut() {
    _requireEnabled();
    co_await m_service->signOut();
}

QCoro::Task<> AuthProvider::deleteAccount() {
    _requireEnabled();
    // Listeners hear changed() before the call and again after it; a failure is held until the
    // second signal, then rethrown.
    emit changed();
    std::exception_ptr failure;
    try {
        co_await m_service->deleteAccount();
    } catch (...) {
        failure = std::current_exception();
    }
    emit changed();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace lumaplan
