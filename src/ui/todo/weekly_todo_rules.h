#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/records/weekly_todo.h"

namespace lumaplan {

// The choices of the weekly to-do dialog that do not depend on widgets: the weekday list (numbers 1
// Monday … 7 Sunday, which may hold a number twice), quick selection, and the texts of a row.
class WeeklyTodoRules {
public:
    static constexpr const char* kCustomWord = "사용자 입력";
    // "아무때나", "아침", "점심", "저녁", "사용자 입력".
    static QStringList timeWords();
    // "월" … "일" for 1 … 7; "" outside.
    static QString weekdayLabel(std::int64_t day);

    // A chip switched on appends its number; off removes its first occurrence.
    static void setDay(std::vector<std::int64_t>& days, std::int64_t day, bool on);
    static bool contains(const std::vector<std::int64_t>& days, std::int64_t day);

    static bool weekdaysActive(const std::vector<std::int64_t>& days);
    static bool weekendActive(const std::vector<std::int64_t>& days);
    // Exactly seven numbers covering 1 … 7.
    static bool everydayActive(const std::vector<std::int64_t>& days);
    // "평일": with 1 … 5 all selected, removes every 1 … 5; otherwise appends 1, 2, 3, 4, 5.
    static void toggleWeekdays(std::vector<std::int64_t>& days);
    // "주말": with 6 and 7 selected, removes every 6 and 7; otherwise appends 6, 7.
    static void toggleWeekend(std::vector<std::int64_t>& days);
    // "매일": with exactly the seven days, empties the list; otherwise replaces it by 1 … 7.
    static void toggleEveryday(std::vector<std::int64_t>& days);

    // "월, 수 · 07:30": day labels, then the start time as the language writes it, else the trimmed
    // time word, else "아무때나".
    static QString rowSubtitle(const WeeklyTodo& todo);
    static QString timeText(const WeeklyTodo& todo);
};

// What the time row of the dialogs holds.
struct TimeChoice {
    bool textMode = false;
    bool timeOn = false;
    std::optional<int> hour;
    std::optional<int> minute;
    QString selectedWord = QStringLiteral("아침");
    QString customWord;

    // Edit icon: text mode on, time off. Clock: text mode off, time on (unset hour and minute become 0).
    void chooseTextMode();
    void chooseTimeMode();
    // The clock button in time mode: switches time on (filling unset values with 0) or off.
    void toggleTime();
    // The word the choice stands for: the custom word when "사용자 입력" is selected.
    QString timeWord() const;
    // Today's date at hour:minute when time is on and both are set.
    std::optional<DateTime> clockTime(const DateTime& today) const;
};

}  // namespace lumaplan
