#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/quests/weekly_quest.h"
#include "core/quests/weekly_quest_progress.h"
#include "planner/planner_environment.h"
#include "planner/scoped_box.h"

namespace lumaplan {

// The weekly quests, one JSON array text under "weeklyQuests" in the scoped box "todo_quests" (beside
// the XP record; bad stored text reads as an empty list; elements that are not maps are skipped), and
// their weekly progress records, which grow by the week: one JSON map text per record under its id in
// the scoped box "weekly_quest_progress". Both boxes are in the Documents folder, beside the other
// boxes, so marking a quest done writes that one record and a damaged preferences file costs no quest.
//
// Older versions kept the quests as that text in the scoped preference entry "weeklyQuests" and the
// progress as one JSON array text in the scoped preference entry "weeklyQuestProgress"; the first use
// in a scope moves them into the boxes, as moveFromPreferences() does (the quest text as it is;
// progress elements that are not maps, and values that are not text, were never read: they go, after
// the preferences file was kept).
// A stored record that cannot be read is dropped after the box file was kept whole beside it
// ("<file>.corrupted.<ms>"). Every save raises the change notice "todoQuest"; box and preference
// failures reach the caller.
class WeeklyQuestLocalStore {
public:
    explicit WeeklyQuestLocalStore(PlannerEnvironment environment = {});
    static WeeklyQuestLocalStore& instance();

    std::vector<WeeklyQuest> loadQuests();
    void saveQuests(const std::vector<WeeklyQuest>& quests);
    // In id order (week, then quest).
    std::vector<WeeklyQuestProgress> loadAllProgress();
    // Makes the stored records exactly `records` (the last of a repeated id counts): changed records
    // are written, the others removed.
    void saveAllProgress(const std::vector<WeeklyQuestProgress>& records);
    // Replaces the record with the same id by this one.
    void upsertProgress(const WeeklyQuestProgress& record);
    // Drops the records of the weeks before `oldestKeptWeekKey` (week keys compare as text); writes only
    // when something is dropped.
    void pruneProgress(const std::string& oldestKeptWeekKey);

    static constexpr const char* kQuestsKey = "weeklyQuests";

private:
    Box& _questsBox();
    Box& _progressBox();

    PlannerEnvironment m_env;
    ScopedBox m_questsBox;
    ScopedBox m_progressBox;
};

}  // namespace lumaplan
