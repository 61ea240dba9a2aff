#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "cloud/auth_session.h"
#include "cloud/auth_user.h"
#include "state/account_data_reset_service.h"
#include "state/device_identity_service.h"
#include "state/device_link_service.h"
#include "state/sync_coordinator.h"

namespace lumaplan {

// The main window's answers to the settings window's PC link and reset calls ("pcLinkWithSecret",
// "pcLinkGetStatus", "pcLinkSignOut", "resetAllData"). Each answer is a map with `ok` and, when false,
// `message` (the failure's text); nothing is thrown. The inter-window call facility dispatches to
// handle(). UI thread only.
class PcLinkHandlers {
public:
    // Hands a newly linked user to whatever keeps per-user interface preferences.
    using UserHandoff = std::function<void(const std::optional<AuthUser>&)>;

    // The collaborators are borrowed and must outlive the handlers.
    PcLinkHandlers(AuthSession& session, DeviceLinkService& links, DeviceIdentityService& identity,
                   SyncCoordinator& sync, AccountDataResetService& reset, UserHandoff handoff = {});

    // `argument` is the call's one argument (a map for "pcLinkWithSecret" and "resetAllData").
    // An unknown method answers ok false.
    QCoro::Task<QVariantMap> handle(QString method, QVariant argument);

    QCoro::Task<QVariantMap> pcLinkWithSecret(std::optional<QString> secret, std::optional<QString> nickname);
    QVariantMap pcLinkGetStatus() const;
    QCoro::Task<QVariantMap> pcLinkSignOut();
    // `includeRemote` counts as true unless it is exactly false.
    QCoro::Task<QVariantMap> resetAllData(QVariant includeRemote);

    static constexpr const char* kAlreadyLinked = "Already linked.";
    static constexpr const char* kMissingSecret = "Missing secret";

private:
    bool _isRealAccount() const;

    AuthSession& m_session;
    DeviceLinkService& m_links;
    DeviceIdentityService& m_identity;
    SyncCoordinator& m_sync;
    AccountDataResetService& m_reset;
    UserHandoff m_handoff;
};

}  // namespace lumaplan
