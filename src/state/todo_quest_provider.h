#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/quests/todo_quest_progress.h"
#include "core/quests/weekly_quest.h"
#include "core/quests/weekly_quest_progress.h"
#include "planner/planner_environment.h"
#include "planner/todo_quest_local_store.h"
#include "planner/weekly_quest_local_store.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"

namespace lumaplan {

// The quest layer's shared state for the signed-in account: the quest list (sorted by order, then
// title), the weekly progress records and the XP record. It applies scheduled renames and deletions
// when their week arrives, keeps XP consistent with the progress, drops progress older than 104 weeks
// (its XP moves into baseXp, so XP never falls), and reloads on every "todoQuest" change notice and at
// the start of each week (Sunday 00:00 local, a one-shot timer re-armed by every reload).
//
// Lists are replaced as a whole, never edited in place. changed() is emitted after every change of
// the state. Time comes from the environment's clock; the timer's interval is computed from it, and
// tests drive a week boundary through _onWeekBoundary(). Lives on the UI thread.
class TodoQuestProvider : public QObject {
    Q_OBJECT

public:
    struct MarkDoneResult {
        std::int64_t achievedCount = 0;
        bool completed = false;
        std::int64_t gainedXp = 0;
        std::int64_t target = 1;
    };

    static constexpr int kMaxActiveQuests = 8;

    explicit TodoQuestProvider(PlannerEnvironment environment = {}, QObject* parent = nullptr);
    ~TodoQuestProvider() override;

    // Binds to the user (none for nobody or an anonymous user): re-subscribes and reloads when the id
    // changes or nothing is loaded yet.
    void setUser(const std::optional<AccountInfo>& user);
    void reload();

    std::string currentWeekKey() const;
    std::vector<WeeklyQuest> activeWeeklyQuestsForDate(const DateTime& date) const;
    int activeQuestCountForWeekKey(const std::string& weekKey) const;
    std::optional<WeeklyQuestProgress> progressFor(const std::string& questId,
                                                   const std::string& weekKey) const;
    WeeklyQuestProgress progressForWeek(const WeeklyQuest& quest, const std::string& weekKey) const;
    WeeklyQuestProgress progressForCurrentWeek(const std::string& questId) const;

    // Records `now`'s day (today when absent) as done; nothing when the quest is unknown, not active
    // that week, the day was already counted (or the week completed), the day is after today, or its
    // week is older than the kept weeks. Old progress is pruned relative to today, never to `now`, and
    // only when it is old by the stored progress too (TodoQuestEngine::oldestKeptWeekKey).
    std::optional<MarkDoneResult> markDoneToday(const std::string& questId,
                                                std::optional<DateTime> now = std::nullopt);
    // Throws LumaplanError "Quest limit reached" when `maxActive` quests are active this week. A blank
    // title does nothing (returns nothing).
    std::optional<WeeklyQuest> addWeeklyQuest(int maxActive, std::int64_t targetPerWeek,
                                              const std::string& title);
    void updateWeeklyQuest(const WeeklyQuest& quest);
    void deleteWeeklyQuest(const std::string& questId);
    void cancelDeleteWeeklyQuest(const std::string& questId);
    void dispose();

    // The clock every "now" of the quest screens comes from.
    const Clock& clock() const { return m_env.time(); }
    bool isLoaded() const { return m_loaded; }
    const std::optional<std::string>& userId() const { return m_userId; }
    const std::vector<WeeklyQuest>& weeklyQuests() const { return m_quests; }
    const std::vector<WeeklyQuestProgress>& weeklyProgress() const { return m_progress; }
    const TodoQuestProgress& xpRecord() const { return m_xp; }
    // The week-boundary timer (inactive until the first reload).
    const QTimer& weekBoundaryTimer() const { return m_weekTimer; }

    // What the week-boundary timer runs.
    void _onWeekBoundary() { reload(); }

signals:
    void changed();

private:
    DateTime _now() const;
    void _ensureLoaded();
    void _applyXpConsistency();
    void _pruneOldProgress(const DateTime& now);
    void _scheduleWeekBoundary();
    void _saveQuests();
    static void _sort(std::vector<WeeklyQuest>& quests);

    PlannerEnvironment m_env;
    WeeklyQuestLocalStore m_questStore;
    TodoQuestLocalStore m_xpStore;
    std::optional<std::string> m_userId;
    bool m_loaded = false;
    std::vector<WeeklyQuest> m_quests;
    std::vector<WeeklyQuestProgress> m_progress;
    TodoQuestProgress m_xp;
    LocalChangeNotifier::Subscription m_subscription;
    QTimer m_weekTimer;
};

}  // namespace lumaplan
