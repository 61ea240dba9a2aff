/*
 * Runs a user-requested reset of the signed-in account. It raises the in-progress flag first. It
 * then runs the optional cloud steps and wipes the local data. Next it records the reset time and
 * lowers the flag. A cloud failure is held back and rethrown only after all of that has finished.
 */
#include "state/account_data_reset_service.h"

#include <exception>
#include <optional>

#include "cloud/cloud_services.h"
#include "core/log.h"
#include "core/time_text.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

AccountDataResetService::AccountDataResetService(AuthSession& session, FirestoreSyncService& remote,
                                                 PlannerEnvironment environment)
    : m_session(session),
      m_remote(remote),
      m_env(environment),
      m_localReset(environment),
      m_metadata(environment) {}

// Built once, on the first call, from the shared cloud session and sync service, with a default
// environment.
AccountDataResetService& AccountDataResetService::instance() {
    static AccountDataResetService service(CloudServices::instance().session(),
                                           CloudServices::instance().firestoreSyncService());
    return service;
}

QCoro::Task<> AccountDataResetService::resetAll(bool includeRemote) {
    Preferences& prefs = m_env.prefs();
    // Raised before any step so syncs stay held off for the whole run; it is lowered at the end,
    // or just before a local-wipe failure is rethrown.
    prefs.setBool(LocalScope::kResetInProgress, true);

    std::exception_ptr remoteFailure;
    std::optional<DateTime> mark;
    const auto& user = m_session.currentUser();
    // The cloud steps run only for a real account: anonymous users, local guests and an empty uid
    // all skip straight to the local wipe.
    if (includeRemote && user && !user->isAnonymous && !user->isLocalGuest && !user->uid.empty()) {
        try {
            m_remote.init(user->uid);
            co_await m_remote.markResetNow();
            // The mark is the server's value read back; if this or any earlier cloud step throws,
            // `mark` stays empty and the device clock is used below.
            mark = co_await m_remote.fetchResetAt();
            co_await m_remote.deleteAllUserData(LocalRecords::cloudCollections());
            // Cleared only once the deletion succeeded, so a failed deletion keeps the last sync
            // time.
            m_metadata.clearLastSyncAt();
        } catch (const std::exception& e) {
            logLine(std::string("[AccountDataResetService] cloud reset failed: ") + e.what());
            // Kept rather than thrown, so the local wipe still runs.
            remoteFailure = std::current_exception();
        }
    }

    try {
        m_localReset.resetCurrentAccountData();
    } catch (...) {
        try {
            // Guarded separately so a failure to lower the flag cannot replace the wipe's
            // exception, which the bare throw passes on.
            prefs.setBool(LocalScope::kResetInProgress, false);
        } catch (const std::exception&) {
            // The wipe's own failure is the one to report.
        }
        throw;
    }

    try {
        // With a mark, the server's reset time is stored; without one, the local clock's now;
        // either is written as UTC text. A failure here is only logged.
        const DateTime at = mark ? *mark : m_env.time().now();
        prefs.setString(LocalScope::boxName(LocalScope::kResetAt), toTimeText(at.toUtc()));
    } catch (const std::exception& e) {
        logLine(std::string("[AccountDataResetService] could not remember the reset: ") + e.what());
    }

    prefs.setBool(LocalScope::kResetInProgress, false);
    if (remoteFailure)
        std::rethrow_exception(remoteFailure);
}

}  // namespace lumaplan
