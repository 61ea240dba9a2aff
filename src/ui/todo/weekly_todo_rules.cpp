/*
 * Keeps the weekday and time choices of the weekly to-do dialog apart from its widgets. Day lists
 * are plain vectors of numbers 1 … 7 that the setters and quick toggles change in place, while the
 * active checks read them back to light the quick buttons. Row subtitles come from the stored
 * record's days and time, and TimeChoice holds the time row's mode, clock and word state.
 */
#include "ui/todo/weekly_todo_rules.h"

#include <algorithm>

#include "ui/l10n/time_of_day.h"

namespace lumaplan {

QStringList WeeklyTodoRules::timeWords() {
    return {QStringLiteral("아무때나"), QStringLiteral("아침"), QStringLiteral("점심"), QStringLiteral("저녁"),
            QString::fromUtf8(kCustomWord)};
}

// Numbers outside 1 … 7, such as 0 or 8, give an empty label, so a stray day shows as a blank
// entry in a subtitle.
QString WeeklyTodoRules::weekdayLabel(std::int64_t day) {
    static const QStringList labels = {QStringLiteral("월"), QStringLiteral("화"), QStringLiteral("수"),
                                       QStringLiteral("목"), QStringLiteral("금"), QStringLiteral("토"),
                                       QStringLiteral("일")};
    return day >= 1 && day <= 7 ? labels[int(day - 1)] : QString();
}

bool WeeklyTodoRules::contains(const std::vector<std::int64_t>& days, std::int64_t day) {
    return std::find(days.begin(), days.end(), day) != days.end();
}

// Switching on appends without checking, so a day can appear twice. Switching off removes only the
// first copy, so {1, 3, 1} with 1 off becomes {3, 1}.
void WeeklyTodoRules::setDay(std::vector<std::int64_t>& days, std::int64_t day, bool on) {
    if (on) {
        days.push_back(day);
        return;
    }
    const auto it = std::find(days.begin(), days.end(), day);
    if (it != days.end())
        days.erase(it);
}

// Only asks that 1 … 5 are each present; weekend days and duplicates do not matter.
bool WeeklyTodoRules::weekdaysActive(const std::vector<std::int64_t>& days) {
    for (std::int64_t d = 1; d <= 5; ++d)
        if (!contains(days, d))
            return false;
    return true;
}

bool WeeklyTodoRules::weekendActive(const std::vector<std::int64_t>& days) {
    return contains(days, 6) && contains(days, 7);
}

// The size check means a list holding a duplicate is never "every day": {1, 2, 3, 4, 5, 6, 7, 1}
// has eight entries and gives false.
bool WeeklyTodoRules::everydayActive(const std::vector<std::int64_t>& days) {
    if (days.size() != 7)
        return false;
    for (std::int64_t d = 1; d <= 7; ++d)
        if (!contains(days, d))
            return false;
    return true;
}

// Switching off removes every copy of 1 … 5. Switching on appends all five even when some are
// there, so {1, 6} becomes {1, 6, 1, 2, 3, 4, 5}.
void WeeklyTodoRules::toggleWeekdays(std::vector<std::int64_t>& days) {
    if (weekdaysActive(days)) {
        std::erase_if(days, [](std::int64_t d) { return d >= 1 && d <= 5; });
        return;
    }
    for (std::int64_t d = 1; d <= 5; ++d)
        days.push_back(d);
}

void WeeklyTodoRules::toggleWeekend(std::vector<std::int64_t>& days) {
    if (weekendActive(days)) {
        std::erase_if(days, [](std::int64_t d) { return d == 6 || d == 7; });
        return;
    }
    days.push_back(6);
    days.push_back(7);
}

// Switching on replaces the whole list, which also drops any duplicates.
void WeeklyTodoRules::toggleEveryday(std::vector<std::int64_t>& days) {
    if (everydayActive(days)) {
        days.clear();
        return;
    }
    days = {1, 2, 3, 4, 5, 6, 7};
}

// A start time wins over a time word and is shown in local time.
QString WeeklyTodoRules::timeText(const WeeklyTodo& todo) {
    if (todo.startTime) {
        const DateTime local = todo.startTime->toLocal();
        return TimeOfDay::format(local.hour(), local.minute());
    }
    // A missing or whitespace-only word falls back to "아무때나".
    const QString word = todo.textTime ? QString::fromStdString(*todo.textTime).trimmed() : QString();
    return word.isEmpty() ? QStringLiteral("아무때나") : word;
}

// Days are labelled in stored order, duplicates included: {1, 3} with a 07:30 start gives "월, 수 ·
// " followed by the formatted time.
QString WeeklyTodoRules::rowSubtitle(const WeeklyTodo& todo) {
    QStringList labels;
    for (std::int64_t day : todo.days)
        labels << weekdayLabel(day);
    return labels.join(QStringLiteral(", ")) + QStringLiteral(" · ") + timeText(todo);
}

// Hour and minute are kept, so going back to time mode shows the clock values set before.
void TimeChoice::chooseTextMode() {
    textMode = true;
    timeOn = false;
}

void TimeChoice::chooseTimeMode() {
    textMode = false;
    timeOn = true;
    // Only unset values become 0, so an hour already chosen survives the switch.
    if (!hour)
        hour = 0;
    if (!minute)
        minute = 0;
}

// Switching off keeps hour and minute for the next time it is switched on.
void TimeChoice::toggleTime() {
    timeOn = !timeOn;
    if (timeOn) {
        if (!hour)
            hour = 0;
        if (!minute)
            minute = 0;
    }
}

// With "사용자 입력" selected, the trimmed custom text is returned, which may be empty.
QString TimeChoice::timeWord() const {
    return selectedWord == QString::fromUtf8(WeeklyTodoRules::kCustomWord) ? customWord.trimmed() : selectedWord;
}

// Both values must be set as well as time on; the result uses the local date of today.
std::optional<DateTime> TimeChoice::clockTime(const DateTime& today) const {
    if (!timeOn || !hour || !minute)
        return std::nullopt;
    const DateTime local = today.toLocal();
    return DateTime::local(local.year(), local.month(), local.day(), *hour, *minute);
}

}  // namespace lumaplan
