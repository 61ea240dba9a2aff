/*
 * Tests RecurringIdentity: the composite id built from an event's fields, the stable id that trims
 * a stored id, the cloud key that keeps that id untouched, and new ids taken from a clock.
 */
#include "core/recurring/recurring_identity.h"

#include <gtest/gtest.h>

namespace lumaplan {
namespace {

RecurringEvent mom() {
    RecurringEvent e;
    e.title = "Mom";
    e.rule = "FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=12";
    e.cycleType = RecurringCycleType::yearly;
    e.yearMonth = 5;
    e.yearDay = 12;
    e.startDate = DateTime::local(2025, 5, 12);
    return e;
}

TEST(RecurringIdentityTest, CompositeOfRecordsWithoutId) {
    RecurringEvent e = mom();
    // Without an id, the composite joins title, cycle name, month_day and rule with double
    // underscores.
    EXPECT_EQ(RecurringIdentity::_stableIdFor(e), "Mom__yearly__5_12__FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=12");
    EXPECT_EQ(RecurringIdentity::_recurringId(e), RecurringIdentity::_stableIdFor(e));

    e.rule = "";
    e.yearMonth.reset();
    e.yearDay.reset();
    e.cycleType = RecurringCycleType::weekly;
    // With no rule, the start date's time text takes the rule's place, and a missing month and day
    // each become 0.
    EXPECT_EQ(RecurringIdentity::_stableIdFor(e), "Mom__weekly__0_0__2025-05-12T00:00:00.000");
}

TEST(RecurringIdentityTest, StableIdTrimsButCloudKeyKeepsTheId) {
    RecurringEvent e = mom();
    e.id = "  abc ";
    EXPECT_EQ(RecurringIdentity::_stableIdFor(e), "abc");
    EXPECT_EQ(RecurringIdentity::_recurringId(e), "  abc ");
    e.id = "   ";
    // A blank id falls back to the composite for the stable id, while _recurringId falls back only
    // when the id is empty.
    EXPECT_EQ(RecurringIdentity::_stableIdFor(e), RecurringIdentity::compositeId(e));
    EXPECT_EQ(RecurringIdentity::_recurringId(e), "   ");
    e.id = "";
    EXPECT_EQ(RecurringIdentity::_recurringId(e), RecurringIdentity::compositeId(e));
}

TEST(RecurringIdentityTest, NewIdsAreMicrosecondsOfTheClock) {
    const FakeClock clock(DateTime::utc(2025, 1, 1, 0, 0, 0, 0, 7));
    // 2025-01-01T00:00:00Z is 1735689600 seconds after the epoch; multiplying by a million and
    // adding 7 microseconds gives the expected text.
    EXPECT_EQ(RecurringIdentity::_newId(clock), "1735689600000007");
}

}  // namespace
}  // namespace lumaplan
