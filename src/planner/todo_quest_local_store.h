#pragma once

#include <optional>

#include "core/quests/todo_quest_progress.h"
#include "planner/planner_environment.h"
#include "planner/scoped_box.h"

namespace lumaplan {

// The XP record, one JSON map text under "todoQuestProgress" in the scoped box "todo_quests" (in the
// Documents folder, beside the other boxes; the weekly quests share it), so a damaged preferences file
// costs no XP. A save raises the change notice "todoQuest"; box and preference failures reach the
// caller.
//
// Older versions kept the text under the scoped preference entry "todoQuestProgress"; the first use in a
// scope moves it into the box as it is, as moveFromPreferences() does (a value that is not text was
// never read: it goes, after the preferences file was kept).
class TodoQuestLocalStore {
public:
    explicit TodoQuestLocalStore(PlannerEnvironment environment = {});
    static TodoQuestLocalStore& instance();

    // Nothing when the entry is absent, blank, not JSON or not a map.
    std::optional<TodoQuestProgress> loadProgress();
    void saveProgress(const TodoQuestProgress& progress);

    static constexpr const char* kProgressKey = "todoQuestProgress";

private:
    Box& _box();

    PlannerEnvironment m_env;
    ScopedBox m_box;
};

}  // namespace lumaplan
