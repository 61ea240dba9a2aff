#pragma once

#include <vector>

#include "core/records/todo.h"

namespace lumaplan {

// Sort by time: to-dos with a due time group by its hour (below 8 → 1, below 12 → 2, below 18 → 3,
// else 4); without one by the trimmed time text ("아침" 1, "점심" 2, "저녁" 3, "아무때나" 4, any other 5).
// Within a group due times go earlier first and a to-do with a due time before one without. The sort
// is stable, so equal to-dos keep their order.
int timeGroupOf(const Todo& todo);
void sortTodosByTime(std::vector<Todo>& todos);

}  // namespace lumaplan
