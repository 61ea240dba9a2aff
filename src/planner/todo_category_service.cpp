/*
 * Stores to-do categories as one list value in the scoped box. Each write loads the whole list,
 * deleted entries included, changes it in memory, puts the whole list back and then raises the
 * notice. _openBox reuses a box the store already has open and runs the legacy migration only when
 * it has to open the box itself.
 */
#include "planner/todo_category_service.h"

#include <set>

#include "core/clock.h"
#include "core/log.h"
#include "core/records/record_json.h"
#include "planner/box_json.h"
#include "planner/todo_boxes.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"

namespace lumaplan {

TodoCategoryService::TodoCategoryService(PlannerEnvironment environment) : m_env(environment) {}

TodoCategoryService& TodoCategoryService::instance() {
    static TodoCategoryService service;
    return service;
}

std::shared_ptr<Box> TodoCategoryService::_openBox() {
    BoxStore& store = m_env.boxes();
    const std::string name = LocalScope::todoCategoriesBox();
    // An already open box skips the migration check.
    if (auto open = store.box(name))
        return open;
    auto box = TodoBoxes::_openBoxByName(store, name);
    _migrateLegacyBoxIfNeeded(*box);
    return box;
}

void TodoCategoryService::_migrateLegacyBoxIfNeeded(Box& scoped) {
    const std::string legacyName = LocalScope::kTodoCategories;
    // Equal names mean the scoped box is the legacy box itself, and the delete below would remove
    // the list.
    if (scoped.name() == BoxStore::lowerName(legacyName))
        return;
    try {
        BoxStore& store = m_env.boxes();
        if (!store.boxExists(legacyName))
            return;
        auto legacy = TodoBoxes::_openBoxByName(store, legacyName);
        // The legacy list is copied only when the scoped box has none, so a list already saved in
        // the scope is kept.
        if (const BoxValue* value = legacy->find(kCategoriesKey);
            value != nullptr && !scoped.containsKey(kCategoriesKey)) {
            scoped.put(kCategoriesKey, *value);
        }
        // The legacy box is deleted whether or not its list was copied.
        legacy->deleteFromDisk();
    } catch (const std::exception& e) {
        logLine(std::string("[TodoCategoryService] legacy migration failed: ") + e.what());
    }
}

std::vector<TodoCategory> TodoCategoryService::loadCategories(bool includeDeleted) {
    auto box = _openBox();
    std::vector<TodoCategory> categories;
    const BoxValue* value = box->find(kCategoriesKey);
    // A missing or null value reads as no categories.
    if (value == nullptr || value->isNull())
        return categories;
    for (const BoxValue& element : BoxJson::listElements(*value, "the category list")) {
        TodoCategory category;
        // An element can be a stored category record or a plain map. saveCategories always writes
        // maps.
        if (const auto* record = element.recordAs<TodoCategory>()) {
            category = *record;
        } else if (BoxJson::isMap(element)) {
            category = TodoCategory::fromJson(BoxJson::toJson(element));
        } else {
            continue;
        }
        if (includeDeleted || !category.deleted)
            categories.push_back(std::move(category));
    }
    return categories;
}

void TodoCategoryService::saveCategories(const std::vector<TodoCategory>& categories) {
    auto box = _openBox();
    BoxValue::List list;
    list.reserve(categories.size());
    for (const TodoCategory& category : categories)
        list.push_back(BoxJson::toBox(category.toJson()));
    box->put(kCategoriesKey, BoxValue(std::move(list)));
    m_env.notices().notify(ChangeTopic::kTodoCategories);
}

TodoCategory TodoCategoryService::createCategory(const std::string& color, const std::string& name) {
    // Deleted categories are loaded too, so their ids count as taken and the save below keeps
    // them.
    std::vector<TodoCategory> categories = loadCategories(true);
    std::set<std::string> taken;
    for (const TodoCategory& c : categories)
        taken.insert(c.id);
    std::int64_t micros = m_env.time().nowMicroseconds();
    // The id counts up from the clock past any taken id. For example, with "1700" and "1701" taken
    // and the clock at 1700, the id is "1702".
    while (taken.count(std::to_string(micros)) != 0)
        ++micros;

    TodoCategory category;
    category.id = std::to_string(micros);
    category.name = record_json::trimmed(name);
    category.color = record_json::trimmed(color);
    category.deleted = false;
    category.updatedAt = m_env.time().now().toUtc();
    categories.push_back(category);
    saveCategories(categories);
    return category;
}

void TodoCategoryService::deleteCategory(const std::string& id) {
    std::vector<TodoCategory> categories = loadCategories(true);
    const DateTime now = m_env.time().now().toUtc();
    // When no id matches, the list is written back unchanged and the notice is still raised.
    for (TodoCategory& category : categories) {
        if (category.id != id)
            continue;
        category.deleted = true;
        category.updatedAt = now;
    }
    saveCategories(categories);
}

}  // namespace lumaplan
