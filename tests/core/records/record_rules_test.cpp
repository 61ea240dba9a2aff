#include "core/records/record_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/records/calendar_memo.h"
#include "core/time_text.h"

namespace lumaplan {
namespace {

// A date key is the exact form dateKey() writes of a day that exists: anything else would become a box
// key or a day the calendar cannot show.
TEST(RecordRulesTest, ADateKeyIsTheWrittenFormOfARealDay) {
    struct Case {
        const char* key;
        bool day;
    };
    const Case cases[] = {
        {"2025-03-01", true},        {"2024-02-29", true},   {"9999-12-31", true},
        {"1-01-01", true},           {"2025-02-29", false},  {"2025-02-30", false},
        {"2025-13-01", false},       {"2025-00-10", false},  {"2025-3-01", false},
        {"2025-03-1", false},        {"0-01-01", false},     {"0001-01-01", false},
        {"10000-01-01", false},      {"+2025-03-01", false}, {" 2025-03-01", false},
        {"2025-03-01T00:00", false}, {"nope", false},        {"", false},
    };
    for (const Case& c : cases) {
        const std::optional<DateTime> day = RecordRules::dayOfDateKey(c.key);
        EXPECT_EQ(day.has_value(), c.day) << c.key;
        if (day) {
            EXPECT_EQ(dateKey(*day), c.key);
        }
    }
}

// A range memo ends on or after its first day and at the latest on 31 December five years on.
TEST(RecordRulesTest, AMemoSpansAtMostToTheEndOfTheFifthYearAfterItsFirstDays) {
    struct Case {
        const char* first;
        const char* end;
        const char* problem;  // empty when the memo is valid
    };
    const Case cases[] = {
        {"2025-03-05", "", ""},
        {"2025-03-05", "2025-03-05", ""},
        {"2025-03-05", "2030-12-31", ""},
        {"9998-01-01", "9999-12-31", ""},
        {"2025-03-05", "2031-01-01", "the end day 2031-01-01 is after 2030-12-31"},
        {"2025-01-01", "9999-12-31", "the end day 9999-12-31 is after 2030-12-31"},
        {"2025-03-05", "2025-03-04", "the end day 2025-03-04 is before the first day 2025-03-05"},
        {"2025-03-05", "2025-02-30", "endDateKey \"2025-02-30\" is not a day (YYYY-MM-DD)"},
    };
    for (const Case& c : cases) {
        CalendarMemo memo;
        memo.id = "m";
        memo.dateKey = c.first;
        memo.endDateKey = c.end;
        const std::optional<std::string> problem = RecordRules::problemOf(memo);
        if (std::string(c.problem).empty()) {
            EXPECT_FALSE(problem) << c.end << ": " << problem.value_or("");
        } else {
            EXPECT_EQ(problem.value_or("").rfind(c.problem, 0), 0u) << c.end << ": " << problem.value_or("");
        }
    }
}

}  // namespace
}  // namespace lumaplan
