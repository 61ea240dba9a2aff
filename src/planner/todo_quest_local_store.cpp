/*
 * Keeps the XP record as JSON text in the quests box. Every load and save goes through _box(),
 * which opens the current scope's box and first moves a legacy preference value into it.
 */
#include "planner/todo_quest_local_store.h"

#include "storage/box/box.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

TodoQuestLocalStore::TodoQuestLocalStore(PlannerEnvironment environment)
    : m_env(environment), m_box(environment) {}

TodoQuestLocalStore& TodoQuestLocalStore::instance() {
    static TodoQuestLocalStore store;
    return store;
}

Box& TodoQuestLocalStore::_box() {
    Box& box = m_box.open(LocalScope::questsBox());
    moveTextFromPreferences(m_env, box, LocalScope::todoQuestProgressKey(), std::string(kProgressKey),
                            "TodoQuestLocalStore");
    return box;
}

std::optional<TodoQuestProgress> TodoQuestLocalStore::loadProgress() {
    // storedText drops a value that is not text, and text that cannot be parsed is left to
    // fromJsonText.
    const auto text = storedText(m_env, _box(), kProgressKey, "TodoQuestLocalStore");
    if (!text)
        return std::nullopt;
    return TodoQuestProgress::fromJsonText(*text);
}

void TodoQuestLocalStore::saveProgress(const TodoQuestProgress& progress) {
    _box().put(std::string(kProgressKey), progress.toJsonText());
    // The notice follows the put, so a failed write raises none.
    m_env.notices().notify(ChangeTopic::kTodoQuest);
}

}  // namespace lumaplan
