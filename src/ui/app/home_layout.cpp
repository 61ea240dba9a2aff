#include "ui/app/home_layout.h"

#include <algorithm>

#include <QString>

namespace lumaplan {

double HomeLayout::clampRatio(double ratio) {
    return std::clamp(ratio, kMinRatio, kMaxRatio);
}

BodyLayout HomeLayout::compute(double bodyWidth, double ratio, bool todoCollapsed, bool memoCollapsed) {
    BodyLayout layout;
    if (todoCollapsed && memoCollapsed) {
        layout.showRail = true;
        layout.calendarWidth = std::max(0.0, bodyWidth - kLeftSpace - kRailGap - kRailWidth);
        return layout;
    }
    const double w = std::max(0.0, bodyWidth - kLeftSpace);
    layout.least = std::min(kLeastCalendar, std::max(0.0, w - kLeastRight));
    layout.greatest = std::max(layout.least, w - std::min(kRightPanel, w - layout.least));
    layout.calendarWidth = std::clamp(clampRatio(ratio) * w, layout.least, layout.greatest);
    layout.rightWidth = std::max(0.0, w - layout.calendarWidth);
    return layout;
}

double HomeLayout::ratioAfterDrag(double bodyWidth, double ratio, double dx) {
    const double w = std::max(0.0, bodyWidth - kLeftSpace);
    if (w <= 0)
        return ratio;
    const BodyLayout now = compute(bodyWidth, ratio, false, false);
    const double next = std::clamp(now.calendarWidth + dx, now.least, now.greatest);
    return clampRatio(next / w);
}

int timeGroupOf(const Todo& todo) {
    if (todo.dueTime) {
        const int hour = todo.dueTime->toLocal().hour();
        if (hour < 8)
            return 1;
        if (hour < 12)
            return 2;
        if (hour < 18)
            return 3;
        return 4;
    }
    const QString text = todo.textTime ? QString::fromStdString(*todo.textTime).trimmed() : QString();
    if (text == QStringLiteral("아침"))
        return 1;
    if (text == QStringLiteral("점심"))
        return 2;
    if (text == QStringLiteral("저녁"))
        return 3;
    if (text == QStringLiteral("아무때나"))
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
        return a.dueTime.has_value() && !b.dueTime.has_value();
    });
}

}  // namespace lumaplan
