/*
 * Puts a day's to-dos in time order. Each to-do gets a group from the local hour of its due time
 * or from one of four time texts. Then a stable sort orders the groups, with due times ordered
 * inside a group.
 */
#include "core/records/todo_order.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace lumaplan {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

int timeGroupOf(const Todo& todo) {
    if (todo.dueTime) {
        // The hour is read in local time, so 07:59 gives group 1 and 12:00 gives group 3.
        const int hour = todo.dueTime->toLocal().hour();
        if (hour < 8)
            return 1;
        if (hour < 12)
            return 2;
        if (hour < 18)
            return 3;
        return 4;
    }
    const std::string_view text = todo.textTime ? trimmed(*todo.textTime) : std::string_view();
    // The text is compared exactly after trimming, so any other text, or no text at all, lands in
    // group 5.
    if (text == "아침")
        return 1;
    if (text == "점심")
        return 2;
    if (text == "저녁")
        return 3;
    if (text == "아무때나")
        return 4;
    return 5;
}

void sortTodosByTime(std::vector<Todo>& todos) {
    std::stable_sort(todos.begin(), todos.end(), [](const Todo& a, const Todo& b) {
        const int ga = timeGroupOf(a);
        const int gb = timeGroupOf(b);
        if (ga != gb)
            return ga < gb;
        if (a.dueTime && b.dueTime)
            return a.dueTime->isBefore(*b.dueTime);
        // Within a group, a to-do with a due time comes before one without. Two without both
        // return false, so the stable sort keeps their order.
        return a.dueTime.has_value() && !b.dueTime.has_value();
    });
}

}  // namespace lumaplan
