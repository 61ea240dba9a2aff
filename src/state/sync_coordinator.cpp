#include "state/sync_coordinator.h"

#include <QNetworkInformation>
#include <QScopeGuard>
#include <exception>

#include "cloud/cloud_services.h"
#include "core/log.h"
#include "core/lumaplan_error.h"
#include "core/merge/merge_policy.h"
#include "core/quests/todo_quest_engine.h"
#include "core/time_text.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

namespace {

// The daily box's entries as synchronised records: one per date key, live, stamped with the latest
// update time of its items (the epoch in UTC for an empty day).
std::vector<DailyTodoState> localDailyStates(TodoService& todos) {
    std::vector<DailyTodoState> states;
    for (auto& [key, items] : todos.loadAllDailyStates()) {
        DailyTodoState state;
        state.dateKey = key;
        state.updatedAt = DateTime::fromMicrosecondsSinceEpoch(0, true);
        bool any = false;
        for (const Todo& item : items) {
            if (!any || item.updatedAt.isAfter(state.updatedAt))
                state.updatedAt = item.updatedAt;
            any = true;
        }
        state.items = std::move(items);
        state.deleted = false;
        states.push_back(std::move(state));
    }
    return states;
}

std::vector<CalendarMemo> localMemos(CalendarMemoStore& memos) {
    std::vector<CalendarMemo> flat;
    for (auto& [key, list] : memos.loadByDate()) {
        for (CalendarMemo memo : list) {
            if (!memo.dateKey)
                memo.dateKey = key;
            flat.push_back(std::move(memo));
        }
    }
    return flat;
}

// A kind whose documents cannot be read fails the sync; the error names the collection.
template <typename T>
QCoro::Task<T> named(std::string path, QCoro::Task<T> fetch) {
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

bool readFlag(Preferences& prefs, const std::string& key) {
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
      m_todos(environment),
      m_categories(environment),
      m_memos(environment),
      m_storage(environment),
      m_holidays(environment),
      m_recurring(environment),
      m_xpStore(environment),
      m_questStore(environment),
      m_localReset(environment),
      m_metadata(environment) {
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
    return user && !user->isAnonymous && !user->isLocalGuest && !user->uid.empty();
}

void SyncCoordinator::_subscribeLocalChanges() {
    m_localChanges = m_env.notices().stream([this](const std::string& topic) { _onLocalChange(topic); });
}

void SyncCoordinator::startNetworkListener() {
    if (!m_listening) {
        m_listening = true;
        _subscribeLocalChanges();
    }
    if (!m_reachability) {
        // Not every platform has a reachability backend; without one only the other triggers run.
        if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance()) {
            m_reachability =
                connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                        [this](QNetworkInformation::Reachability reachability) {
                            _onReachabilityChanged(reachability != QNetworkInformation::Reachability::Disconnected &&
                                                   reachability != QNetworkInformation::Reachability::Unknown);
                        });
        }
    }
    if (!m_periodicTimer.isActive())
        m_periodicTimer.start();
    if (!m_userChanges)
        m_userChanges = connect(&m_session, &AuthSession::userChanged, this, [this] { _onUserChanged(); });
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
    if (m_applyingRemote)
        return;
    if (topic == "storage") {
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
    if (m_syncing) {
        m_pending = true;
        return;
    }
    m_debounceTimer.start();
}

void SyncCoordinator::_scheduleDebouncedMemoPadSync() {
    if (!_isRealAccount() || m_syncing || m_memoPadSyncing)
        return;
    m_memoPadTimer.start();
}

void SyncCoordinator::_finishSync() {
    m_syncing = false;
    if (m_pending) {
        m_pending = false;
        _scheduleDebouncedSync(true);
    }
}

QCoro::Task<bool> SyncCoordinator::syncAll() {
    if (m_syncing || !_isRealAccount())
        co_return false;
    const DateTime now = m_env.time().now();
    if (m_lastAttempt && !m_dirty &&
        now.microsecondsSinceEpoch() - m_lastAttempt->microsecondsSinceEpoch() < kMinIntervalMicros)
        co_return false;
    m_lastAttempt = now;
    m_dirty = false;
    if (readFlag(m_env.prefs(), LocalScope::kResetInProgress))
        co_return false;
    m_syncing = true;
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
    if (co_await _applyRemoteResetIfNeeded())
        co_return false;
    // The account may have changed while the reset mark was read: never write one account's data
    // into another's scope.
    if (!_isRealAccount() || m_session.currentUser()->uid != uid)
        throw LumaplanError("the signed-in account changed during the sync");

    m_holidays.init();
    m_recurring.init();

    // Local records, every kind in order.
    const std::vector<WeeklyTodo> localTodos = m_todos.loadTodos(true);
    const std::vector<TodoCategory> localCategories = m_categories.loadCategories(true);
    const std::vector<TodoQuestProgress> localXp = asList(m_xpStore.loadProgress());
    const std::vector<WeeklyQuest> localQuests = m_questStore.loadQuests();
    const std::vector<WeeklyQuestProgress> localProgress = m_questStore.loadAllProgress();
    const std::vector<CalendarMemo> localMemoList = localMemos(m_memos);
    const std::vector<CustomHoliday> localHolidays = m_holidays.loadCustomHolidays(true);
    const std::vector<RecurringEvent> localRecurring = m_recurring.getAllEvents(true);
    const std::vector<DailyTodoState> localDaily = localDailyStates(m_todos);
    std::optional<MemoPadDoc> localPad;
    if (const auto text = m_storage.loadMemo()) {
        MemoPadDoc pad;
        pad.id = "main";
        pad.text = *text;
        pad.updatedAt = m_storage.loadMemoUpdatedAt().value_or(m_env.time().now().toUtc());
        pad.deleted = false;
        localPad = pad;
    }

    // Remote records, same order.
    const std::string userPath = "users/" + uid + "/";
    const auto remoteTodos = co_await named(userPath + FirestoreSyncService::kWeeklyTodos, m_remote.fetchWeeklyTodos<WeeklyTodo>());
    const auto remoteCategories = co_await named(userPath + FirestoreSyncService::kTodoCategories, m_remote.fetchTodoCategories<TodoCategory>());
    const auto remoteXp = co_await named(userPath + FirestoreSyncService::kTodoQuestProgress, m_remote.fetchTodoQuestProgress<TodoQuestProgress>());
    const auto remoteQuests = co_await named(userPath + FirestoreSyncService::kWeeklyQuests, m_remote.fetchWeeklyQuests<WeeklyQuest>());
    const auto remoteProgress = co_await named(userPath + FirestoreSyncService::kWeeklyQuestProgress, m_remote.fetchWeeklyQuestProgress<WeeklyQuestProgress>());
    const auto remoteMemos = co_await named(userPath + FirestoreSyncService::kMemos, m_remote.fetchMemos<CalendarMemo>());
    const auto remoteHolidays = co_await named(userPath + FirestoreSyncService::kHolidays, m_remote.fetchHolidays<CustomHoliday>());
    const auto remoteRecurring = co_await named(userPath + FirestoreSyncService::kRecurring, m_remote.fetchRecurring<RecurringEvent>());
    const auto remoteDaily = co_await named(userPath + FirestoreSyncService::kDailyTodoStates, m_remote.fetchDailyTodoStates<DailyTodoState>());
    const auto remotePad =
        co_await named(userPath + FirestoreSyncService::kMemoPad, m_remote.fetchMemoPad<MemoPadDoc>());

    auto todos = MergePolicy::mergeWeeklyTodos(localTodos, remoteTodos);
    auto categories = MergePolicy::mergeTodoCategories(localCategories, remoteCategories);
    auto xp = MergePolicy::mergeTodoQuestProgress(localXp, asList(remoteXp));
    auto quests = MergePolicy::mergeWeeklyQuests(localQuests, remoteQuests);
    auto progress = MergePolicy::mergeWeeklyQuestProgress(localProgress, remoteProgress, m_env.time());
    auto memos = MergePolicy::mergeMemos(localMemoList, remoteMemos);
    auto holidays = MergePolicy::mergeHolidays(localHolidays, remoteHolidays);
    auto recurring = MergePolicy::mergeRecurring(localRecurring, remoteRecurring);
    auto daily = MergePolicy::mergeDailyTodoStates(localDaily, remoteDaily);
    auto pad = MergePolicy::mergeMemoPad(asList(localPad), asList(remotePad));

    // Uploads, one kind after the other.
    if (!todos.toUpload.empty())
        co_await m_remote.upsertWeeklyTodos(todos.toUpload);
    if (!categories.toUpload.empty())
        co_await m_remote.upsertTodoCategories(categories.toUpload);
    if (!xp.toUpload.empty())
        co_await m_remote.upsertTodoQuestProgress(xp.toUpload.front());
    if (!quests.toUpload.empty())
        co_await m_remote.upsertWeeklyQuests(quests.toUpload);
    if (!progress.toUpload.empty())
        co_await m_remote.upsertWeeklyQuestProgress(progress.toUpload);
    if (!memos.toUpload.empty())
        co_await m_remote.upsertMemos(memos.toUpload);
    if (!holidays.toUpload.empty())
        co_await m_remote.upsertHolidays(holidays.toUpload);
    if (!recurring.toUpload.empty())
        co_await m_remote.upsertRecurring(recurring.toUpload);
    if (!daily.toUpload.empty())
        co_await m_remote.upsertDailyTodoStates(daily.toUpload);
    if (!pad.toUpload.empty())
        co_await m_remote.upsertMemoPad(pad.toUpload.front());

    if (!_isRealAccount() || m_session.currentUser()->uid != uid)
        throw LumaplanError("the signed-in account changed during the sync");

    // Local writes, in the same order.
    std::optional<TodoQuestProgress> recomputedXp;
    _applyRemote([&] {
        if (!todos.toApplyLocal.empty())
            m_todos.saveTodos(todos.merged, false);
        if (!categories.toApplyLocal.empty())
            m_categories.saveCategories(categories.merged);
        if (!xp.toApplyLocal.empty() && !xp.merged.empty())
            m_xpStore.saveProgress(xp.merged.front());
        if (!quests.toApplyLocal.empty())
            m_questStore.saveQuests(quests.merged);
        if (!progress.toApplyLocal.empty())
            m_questStore.saveAllProgress(progress.merged);
        if (!progress.toApplyLocal.empty() || !progress.toUpload.empty())
            recomputedXp = _recomputeTodoQuestXpFromWeeklyProgress();
        if (!memos.toApplyLocal.empty())
            m_memos.saveFlat(memos.merged);
        if (!holidays.toApplyLocal.empty())
            m_holidays.replaceAllHolidays(holidays.merged);
        if (!recurring.toApplyLocal.empty())
            m_recurring.replaceAllEvents(recurring.merged);
        for (const DailyTodoState& state : daily.toApplyLocal) {
            if (state.deleted) {
                m_todos.deleteDailyStateByKey(state.dateKey);
            } else {
                m_todos.saveDailyStateByKey(state.dateKey, state.items);
            }
        }
        if (!pad.toApplyLocal.empty())
            _replaceMemoPad(pad.merged.empty() ? std::nullopt : std::optional<MemoPadDoc>(pad.merged.front()));
    });

    // The XP totals rewritten from the merged quest progress travel in this sync rather than the next
    // one, so that a sync after which nothing changed has nothing to upload.
    if (recomputedXp)
        co_await m_remote.upsertTodoQuestProgress(*recomputedXp);

    m_metadata.setLastSyncAt(m_env.time().now().toUtc());
    co_return true;
}

void SyncCoordinator::_applyRemote(const std::function<void()>& write) {
    m_applyingRemote = true;
    const bool wasListening = m_listening;
    m_localChanges.cancel();
    const auto done = qScopeGuard([&] {
        m_applyingRemote = false;
        if (wasListening)
            _subscribeLocalChanges();
    });
    write();
}

void SyncCoordinator::_replaceMemoPad(const std::optional<MemoPadDoc>& record) {
    if (!record)
        return;
    if (record->deleted) {
        m_storage.saveMemo("", record->updatedAt);
        return;
    }
    const auto storedText = m_storage.loadMemo();
    const auto storedAt = m_storage.loadMemoUpdatedAt();
    if (storedText && *storedText == record->text && storedAt &&
        storedAt->microsecondsSinceEpoch() == record->updatedAt.microsecondsSinceEpoch())
        return;
    m_storage.saveMemo(record->text, record->updatedAt);
}

std::optional<TodoQuestProgress> SyncCoordinator::_recomputeTodoQuestXpFromWeeklyProgress() {
    TodoQuestProgress record;
    if (auto stored = m_xpStore.loadProgress()) {
        record = *stored;
    } else {
        record.id = "main";
        record.xp = 0;
        record.baseXp.reset();
    }
    const std::int64_t weekly = TodoQuestEngine::weeklyXpOf(m_questStore.loadAllProgress());
    auto fixed = TodoQuestEngine::withConsistentXp(record, weekly, m_env.time().now().toUtc());
    if (fixed)
        m_xpStore.saveProgress(*fixed);
    return fixed;
}

QCoro::Task<bool> SyncCoordinator::_applyRemoteResetIfNeeded() {
    const std::optional<DateTime> remote = co_await m_remote.fetchResetAt();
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
        if (const auto applied = tryParseTimeText(*appliedText); applied && !remote->isAfter(*applied))
            co_return false;
    }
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
            if (!co_await _applyRemoteResetIfNeeded()) {
                std::optional<MemoPadDoc> localPad;
                if (const auto text = m_storage.loadMemo()) {
                    MemoPadDoc pad;
                    pad.text = *text;
                    pad.updatedAt = m_storage.loadMemoUpdatedAt().value_or(m_env.time().now().toUtc());
                    localPad = pad;
                }
                const auto remotePad = co_await m_remote.fetchMemoPad<MemoPadDoc>();
                auto pad = MergePolicy::mergeMemoPad(asList(localPad), asList(remotePad));
                if (!pad.toUpload.empty())
                    co_await m_remote.upsertMemoPad(pad.toUpload.front());
                if (!*alive)
                    co_return;
                if (_isRealAccount() && m_session.currentUser()->uid == uid) {
                    _applyRemote([&] {
                        _replaceMemoPad(pad.merged.empty() ? std::nullopt
                                                           : std::optional<MemoPadDoc>(pad.merged.front()));
                    });
                }
            }
        }
    } catch (const std::exception& e) {
        if (!*alive)
            co_return;
        logLine(std::string("[SyncCoordinator] memoPad sync failed: ") + e.what());
    }
    if (!*alive)
        co_return;
    m_memoPadSyncing = false;
    emit memoPadSyncFinished();
}

}  // namespace lumaplan
