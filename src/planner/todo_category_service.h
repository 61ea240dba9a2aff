#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/records/todo_category.h"
#include "planner/planner_environment.h"

namespace lumaplan {

class Box;

// To-do categories: one list of JSON maps under "categories" in the scoped category box. Deleting
// marks a category; deleted categories stay stored so the deletion can travel. Writes raise the
// change notice "todoCategories". Synchronous; call from one thread.
class TodoCategoryService {
public:
    explicit TodoCategoryService(PlannerEnvironment environment = {});
    static TodoCategoryService& instance();

    // Maps and category records; other elements are skipped. Throws LumaplanError (code "type") when
    // the stored value is not a list.
    std::vector<TodoCategory> loadCategories(bool includeDeleted = false);
    void saveCategories(const std::vector<TodoCategory>& categories);
    // A new category (id: the clock's microseconds as text; name and colour trimmed), appended.
    TodoCategory createCategory(const std::string& color, const std::string& name);
    // Marks every category with the id deleted (one common update time).
    void deleteCategory(const std::string& id);

    static constexpr const char* kCategoriesKey = "categories";

private:
    std::shared_ptr<Box> _openBox();
    // Copies the unscoped box's list into an empty scoped box, then deletes the unscoped box. Never
    // fails its caller.
    void _migrateLegacyBoxIfNeeded(Box& scoped);

    PlannerEnvironment m_env;
};

}  // namespace lumaplan
