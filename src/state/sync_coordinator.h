#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "cloud/auth_session.h"
#include "cloud/firestore_sync_service.h"
#include "core/date_time.h"
#include "core/records/memo_pad_doc.h"
#include "planner/local_data_reset_service.h"
#include "planner/local_records.h"
#include "planner/planner_environment.h"
#include "state/sync_metadata_service.h"
#include "storage/local_change_notifier.h"

class QNetworkInformation;

namespace lumaplan {

// Keeps the local planner data of the signed-in account and its cloud copy in step.
//
// A full sync (syncAll) loads every kind of record on both sides, merges each kind (MergePolicy),
// uploads the local winners and writes the remote winners into the local stores while the
// coordinator's own change notices are ignored. Only a signed-in real account syncs: a guest, a
// local guest or nobody never starts one. Before anything else a sync checks the account's reset
// mark: a reset made on another device wipes this device's data of the account once.
//
// Triggers (from startNetworkListener until dispose): every local change notice but "storage" asks
// for a full sync 800 ms after the last one; "storage" (the memo pad) uploads only the memo pad after
// 1,500 ms; the network coming back, a sign-in of a real account and the 120-second timer ask for a
// full sync too. Two syncs never run at once: a request during a sync is folded into one follow-up.
// Within 5 seconds of the last attempt, a sync without local changes is skipped.
//
// What a sync reads from the cloud: the first sync of an account in this process, the first one a day
// later (by the injected clock), and the first one after the account's reset mark changed read every
// kind in full; the others read only what changed since (FirestoreSyncService::FetchMode::Changes).
// A full read is what sees documents that were really deleted (an account reset) or written by a
// writer that does not stamp them.
//
// Failures never leave syncAll: they are logged ("[SyncCoordinator] syncAll failed: …"), mark the
// coordinator dirty and the next trigger retries. UI thread only.
class SyncCoordinator : public QObject {
    Q_OBJECT

public:
    // The collaborators are borrowed and must outlive the coordinator.
    SyncCoordinator(AuthSession& session, FirestoreSyncService& remote, PlannerEnvironment environment = {},
                    QObject* parent = nullptr);
    ~SyncCoordinator() override;

    // Over the process's cloud client and planner stores.
    static SyncCoordinator& instance();

    // One full sync: true when it ran to the end; false when it did not start, stopped for a reset
    // or failed. Never throws.
    QCoro::Task<bool> syncAll();

    // `watchReachability` false leaves loading the platform's reachability backend (tens of
    // milliseconds) to a later startReachabilityWatch(), such as after a start's first frame.
    void startNetworkListener(bool watchReachability = true);
    void startReachabilityWatch();
    void dispose();

    void _scheduleDebouncedSync(bool markDirty = true);
    void _scheduleDebouncedMemoPadSync();
    QCoro::Task<> _syncMemoPadOnly();
    // Wipes the local data of the account once when the cloud holds a newer reset mark than the one
    // this device applied. True when it reset.
    QCoro::Task<bool> _applyRemoteResetIfNeeded();
    // The rewritten record when the stored one was not consistent with the quest progress.
    std::optional<TodoQuestProgress> _recomputeTodoQuestXpFromWeeklyProgress();
    // What the reachability notice does: any connection other than none asks for a sync.
    void _onReachabilityChanged(bool connected);
    void _onUserChanged();
    void _onLocalChange(const std::string& topic);

    bool isSyncing() const { return m_syncing; }
    bool isApplyingRemote() const { return m_applyingRemote; }
    bool isPending() const { return m_pending; }
    bool isDirty() const { return m_dirty; }
    bool isMemoPadSyncing() const { return m_memoPadSyncing; }
    bool isListening() const { return m_listening; }
    // Whether the last sync that read the cloud read it in full.
    bool lastReadWasFull() const { return m_lastReadWasFull; }
    // When (by the injected clock) the last full read that ran to the end started.
    std::optional<DateTime> lastFullReadAt() const {
        return m_lastFullRead ? std::optional<DateTime>(m_lastFullRead->at) : std::nullopt;
    }
    const std::optional<DateTime>& lastAttempt() const { return m_lastAttempt; }
    QTimer& debounceTimer() { return m_debounceTimer; }
    QTimer& memoPadTimer() { return m_memoPadTimer; }
    QTimer& periodicTimer() { return m_periodicTimer; }

    static constexpr int kDebounceMs = 800;
    static constexpr int kMemoPadDebounceMs = 1500;
    static constexpr int kPeriodicMs = 120 * 1000;
    static constexpr std::int64_t kMinIntervalMicros = 5'000'000;
    static constexpr std::int64_t kFullReadIntervalMicros = 24LL * 60 * 60 * 1'000'000;

signals:
    // After every syncAll that passed the entry checks (ok: it ran to the end).
    void syncFinished(bool ok);
    void memoPadSyncFinished();

private:
    bool _isRealAccount() const;
    QCoro::Task<bool> _runSync(std::string uid);
    void _finishSync();
    void _subscribeLocalChanges();
    // Runs local writes of remote results. The stores announce each write and the coordinator must not
    // take its own writes for local edits: they are announced as its own (the notices' origin), which
    // its listener does not receive; other listeners do.
    void _applyRemote(const std::function<void()>& write);
    QCoro::Task<> _runDebounced();
    // Why the sync of `uid` starting at `now` must read every kind in full; empty when changes do.
    std::string _fullReadReason(const std::string& uid, const DateTime& now) const;

    AuthSession& m_session;
    FirestoreSyncService& m_remote;
    PlannerEnvironment m_env;

    LocalRecords m_records;
    LocalDataResetService m_localReset;
    SyncMetadataService m_metadata;

    bool m_syncing = false;
    bool m_applyingRemote = false;
    bool m_pending = false;
    bool m_memoPadSyncing = false;
    bool m_dirty = false;
    bool m_listening = false;
    std::optional<DateTime> m_lastAttempt;
    // The last sync that read every kind in full and ran to the end: whose, when (local clock), and the
    // account's reset mark it saw.
    struct FullRead {
        std::string uid;
        DateTime at;
        std::optional<DateTime> resetAt;
    };
    std::optional<FullRead> m_lastFullRead;
    std::optional<DateTime> m_remoteResetAt;  // as the last reset check read it
    // A cloud document could not be read: the next sync reads in full, so that a copy kept from an
    // earlier read is not read again after the document was fixed or removed.
    bool m_unreadableRemote = false;
    bool m_lastReadWasFull = false;

    QTimer m_debounceTimer;
    QTimer m_memoPadTimer;
    QTimer m_periodicTimer;
    LocalChangeNotifier::Subscription m_localChanges;
    QMetaObject::Connection m_userChanges;
    QMetaObject::Connection m_reachability;
    // Keeps running coroutines from touching a coordinator that is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace lumaplan
