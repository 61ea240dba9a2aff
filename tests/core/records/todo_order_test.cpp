#include "core/records/todo_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lumaplan {
namespace {

Todo todoWith(const std::string& id, std::optional<DateTime> due, std::optional<std::string> text) {
    Todo todo;
    todo.id = id;
    todo.title = id;
    todo.dueTime = due;
    todo.textTime = std::move(text);
    return todo;
}

std::vector<std::string> idsOf(const std::vector<Todo>& todos) {
    std::vector<std::string> ids;
    for (const Todo& t : todos)
        ids.push_back(t.id);
    return ids;
}

TEST(SortByTime, GroupsByHourOrWordThenDueTimeFirst) {
    std::vector<Todo> todos = {
        todoWith("anytime", std::nullopt, "아무때나"),
        todoWith("due0730", DateTime::local(2025, 3, 5, 7, 30), std::nullopt),
        todoWith("lunch", std::nullopt, " 점심 "),
        todoWith("due2000", DateTime::local(2025, 3, 5, 20, 0), std::nullopt),
        todoWith("other", std::nullopt, "새벽"),
    };
    sortTodosByTime(todos);
    EXPECT_EQ(idsOf(todos), (std::vector<std::string>{"due0730", "lunch", "due2000", "anytime", "other"}));
}

TEST(SortByTime, WithinAGroupDueTimesGoFirstAndEarlierFirst) {
    std::vector<Todo> todos = {
        todoWith("morningWord", std::nullopt, "아침"),
        todoWith("due0745", DateTime::local(2025, 3, 5, 7, 45), std::nullopt),
        todoWith("due0010", DateTime::local(2025, 3, 5, 0, 10), std::nullopt),
        todoWith("noTime", std::nullopt, std::nullopt),
        todoWith("due1159", DateTime::local(2025, 3, 5, 11, 59), std::nullopt),
        todoWith("due1200", DateTime::local(2025, 3, 5, 12, 0), std::nullopt),
        todoWith("evening", std::nullopt, "저녁"),
    };
    sortTodosByTime(todos);
    EXPECT_EQ(idsOf(todos), (std::vector<std::string>{"due0010", "due0745", "morningWord", "due1159",
                                                      "due1200", "evening", "noTime"}));
}

}  // namespace
}  // namespace lumaplan
