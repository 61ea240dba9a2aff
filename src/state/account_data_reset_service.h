#pragma once

#include <qcoro/qcorotask.h>

#include "cloud/auth_session.h"
#include "cloud/firestore_sync_service.h"
#include "planner/local_data_reset_service.h"
#include "planner/local_records.h"
#include "planner/planner_environment.h"
#include "state/sync_metadata_service.h"

namespace lumaplan {

// The account reset the user asks for. With the cloud part, a signed-in real account gets a reset
// mark in its user document (read back from the server) and loses every planner document; every
// other device then wipes its copy at its next sync. The local data of the account is wiped in every
// case, and the mark is remembered as this device's "reset_at", so the device never applies its own
// reset again. "reset_in_progress" holds off syncs (in both windows) while it runs.
//
// A failure of the cloud part does not stop the local wipe; it is thrown after the local wipe is done.
// A failure of the local wipe is thrown at once and leaves "reset_at" as it was. UI thread only.
class AccountDataResetService {
public:
    // The collaborators are borrowed and must outlive the service.
    AccountDataResetService(AuthSession& session, FirestoreSyncService& remote,
                            PlannerEnvironment environment = {});
    static AccountDataResetService& instance();

    QCoro::Task<> resetAll(bool includeRemote);

private:
    AuthSession& m_session;
    FirestoreSyncService& m_remote;
    PlannerEnvironment m_env;
    LocalDataResetService m_localReset;
    SyncMetadataService m_metadata;
};

}  // namespace lumaplan
