/*
 * Keeps the signed-in real account's local records and its cloud copy in step. Local-change
 * notices, reachability, user changes and a periodic timer only arm single-shot timers. The
 * debounce timer runs syncAll(), whose _runSync() first applies any newer remote account reset,
 * then for each cloud kind loads local records, fetches remote ones (in full or only the changes),
 * merges, uploads and writes the results locally. Storage notices take a shorter memo-pad-only
 * path. m_syncing, m_pending, m_dirty and m_memoPadSyncing keep triggers from overlapping, and a
 * shared alive flag lets resumed coroutines return after destruction.
 */
#include "state/sync_coordinator.h"

#include <QNetworkInformation>
#include <QScopeGuard>
#include <exception>
#include <string_view>
#include <type_traits>

#include "cloud/cloud_services.h"
#include "core/log.h"
#include "core/lumaplan_error.h"
#include "core/merge/merge_policy.h"
#include "core/quests/todo_quest_engine.h"
#include "core/time_text.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

namespace {

// A kind whose documents cannot be read fails the sync; the error names the collection.
template <typename T>
QCoro::Task<T> named(std::string path, QCoro::Task<T> fetch) {
    // Only FormatError is rethrown with the collection path in front ("<path>: <message>"); other
    // exceptions pass through as they are.
    try {
        co_return co_await std::move(fetch);
    } catch (const FormatError& e) {
        throw FormatError(path + ": " + e.what());
    }
}

template <typename T>
std::vector<T> asList(const std::optional<T>& record) {
    return record ? std::vector<T>{*record} : std::vector<T>{};
}

// One kind's part of a full sync: its local and remote records and their merge, held between the steps.
class KindSync {
public:
    // The steps run in the order loadLocal, fetchRemote, merge, upload, applyLocal, since each
    // uses what the one before stored; changesAnySide() means something only after merge.
    virtual ~KindSync() = default;
    virtual const char* collection() const = 0;
    virtual void loadLocal(LocalRecords& records) = 0;
    virtual QCoro::Task<> fetchRemote(FirestoreSyncService& remote, std::string userPath,
                                      FirestoreSyncService::FetchMode mode) = 0;
    virtual void merge(const Clock& clock) = 0;
    virtual QCoro::Task<> upload(FirestoreSyncService& remote) = 0;
    virtual void applyLocal(LocalRecords& records) = 0;
    // Either side changes.
    virtual bool changesAnySide() const = 0;
};

template <typename R>
class TypedKindSync final : public KindSync {
public:
    explicit TypedKindSync(const RecordKind<R>& kind) : m_kind(kind) {}

    const char* collection() const override { return m_kind.collection; }
    void loadLocal(LocalRecords& records) override { m_local = m_kind.load(records); }
    QCoro::Task<> fetchRemote(FirestoreSyncService& remote, std::string userPath,
                              FirestoreSyncService::FetchMode mode) override {
        const std::string path = userPath + m_kind.collection;
        if (m_kind.single)
            m_remote = asList(co_await named(path, remote.fetchMain<R>(m_kind.collection, mode)));
        else
            m_remote = co_await named(path, remote.fetchAll<R>(m_kind.collection, mode));
    }
    void merge(const Clock& clock) override { m_result = m_kind.merge(m_local, m_remote, clock); }
    QCoro::Task<> upload(FirestoreSyncService& remote) override {
        // Nothing is sent when the merge left nothing to upload; a single-record kind sends only
        // its first record.
        if (m_result.toUpload.empty())
            co_return;
        if (m_kind.single)
            co_await remote.upsertOne(m_kind.collection, m_result.toUpload.front());
        else
            co_await remote.upsert(m_kind.collection, m_result.toUpload);
    }
    void applyLocal(LocalRecords& records) override {
        if (!m_result.toApplyLocal.empty())
            m_kind.apply(records, m_result);
    }
    bool changesAnySide() const override {
        return !m_result.toApplyLocal.empty() || !m_result.toUpload.empty();
    }

private:
    const RecordKind<R>& m_kind;
    std::vector<R> m_local;
    std::vector<R> m_remote;
    MergeResult<R> m_result;
};

// Every kind that lives in the cloud, in table order.
std::vector<std::unique_ptr<KindSync>> syncedKinds() {
    std::vector<std::unique_ptr<KindSync>> kinds;
    LocalRecords::forEachKind([&](const auto& kind) {
        using Record = typename std::decay_t<decltype(kind)>::Record;
        // Kinds without a collection stay local and take no part in the sync.
        if (kind.collection)
            kinds.push_back(std::make_unique<TypedKindSync<Record>>(kind));
    });
    return kinds;
}

bool readFlag(Preferences& prefs, const std::string& key) {
    // A missing flag, or one stored with another type, reads as false.
    try {
        return prefs.getBool(key).value_or(false);
    } catch (const PreferenceTypeError&) {
        return false;
    }
}

}  // namespace

SyncCoordinator::SyncCoordinator(AuthSession& session, FirestoreSyncService& remote,
                                 PlannerEnvironment environment, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_remote(remote),
      m_env(environment),
      m_records(environment),
      m_localReset(environment),
      m_metadata(environment) {
    // The debounce and memo-pad timers are single-shot, so repeated triggers restart the wait
    // instead of queueing syncs. The periodic timer repeats and only schedules a debounced sync.
    m_debounceTimer.setSingleShot(true);
    m_debounceTimer.setInterval(kDebounceMs);
    m_memoPadTimer.setSingleShot(true);
    m_memoPadTimer.setInterval(kMemoPadDebounceMs);
    m_periodicTimer.setInterval(kPeriodicMs);
    connect(&m_debounceTimer, &QTimer::timeout, this, [this] { (void)syncAll(); });
    connect(&m_memoPadTimer, &QTimer::timeout, this, [this] { (void)_syncMemoPadOnly(); });
    connect(&m_periodicTimer, &QTimer::timeout, this, [this] { _scheduleDebouncedSync(false); });
}

SyncCoordinator::~SyncCoordinator() {
    *m_alive = false;
    dispose();
}

SyncCoordinator& SyncCoordinator::instance() {
    static SyncCoordinator coordinator(CloudServices::instance().session(),
                                       CloudServices::instance().firestoreSyncService());
    return coordinator;
}

bool SyncCoordinator::_isRealAccount() const {
    const auto& user = m_session.currentUser();
    // Anonymous users, local guests and users without a uid never sync.
    return user && !user->isAnonymous && !user->isLocalGuest && !user->uid.empty();
}

void SyncCoordinator::_subscribeLocalChanges() {
    m_localChanges = m_env.notices().stream([this](const std::string& topic) { _onLocalChange(topic); });
}

void SyncCoordinator::startNetworkListener(bool watchReachability) {
    // The local-change subscription is made once until dispose(); a later call only starts what is
    // not running yet.
    if (!m_listening) {
        m_listening = true;
        _subscribeLocalChanges();
    }
    if (watchReachability)
        startReachabilityWatch();
    if (!m_periodicTimer.isActive())
        m_periodicTimer.start();
    if (!m_userChanges)
        m_userChanges = connect(&m_session, &AuthSession::userChanged, this, [this] { _onUserChanged(); });
}

void SyncCoordinator::startReachabilityWatch() {
    if (!m_listening)
        return;  // disposed meanwhile
    if (!m_reachability) {
        // Not every platform has a reachability backend; without one only the other triggers run.
        if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance()) {
            m_reachability = connect(
                QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    // Disconnected and Unknown both count as offline, so only a known reachable
                    // state triggers a sync.
                    _onReachabilityChanged(reachability != QNetworkInformation::Reachability::Disconnected &&
                                           reachability != QNetworkInformation::Reachability::Unknown);
                });
        }
    }
}

void SyncCoordinator::dispose() {
    if (m_reachability)
        disconnect(m_reachability);
    m_reachability = {};
    m_localChanges.cancel();
    m_listening = false;
    if (m_userChanges)
        disconnect(m_userChanges);
    m_userChanges = {};
    m_debounceTimer.stop();
    m_memoPadTimer.stop();
    m_periodicTimer.stop();
}

void SyncCoordinator::_onLocalChange(const std::string& topic) {
    // Notices caused by _applyRemote's own writes are ignored, so remote data is not sent straight
    // back.
    if (m_applyingRemote)
        return;
    // Storage notices take the memo-pad path; every other topic marks the data dirty and schedules
    // a full sync.
    if (topic == ChangeTopic::kStorage) {
        _scheduleDebouncedMemoPadSync();
    } else {
        _scheduleDebouncedSync(true);
    }
}

void SyncCoordinator::_onReachabilityChanged(bool connected) {
    if (connected)
        _scheduleDebouncedSync(false);
}

void SyncCoordinator::_onUserChanged() {
    if (_isRealAccount())
        _scheduleDebouncedSync(false);
}

void SyncCoordinator::_scheduleDebouncedSync(bool markDirty) {
    if (!_isRealAccount())
        return;
    if (markDirty)
        m_dirty = true;
    // While a sync runs, the request is kept in m_pending and _finishSync() schedules it again,
    // rather than a second sync starting.
    if (m_syncing) {
        m_pending = true;
        return;
    }
    m_debounceTimer.start();
}

void SyncCoordinator::_scheduleDebouncedMemoPadSync() {
    // A memo-pad sync is not scheduled while a full sync runs, since the memo pad is one of the
    // full sync's kinds.
    if (!_isRealAccount() || m_syncing || m_memoPadSyncing)
        return;
    m_memoPadTimer.start();
}

void SyncCoordinator::_finishSync() {
    m_syncing = false;
    if (m_pending) {
        m_pending = false;
        // The rerun is marked dirty, so syncAll()'s minimum-interval check does not hold it back.
        _scheduleDebouncedSync(true);
    }
}

QCoro::Task<bool> SyncCoordinator::syncAll() {
    if (m_syncing || !_isRealAccount())
        co_return false;
    const DateTime now = m_env.time().now();
    // A clean trigger that comes less than kMinIntervalMicros after the last attempt is dropped. A
    // dirty one is not held back by this check.
    if (m_lastAttempt && !m_dirty &&
        now.microsecondsSinceEpoch() - m_lastAttempt->microsecondsSinceEpoch() < kMinIntervalMicros)
        co_return false;
    // The attempt time and the dirty mark are updated before the reset check, so a sync refused
    // during a reset still counts as an attempt.
    m_lastAttempt = now;
    m_dirty = false;
    if (readFlag(m_env.prefs(), LocalScope::kResetInProgress))
        co_return false;
    m_syncing = true;
    // The uid is taken once; _runSync compares against it, so a change of account during the sync
    // aborts instead of mixing two accounts' data.
    const std::string uid = m_session.currentUser()->uid;
    const std::shared_ptr<bool> alive = m_alive;
    bool ok = false;
    try {
        ok = co_await _runSync(uid);
    } catch (const std::exception& e) {
        if (!*alive)
            co_return false;
        m_applyingRemote = false;
        logLine(std::string("[SyncCoordinator] syncAll failed: ") + e.what());
        // A failed sync stays dirty, so the next trigger retries without waiting out the minimum
        // interval.
        m_dirty = true;
        _finishSync();
        emit syncFinished(false);
        co_return false;
    }
    if (!*alive)
        co_return false;
    _finishSync();
    emit syncFinished(ok);
    co_return ok;
}

QCoro::Task<bool> SyncCoordinator::_runSync(std::string uid) {
    m_remote.init(uid);
    // When a newer remote reset has just been applied locally, this sync ends with false and the
    // merge waits for a later sync.
    if (co_await _applyRemoteResetIfNeeded())
        co_return false;
    // The account may have changed while the reset mark was read: never write one account's data
    // into another's scope.
    if (!_isRealAccount() || m_session.currentUser()->uid != uid)
        throw LumaplanError("the signed-in account changed during the sync");

    m_records.init();

    const DateTime startedAt = m_env.time().now();
    // An empty reason fetches only the changes; any reason makes every kind read in full.
    const std::string fullReason = _fullReadReason(uid, startedAt);
    // The reset mark seen at the start is saved with the full read, so a later change of the mark
    // forces another full read.
    const std::optional<DateTime> resetAt = m_remoteResetAt;
    if (!fullReason.empty())
        logLine("[SyncCoordinator] reading every kind in full: " + fullReason);
    const auto mode =
        fullReason.empty() ? FirestoreSyncService::FetchMode::Changes : FirestoreSyncService::FetchMode::Full;
    m_lastReadWasFull = !fullReason.empty();

    // Every kind's local records in table order, then every kind's remote records, then the merges.
    const std::vector<std::unique_ptr<KindSync>> kinds = syncedKinds();
    for (const auto& kind : kinds)
        kind->loadLocal(m_records);
    const std::string userPath = "users/" + uid + "/";
    for (const auto& kind : kinds) {
        try {
            co_await kind->fetchRemote(m_remote, userPath, mode);
        } catch (const FormatError&) {
            // The next sync then reads every kind in full.
            m_unreadableRemote = true;
            throw;
        }
    }
    for (const auto& kind : kinds)
        kind->merge(m_env.time());

    // Uploads, one kind after the other.
    for (const auto& kind : kinds)
        co_await kind->upload(m_remote);

    // Checked again after the fetch and upload awaits, before anything is written locally.
    if (!_isRealAccount() || m_session.currentUser()->uid != uid)
        throw LumaplanError("the signed-in account changed during the sync");

    // Local writes, in the same order. The XP totals follow the merged quest progress.
    std::optional<TodoQuestProgress> recomputedXp;
    _applyRemote([&] {
        for (const auto& kind : kinds) {
            kind->applyLocal(m_records);
            // XP is recomputed only when the weekly quest progress changed on either side in this
            // sync.
            if (std::string_view(kind->collection()) == FirestoreSyncService::kWeeklyQuestProgress &&
                kind->changesAnySide())
                recomputedXp = _recomputeTodoQuestXpFromWeeklyProgress();
        }
    });

    // The XP totals rewritten from the merged quest progress travel in this sync rather than the next
    // one, so that a sync after which nothing changed has nothing to upload.
    if (recomputedXp)
        co_await m_remote.upsertOne(FirestoreSyncService::kTodoQuestProgress, *recomputedXp);

    // Only a completed full read restarts the full-read clock and clears the unreadable mark.
    if (!fullReason.empty()) {
        m_lastFullRead = FullRead{uid, startedAt, resetAt};
        m_unreadableRemote = false;
    }
    m_metadata.setLastSyncAt(m_env.time().now().toUtc());
    co_return true;
}

std::string SyncCoordinator::_fullReadReason(const std::string& uid, const DateTime& now) const {
    // Reasons are checked in order and the first that applies is returned: with the last full read
    // at 09:00 and now 08:50, elapsed is below zero, giving "the clock went back".
    if (!m_lastFullRead || m_lastFullRead->uid != uid)
        return "first sync of this account since the start";
    const std::int64_t elapsed = now.microsecondsSinceEpoch() - m_lastFullRead->at.microsecondsSinceEpoch();
    if (elapsed >= kFullReadIntervalMicros)
        return "a day since the last full read";
    if (elapsed < 0)
        return "the clock went back since the last full read";
    if (m_unreadableRemote)
        return "a document could not be read at the last sync";
    const auto& seen = m_lastFullRead->resetAt;
    if (seen.has_value() != m_remoteResetAt.has_value() ||
        (seen && seen->microsecondsSinceEpoch() != m_remoteResetAt->microsecondsSinceEpoch()))
        return "the account's reset mark changed";
    return {};
}

void SyncCoordinator::_applyRemote(const std::function<void()>& write) {
    m_applyingRemote = true;
    const auto done = qScopeGuard([&] { m_applyingRemote = false; });
    // What the server sent is not a local change to send back.
    const auto origin = m_localChanges.writing();
    // One sync per box for the whole burst instead of one per write; the sync counts as done only
    // once they are on the disk.
    BoxSyncGroup group(m_env.boxes());
    write();
    // If write() throws, commit() is skipped and the guard still clears the flag.
    group.commit();
}

std::optional<TodoQuestProgress> SyncCoordinator::_recomputeTodoQuestXpFromWeeklyProgress() {
    TodoQuestProgress record;
    if (auto stored = m_records.xp().loadProgress()) {
        record = *stored;
    } else {
        // Without a stored record, the recomputation starts from id "main" at 0 XP with no base.
        record.id = "main";
        record.xp = 0;
        record.baseXp.reset();
    }
    const std::int64_t weekly = TodoQuestEngine::weeklyXpOf(m_records.quests().loadAllProgress());
    auto fixed = TodoQuestEngine::withConsistentXp(record, weekly, m_env.time().now().toUtc());
    // Saved, and returned for upload, only when withConsistentXp gives a record.
    if (fixed)
        m_records.xp().saveProgress(*fixed);
    return fixed;
}

QCoro::Task<bool> SyncCoordinator::_applyRemoteResetIfNeeded() {
    const std::optional<DateTime> remote = co_await m_remote.fetchResetAt();
    // Stored even when absent, so that _fullReadReason compares against the latest mark.
    m_remoteResetAt = remote;
    if (!remote)
        co_return false;
    Preferences& prefs = m_env.prefs();
    const std::string key = LocalScope::boxName(LocalScope::kResetAt);
    std::optional<std::string> appliedText;
    try {
        appliedText = prefs.getString(key);
    } catch (const PreferenceTypeError&) {
        // Unreadable: as if none had been applied.
    }
    if (appliedText) {
        // A reset no later than the one already applied is skipped; a stored time that cannot be
        // parsed counts as none applied.
        if (const auto applied = tryParseTimeText(*appliedText); applied && !remote->isAfter(*applied))
            co_return false;
    }
    // The in-progress flag blocks other syncs during the local reset and is cleared whether the
    // reset succeeds or throws. The applied time is stored only after a successful reset.
    prefs.setBool(LocalScope::kResetInProgress, true);
    try {
        m_localReset.resetCurrentAccountData();
        prefs.setString(key, toTimeText(remote->toUtc()));
    } catch (...) {
        prefs.setBool(LocalScope::kResetInProgress, false);
        throw;
    }
    prefs.setBool(LocalScope::kResetInProgress, false);
    logLine("[SyncCoordinator] applied the account reset of " + toTimeText(remote->toUtc()));
    co_return true;
}

QCoro::Task<> SyncCoordinator::_syncMemoPadOnly() {
    if (m_memoPadSyncing || !_isRealAccount())
        co_return;
    m_memoPadSyncing = true;
    const std::shared_ptr<bool> alive = m_alive;
    const std::string uid = m_session.currentUser()->uid;
    try {
        if (!readFlag(m_env.prefs(), LocalScope::kResetInProgress)) {
            m_remote.init(uid);
            // The same reset check as a full sync: when a reset was just applied, the pad is not
            // merged this time.
            if (!co_await _applyRemoteResetIfNeeded()) {
                const RecordKind<MemoPadDoc>& kind = std::get<RecordKind<MemoPadDoc>>(LocalRecords::kinds());
                const std::vector<MemoPadDoc> localPad = kind.load(m_records);
                const auto remotePad = co_await m_remote.fetchMain<MemoPadDoc>(kind.collection);
                const auto pad = kind.merge(localPad, asList(remotePad), m_env.time());
                if (!pad.toUpload.empty())
                    co_await m_remote.upsertOne(kind.collection, pad.toUpload.front());
                // The coordinator may be gone after the awaits; from here members are touched only
                // while it is alive.
                if (!*alive)
                    co_return;
                // Written locally only if the same account is still signed in.
                if (_isRealAccount() && m_session.currentUser()->uid == uid) {
                    // Written whether or not the merge asks for it: the stored copy takes the merged
                    // record's text and time.
                    _applyRemote([&] { kind.apply(m_records, pad); });
                }
            }
        }
    } catch (const std::exception& e) {
        if (!*alive)
            co_return;
        // A failure is only logged; a later storage notice tries again.
        logLine(std::string("[SyncCoordinator] memoPad sync failed: ") + e.what());
    }
    if (!*alive)
        co_return;
    // Reached on failure too, so later storage notices can schedule a memo-pad sync again.
    m_memoPadSyncing = false;
    emit memoPadSyncFinished();
}

}  // namespace lumaplan
