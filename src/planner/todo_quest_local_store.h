#pragma once

#include <optional>

#include "core/quests/todo_quest_progress.h"
#include "planner/planner_environment.h"

namespace lumaplan {

// The XP record, one JSON map under the scoped preference entry "todoQuestProgress". A save raises
// the change notice "todoQuest".
class TodoQuestLocalStore {
public:
    explicit TodoQuestLocalStore(PlannerEnvironment environment = {});
    static TodoQuestLocalStore& instance();

    // Nothing when the entry is absent, blank, not JSON or not a map.
    std::optional<TodoQuestProgress> loadProgress();
    void saveProgress(const TodoQuestProgress& progress);

private:
    PlannerEnvironment m_env;
};

}  // namespace lumaplan
