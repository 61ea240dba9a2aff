#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/quests/weekly_quest.h"
#include "core/quests/weekly_quest_progress.h"
#include "planner/planner_environment.h"

namespace lumaplan {

// The weekly quests and their weekly progress records, each list one JSON array text under the
// scoped preference entries "weeklyQuests" and "weeklyQuestProgress". Bad stored text reads as an
// empty list (elements that are not maps are skipped). Every save raises the change notice
// "todoQuest"; preference failures reach the caller.
class WeeklyQuestLocalStore {
public:
    explicit WeeklyQuestLocalStore(PlannerEnvironment environment = {});
    static WeeklyQuestLocalStore& instance();

    std::vector<WeeklyQuest> loadQuests();
    void saveQuests(const std::vector<WeeklyQuest>& quests);
    std::vector<WeeklyQuestProgress> loadAllProgress();
    void saveAllProgress(const std::vector<WeeklyQuestProgress>& records);
    // Replaces the records with the same id by this one, appended at the end.
    void upsertProgress(const WeeklyQuestProgress& record);
    // Keeps only the records of the given weeks; saves only when something was dropped.
    void pruneProgress(const std::set<std::string>& keepWeekKeys);

private:
    PlannerEnvironment m_env;
};

}  // namespace lumaplan
