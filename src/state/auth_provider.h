#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <optional>

#include "cloud/auth_service.h"
#include "cloud/auth_user.h"

namespace lumaplan {

// The signed-in user as the screens watch it: mirrors the authentication session's user and tells
// its listeners (changed()) after every change. A disabled provider (a window without a cloud client)
// holds no user and refuses signOut and deleteAccount with "Auth is disabled on this platform.".
// Lives as long as its window; UI thread only.
class AuthProvider : public QObject {
    Q_OBJECT

public:
    // `service` defaults to AuthService::instance() when enabled; it must outlive the provider.
    explicit AuthProvider(bool enabled, AuthService* service = nullptr, QObject* parent = nullptr);

    bool enabled() const { return m_enabled; }
    AuthService* authService() const { return m_service; }
    const std::optional<AuthUser>& user() const { return m_user; }

    QCoro::Task<> signOut();
    // Tells listeners before and after (also after a failure, which passes on).
    QCoro::Task<> deleteAccount();

    static constexpr const char* kDisabledMessage = "Auth is disabled on this platform.";

signals:
    void changed();

private:
    void _requireEnabled() const;

    bool m_enabled;
    AuthService* m_service = nullptr;
    std::optional<AuthUser> m_user;
};

}  // namespace lumaplan
