#include "planner/todo_quest_local_store.h"

#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

namespace {
// The entry's text; a value of another type reads as absent, like any other bad stored value.
std::optional<std::string> readStoredText(const PlannerEnvironment& env, const std::string& key) {
    try {
        return env.prefs().getString(key);
    } catch (const PreferenceTypeError&) {
        return std::nullopt;
    }
}
}  // namespace

TodoQuestLocalStore::TodoQuestLocalStore(PlannerEnvironment environment) : m_env(environment) {}

TodoQuestLocalStore& TodoQuestLocalStore::instance() {
    static TodoQuestLocalStore store;
    return store;
}

std::optional<TodoQuestProgress> TodoQuestLocalStore::loadProgress() {
    const auto text = readStoredText(m_env, LocalScope::todoQuestProgressKey());
    if (!text)
        return std::nullopt;
    return TodoQuestProgress::fromJsonText(*text);
}

void TodoQuestLocalStore::saveProgress(const TodoQuestProgress& progress) {
    m_env.prefs().setString(LocalScope::todoQuestProgressKey(), progress.toJsonText());
    m_env.notices().notify(ChangeTopic::kTodoQuest);
}

}  // namespace lumaplan
