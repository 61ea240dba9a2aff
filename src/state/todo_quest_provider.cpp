#include "state/todo_quest_provider.h"

#include <QUuid>
#include <algorithm>
#include <set>

#include "core/clock.h"
#include "core/lumaplan_error.h"
#include "core/quests/todo_quest_engine.h"
#include "core/records/record_json.h"
#include "storage/local_change_notifier.h"

namespace lumaplan {

TodoQuestProvider::TodoQuestProvider(PlannerEnvironment environment, QObject* parent)
    : QObject(parent), m_env(environment), m_questStore(environment), m_xpStore(environment) {
    // Same empty record reload falls back to when nothing is stored, so readers see zero XP before
    // the first load.
    m_xp.id = "main";
    m_xp.xp = 0;
    m_weekTimer.setSingleShot(true);
    connect(&m_weekTimer, &QTimer::timeout, this, &TodoQuestProvider::_onWeekBoundary);
}

TodoQuestProvider::~TodoQuestProvider() {
    // The notice subscription's callback captures this, so it must be cancelled before the object
    // goes.
    dispose();
}

DateTime TodoQuestProvider::_now() const {
    return m_env.time().now();
}

void TodoQuestProvider::dispose() {
    m_subscription.cancel();
    m_weekTimer.stop();
}

void TodoQuestProvider::setUser(const std::optional<AccountInfo>& user) {
    std::optional<std::string> id;
    // An anonymous account counts as no account: its uid is never kept.
    if (user && !user->isAnonymous)
        id = user->uid;
    // The same account is skipped only once loaded; an unloaded provider reloads even for an
    // unchanged id.
    if (id == m_userId && m_loaded)
        return;
    m_userId = id;
    // Listeners are told once with m_loaded false here, and again when reload finishes.
    m_loaded = false;
    emit changed();
    // The old subscription is cancelled first, so only one callback stays live.
    m_subscription.cancel();
    m_subscription = m_env.notices().stream([this](const std::string& topic) {
        if (topic == ChangeTopic::kTodoQuest)
            reload();
    });
    reload();
}

std::string TodoQuestProvider::currentWeekKey() const {
    return TodoQuestEngine::weekKey(_now());
}

void TodoQuestProvider::_sort(std::vector<WeeklyQuest>& quests) {
    TodoQuestEngine::sortQuests(quests);
}

void TodoQuestProvider::reload() {
    const DateTime now = _now();
    std::optional<TodoQuestProgress> stored = m_xpStore.loadProgress();
    std::vector<WeeklyQuest> quests = m_questStore.loadQuests();
    std::vector<WeeklyQuestProgress> progress = m_questStore.loadAllProgress();
    const std::string week = TodoQuestEngine::weekKey(now);

    bool changedQuests = false;
    for (WeeklyQuest& quest : quests) {
        // A pending edit takes effect once its effective week key compares at or before the
        // current one; it is applied once because the pending fields are cleared below.
        if (quest.pendingEffectiveWeekKey && *quest.pendingEffectiveWeekKey <= week) {
            // A blank pending title keeps the current title; the pending target is clamped like a
            // direct one.
            std::string title = record_json::trimmed(quest.pendingTitle.value_or(quest.title));
            if (title.empty())
                title = quest.title;
            quest.title = title;
            quest.targetPerWeek =
                TodoQuestEngine::clampTarget(quest.pendingTargetPerWeek.value_or(quest.targetPerWeek));
            quest.pendingTitle.reset();
            quest.pendingTargetPerWeek.reset();
            quest.pendingEffectiveWeekKey.reset();
            quest.updatedAt = now.toUtc();
            changedQuests = true;
        }
        // deleteWeeklyQuest sets this to the next week key, so the quest stays usable for the rest
        // of the week it was deleted in.
        if (quest.pendingDeletedAtWeekKey && *quest.pendingDeletedAtWeekKey <= week) {
            quest.deleted = true;
            quest.pendingDeletedAtWeekKey.reset();
            quest.updatedAt = now.toUtc();
            changedQuests = true;
        }
    }
    std::set<std::string> questsWithProgress;
    for (const WeeklyQuestProgress& record : progress)
        questsWithProgress.insert(record.questId);
    for (WeeklyQuest& quest : quests) {
        // A live quest set to start in a later week, with no progress record at all, is moved to
        // start this week.
        if (!quest.deleted && quest.activeFromWeekKey > week && questsWithProgress.count(quest.id) == 0) {
            quest.activeFromWeekKey = week;
            quest.updatedAt = now.toUtc();
            changedQuests = true;
        }
    }
    // Saved only when something changed, so a plain reload writes nothing.
    if (changedQuests)
        m_questStore.saveQuests(quests);
    _sort(quests);

    if (stored) {
        m_xp = *stored;
    } else {
        m_xp = TodoQuestProgress{};
        m_xp.id = "main";
        m_xp.xp = 0;
    }
    m_quests = std::move(quests);
    m_progress = std::move(progress);
    // Must follow the assignment of m_progress, because the check derives weekly XP from it.
    _applyXpConsistency();
    m_loaded = true;
    _scheduleWeekBoundary();
    emit changed();
}

void TodoQuestProvider::_applyXpConsistency() {
    const auto rewritten =
        TodoQuestEngine::withConsistentXp(m_xp, TodoQuestEngine::weeklyXpOf(m_progress), _now());
    // withConsistentXp returns nothing when the record already agrees, and then nothing is saved.
    if (!rewritten)
        return;
    m_xp = *rewritten;
    m_xpStore.saveProgress(m_xp);
}

void TodoQuestProvider::_scheduleWeekBoundary() {
    m_weekTimer.stop();
    const DateTime now = _now();
    const auto next = TodoQuestEngine::tryParseDateKey(TodoQuestEngine::nextWeekKey(now));
    // An unparsable key, or a boundary already past, leaves no timer armed.
    if (!next || next->isBefore(now))
        return;
    // Rounded up to whole milliseconds so the timer never fires before the boundary: 1,500 µs
    // gives (1500 + 999) / 1000 = 2 ms.
    const std::int64_t ms = (next->microsecondsSinceEpoch() - now.microsecondsSinceEpoch() + 999) / 1000;
    // Capped at 7 days plus 1 hour, 608,400,000 ms, which fits in the int that QTimer takes.
    m_weekTimer.start(static_cast<int>(std::min<std::int64_t>(ms, 7LL * 24 * 3600 * 1000 + 3600 * 1000)));
}

void TodoQuestProvider::_ensureLoaded() {
    if (!m_loaded)
        reload();
}

// Reads the loaded list as it is; it does not load first.
std::vector<WeeklyQuest> TodoQuestProvider::activeWeeklyQuestsForDate(const DateTime& date) const {
    const std::string week = TodoQuestEngine::weekKey(date);
    std::vector<WeeklyQuest> active;
    for (const WeeklyQuest& quest : m_quests) {
        if (TodoQuestEngine::isActiveInWeek(quest, week))
            active.push_back(quest);
    }
    _sort(active);
    return active;
}

int TodoQuestProvider::activeQuestCountForWeekKey(const std::string& weekKey) const {
    return static_cast<int>(std::count_if(m_quests.begin(), m_quests.end(), [&](const WeeklyQuest& quest) {
        return TodoQuestEngine::isActiveInWeek(quest, weekKey);
    }));
}

std::optional<WeeklyQuestProgress> TodoQuestProvider::progressFor(const std::string& questId,
                                                                  const std::string& weekKey) const {
    // Matches a record whose id() is the week key and the quest id joined by two underscores; the
    // search is linear.
    const std::string id = weekKey + "__" + questId;
    for (const WeeklyQuestProgress& record : m_progress) {
        if (record.id() == id)
            return record;
    }
    return std::nullopt;
}

WeeklyQuestProgress TodoQuestProvider::progressForWeek(const WeeklyQuest& quest,
                                                       const std::string& weekKey) const {
    if (auto found = progressFor(quest.id, weekKey))
        return *found;
    // A record that does not exist yet: the quest's clamped target, zero done, and nothing stored.
    WeeklyQuestProgress fresh;
    fresh.weekKey = weekKey;
    fresh.questId = quest.id;
    fresh.target = TodoQuestEngine::clampTarget(quest.targetPerWeek);
    fresh.achievedCount = 0;
    fresh.updatedAt = _now().toUtc();
    return fresh;
}

WeeklyQuestProgress TodoQuestProvider::progressForCurrentWeek(const std::string& questId) const {
    WeeklyQuest quest;
    quest.id = questId;
    // An unknown or deleted id falls back to a placeholder quest, so the fresh record gets a
    // target of 1.
    quest.targetPerWeek = 1;
    for (const WeeklyQuest& q : m_quests) {
        if (q.id == questId && !q.deleted) {
            quest = q;
            break;
        }
    }
    return progressForWeek(quest, currentWeekKey());
}

void TodoQuestProvider::_saveQuests() {
    m_questStore.saveQuests(m_quests);
}

std::optional<TodoQuestProvider::MarkDoneResult> TodoQuestProvider::markDoneToday(
    const std::string& questId, std::optional<DateTime> at) {
    _ensureLoaded();
    const DateTime today = _now();
    // When at is given, the day marked is taken from it, while the checks below measure from
    // today.
    const DateTime now = at.value_or(today);
    const auto quest = std::find_if(m_quests.begin(), m_quests.end(),
                                    [&](const WeeklyQuest& q) { return q.id == questId && !q.deleted; });
    if (quest == m_quests.end())
        return std::nullopt;
    const std::string week = TodoQuestEngine::weekKey(now);
    const std::string day = TodoQuestEngine::dateKey(now);
    if (!TodoQuestEngine::isActiveInWeek(*quest, week))
        return std::nullopt;
    // A day after today, or in a week that pruning would drop at once, could be counted again and
    // again (its record gone, its XP kept in the base): neither is ever recorded.
    const std::vector<std::string> kept = TodoQuestEngine::keptWeekKeys(today);
    if (day > TodoQuestEngine::dateKey(today) || std::find(kept.begin(), kept.end(), week) == kept.end())
        return std::nullopt;

    WeeklyQuestProgress record = progressForWeek(*quest, week);
    // A deleted record, a completed week or a day already marked returns nothing, so each day
    // counts at most once and a completed week no longer changes.
    if (record.deleted || record.completedAt ||
        std::find(record.doneDateKeys.begin(), record.doneDateKeys.end(), day) != record.doneDateKeys.end()) {
        return std::nullopt;
    }
    // The set drops duplicates and keeps the day keys sorted.
    std::set<std::string> days(record.doneDateKeys.begin(), record.doneDateKeys.end());
    days.insert(day);
    record.doneDateKeys.assign(days.begin(), days.end());
    // With a target of 3, two marked days give 2; a third gives 3, which meets the target and sets
    // completedAt.
    record.achievedCount = std::min<std::int64_t>(static_cast<std::int64_t>(days.size()), record.target);
    if (record.achievedCount >= record.target) {
        record.completedAt = now.toUtc();
    } else {
        record.completedAt.reset();
    }
    record.updatedAt = now.toUtc();

    const std::int64_t before = m_xp.xp;
    std::vector<WeeklyQuestProgress> progress = m_progress;
    const std::string id = record.id();
    // Any earlier record with the same id is replaced in a copy, so m_progress holds one record
    // per week and quest.
    std::erase_if(progress, [&](const WeeklyQuestProgress& r) { return r.id() == id; });
    progress.push_back(record);
    m_progress = std::move(progress);
    m_questStore.upsertProgress(record);

    // Kept weeks are counted from today, whatever day was marked.
    _pruneOldProgress(today);
    _applyXpConsistency();
    // Gain is the XP difference across the whole step, pruning included: 10 before and 15 after
    // give 5, passed through clampXp.
    const std::int64_t gained = TodoQuestEngine::clampXp(m_xp.xp - before);
    emit changed();
    return MarkDoneResult{record.achievedCount, record.completedAt.has_value(), gained, record.target};
}

void TodoQuestProvider::_pruneOldProgress(const DateTime& now) {
    std::vector<std::string> stored;
    stored.reserve(m_progress.size());
    for (const WeeklyQuestProgress& record : m_progress)
        stored.push_back(record.weekKey);
    // The cut-off depends on now and on the week keys held; records with a key before it are
    // dropped.
    const std::string oldestKept = TodoQuestEngine::oldestKeptWeekKey(now, stored);
    std::vector<WeeklyQuestProgress> remaining;
    std::int64_t prunedXp = 0;
    bool dropped = false;
    for (const WeeklyQuestProgress& record : m_progress) {
        if (record.weekKey >= oldestKept) {
            remaining.push_back(record);
        } else {
            // The weekly XP of each dropped record is summed so withPrunedXp can keep it in the
            // total.
            prunedXp += TodoQuestEngine::weeklyXpOf(record);
            dropped = true;
        }
    }
    // When nothing is dropped, the store and the XP record are left alone.
    if (!dropped)
        return;
    m_progress = remaining;
    m_questStore.pruneProgress(oldestKept);
    if (auto rewritten =
            TodoQuestEngine::withPrunedXp(m_xp, prunedXp, TodoQuestEngine::weeklyXpOf(m_progress), _now())) {
        m_xp = *rewritten;
        m_xpStore.saveProgress(m_xp);
    }
}

std::optional<WeeklyQuest> TodoQuestProvider::addWeeklyQuest(int maxActive, std::int64_t targetPerWeek,
                                                             const std::string& title) {
    _ensureLoaded();
    const std::string trimmedTitle = record_json::trimmed(title);
    if (trimmedTitle.empty())
        return std::nullopt;
    const std::string week = currentWeekKey();
    // The limit counts quests active in the current week; reaching it throws a failed-precondition
    // error instead of returning nothing.
    if (activeQuestCountForWeekKey(week) >= maxActive)
        throw LumaplanError("Quest limit reached", "failed-precondition");

    WeeklyQuest quest;
    quest.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    quest.title = trimmedTitle;
    quest.targetPerWeek = TodoQuestEngine::clampTarget(targetPerWeek);
    // One past the highest order of any quest, deleted ones included; an empty list gives 1.
    std::int64_t order = 0;
    for (const WeeklyQuest& q : m_quests)
        order = std::max(order, q.order);
    quest.order = order + 1;
    quest.activeFromWeekKey = week;
    quest.updatedAt = _now().toUtc();
    quest.deleted = false;
    std::vector<WeeklyQuest> quests = m_quests;
    quests.push_back(quest);
    m_quests = std::move(quests);
    _saveQuests();
    emit changed();
    return quest;
}

// Only the trimmed title is taken from changedQuest; its other fields are ignored and any pending
// edit is dropped. A blank title or an unknown id changes nothing.
void TodoQuestProvider::updateWeeklyQuest(const WeeklyQuest& changedQuest) {
    _ensureLoaded();
    const std::string title = record_json::trimmed(changedQuest.title);
    std::vector<WeeklyQuest> quests = m_quests;
    auto it = std::find_if(quests.begin(), quests.end(),
                           [&](const WeeklyQuest& q) { return q.id == changedQuest.id; });
    if (it == quests.end() || title.empty())
        return;
    it->title = title;
    it->pendingTitle.reset();
    it->pendingTargetPerWeek.reset();
    it->pendingEffectiveWeekKey.reset();
    it->updatedAt = _now().toUtc();
    m_quests = std::move(quests);
    _saveQuests();
    emit changed();
}

void TodoQuestProvider::deleteWeeklyQuest(const std::string& questId) {
    _ensureLoaded();
    std::vector<WeeklyQuest> quests = m_quests;
    auto it =
        std::find_if(quests.begin(), quests.end(), [&](const WeeklyQuest& q) { return q.id == questId; });
    // A quest already deleted or already scheduled for deletion is left unchanged.
    if (it == quests.end() || it->deleted || it->pendingDeletedAtWeekKey)
        return;
    // Deletion is scheduled for the next week key, and reload applies it once that week arrives.
    it->pendingDeletedAtWeekKey = TodoQuestEngine::nextWeekKey(_now());
    it->pendingTitle.reset();
    it->pendingTargetPerWeek.reset();
    it->pendingEffectiveWeekKey.reset();
    it->updatedAt = _now().toUtc();
    m_quests = std::move(quests);
    _saveQuests();
    emit changed();
}

void TodoQuestProvider::cancelDeleteWeeklyQuest(const std::string& questId) {
    _ensureLoaded();
    std::vector<WeeklyQuest> quests = m_quests;
    auto it =
        std::find_if(quests.begin(), quests.end(), [&](const WeeklyQuest& q) { return q.id == questId; });
    // Only a deletion still pending can be cancelled; once reload has marked the quest deleted it
    // stays deleted.
    if (it == quests.end() || it->deleted || !it->pendingDeletedAtWeekKey)
        return;
    it->pendingDeletedAtWeekKey.reset();
    it->updatedAt = _now().toUtc();
    m_quests = std::move(quests);
    _saveQuests();
    emit changed();
}

}  // namespace lumaplan
