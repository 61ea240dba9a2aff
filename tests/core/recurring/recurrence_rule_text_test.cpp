/*
 * Tests the static helpers of RecurringRuleText's counterpart, RecurrenceRuleText. They build
 * weekly, monthly and yearly rule strings from numbers and refuse out-of-range input with
 * LumaplanError. They also read BYDAY, BYMONTHDAY and FREQ back out of rule text that was
 * upper-cased first.
 */
#include "core/recurring/recurrence_rule_text.h"

#include <gtest/gtest.h>

#include "core/lumaplan_error.h"

namespace lumaplan {
namespace {

using Parts = std::vector<std::string>;

TEST(RecurrenceRuleTextTest, BuildsRulesInTheCallersOrder) {
    EXPECT_EQ(RecurrenceRuleText::weekly({1, 3}), "FREQ=WEEKLY;BYDAY=MO,WE");
    // Weekday numbers run from 1 for MO to 7 for SU, and the list keeps the caller's order rather
    // than sorting.
    EXPECT_EQ(RecurrenceRuleText::weekly({7, 5, 1}), "FREQ=WEEKLY;BYDAY=SU,FR,MO");
    EXPECT_EQ(RecurrenceRuleText::monthly({15, 1}), "FREQ=MONTHLY;BYMONTHDAY=15,1");
    EXPECT_EQ(RecurrenceRuleText::monthly({31}), "FREQ=MONTHLY;BYMONTHDAY=31");
    EXPECT_EQ(RecurrenceRuleText::yearly(5, 12), "FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=12");
}

TEST(RecurrenceRuleTextTest, RefusesRulesThatCouldNeverFall) {
    // Empty lists, weekday 0 or 8, month day 32, month 13 and day 0 each throw.
    EXPECT_THROW(RecurrenceRuleText::weekly({}), LumaplanError);
    EXPECT_THROW(RecurrenceRuleText::weekly({0}), LumaplanError);
    EXPECT_THROW(RecurrenceRuleText::weekly({1, 8}), LumaplanError);
    EXPECT_THROW(RecurrenceRuleText::monthly({}), LumaplanError);
    EXPECT_THROW(RecurrenceRuleText::monthly({32}), LumaplanError);
    EXPECT_THROW(RecurrenceRuleText::yearly(13, 1), LumaplanError);
    EXPECT_THROW(RecurrenceRuleText::yearly(2, 0), LumaplanError);
}

TEST(RecurrenceRuleTextTest, ReadsTheFirstListLikeTheStoredRulesExpect) {
    // The readers expect text that is already upper-cased, so each input goes through upperCased
    // first.
    const auto upper = [](const char* rule) { return RecurrenceRuleText::upperCased(rule); };
    EXPECT_EQ(RecurrenceRuleText::byDay(upper("freq=weekly;byday=fr")), (Parts{"FR"}));
    // Entries are split on commas and kept as written, empty and unknown codes included.
    EXPECT_EQ(RecurrenceRuleText::byDay(upper("FREQ=WEEKLY;BYDAY=MO,,XX")), (Parts{"MO", "", "XX"}));
    // An empty list is no list; the search goes on to the next one.
    EXPECT_EQ(RecurrenceRuleText::byDay(upper("FREQ=WEEKLY;BYDAY=;BYDAY=TU")), (Parts{"TU"}));
    EXPECT_EQ(RecurrenceRuleText::byDay(upper("FREQ=WEEKLY")), std::nullopt);
    EXPECT_EQ(RecurrenceRuleText::byMonthDay(upper("FREQ=MONTHLY;BYMONTHDAY=15,1;X=2")), (Parts{"15", "1"}));
    // A month-day list with a non-numeric entry reads as no list at all.
    EXPECT_EQ(RecurrenceRuleText::byMonthDay(upper("FREQ=MONTHLY;BYMONTHDAY=x")), std::nullopt);
    EXPECT_TRUE(RecurrenceRuleText::isWeekly(upper("Freq=Weekly")));
    // A BYMONTHDAY part does not make a rule monthly when FREQ says WEEKLY.
    EXPECT_FALSE(RecurrenceRuleText::isMonthly(upper("FREQ=WEEKLY;BYMONTHDAY=3")));
}

}  // namespace
}  // namespace lumaplan
