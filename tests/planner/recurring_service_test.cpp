/*
 * Exercises RecurringService against the planner fixture's boxes, clock and recorded notification
 * topics. Each test starts from a service that SetUp has initialised. Events are added either
 * through the dialog-style EventInfo path, which builds the rule text and id, or as whole
 * RecurringEvent records. They are read back with getEvents for live records, or with
 * getAllEvents(true), which also returns records marked deleted. Removal keeps a tombstone rather
 * than dropping the record. init is where unscoped records are copied into the signed-in scope and
 * where blank ids are replaced by ids built from title, cycle, month, day and rule.
 */
#include "planner/recurring_service.h"

#include <gtest/gtest.h>

#include "core/lumaplan_error.h"
#include "planner_fixture.h"
#include "storage/box/box.h"

namespace lumaplan {
namespace {

using testing::PlannerFixture;

class RecurringServiceTest : public PlannerFixture {
protected:
    // Built from the fixture's environment; every test except the first relies on SetUp having
    // called init on this instance.
    RecurringService service{env()};

    void SetUp() override { service.init(); }

    // Builds a weekly EventInfo whose days use 1 for Monday and 3 for Wednesday, as the rule check
    // below shows ({1, 3} gives MO,WE); an empty list leaves the weekday to the service.
    RecurringService::EventInfo weekly(const std::string& title, std::vector<int> days) {
        RecurringService::EventInfo info;
        info.title = title;
        info.cycleType = RecurringCycleType::weekly;
        info.days = std::move(days);
        return info;
    }

    // A yearly record with no id and a fixed 2020 update time, so tests can check that the id pass
    // derives the id from title, cycle, 5_12 and rule text while leaving updatedAt as it was.
    static RecurringEvent legacyEvent(const std::string& title) {
        RecurringEvent event;
        event.title = title;
        event.cycleType = RecurringCycleType::yearly;
        event.yearMonth = 5;
        event.yearDay = 12;
        event.rule = "FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=12";
        event.updatedAt = DateTime::local(2020, 1, 1);
        return event;
    }
};

TEST_F(RecurringServiceTest, OperationsBeforeInitFail) {
    // A second instance that never calls init, separate from the fixture's initialised one.
    RecurringService fresh(env());
    try {
        fresh.getEvents();
        FAIL();
    } catch (const LumaplanError& e) {
        EXPECT_STREQ(e.what(), "RecurringService not initialized. Call init() first.");
    }
}

TEST_F(RecurringServiceTest, InitUsesTheDocumentsFolder) {
    // With nobody signed in the scope is guest, so the box file is recurring_events__guest.box
    // inside Documents.
    EXPECT_EQ(m_boxes.currentFolder(), (m_dir / "Documents").string());
    EXPECT_TRUE(std::filesystem::exists(m_dir / "Documents" / "recurring_events__guest.box"));
}

TEST_F(RecurringServiceTest, BuildsRulesFromTheDialogsChoices) {
    const RecurringEvent w = service.addEventWithInfo(weekly("Gym", {1, 3}));
    EXPECT_EQ(w.rule, "FREQ=WEEKLY;BYDAY=MO,WE");
    // Ids from the dialog path are the clock's current time in microseconds.
    EXPECT_EQ(w.id, std::to_string(m_clock.nowMicroseconds()));
    EXPECT_EQ(topics(), std::vector<std::string>{"recurring"});

    RecurringService::EventInfo monthly;
    monthly.title = "Rent";
    monthly.cycleType = RecurringCycleType::monthly;
    monthly.monthDays = std::vector<int>{15, 1};
    // The month days keep their given order in the rule, and both startDate and yearDay take the
    // first listed day, 15, not the smallest, 1.
    const RecurringEvent m = service.addEventWithInfo(monthly);
    EXPECT_EQ(m.rule, "FREQ=MONTHLY;BYMONTHDAY=15,1");
    EXPECT_EQ(m.startDate, DateTime::local(2025, 3, 15));
    EXPECT_EQ(m.yearDay, 15);

    RecurringService::EventInfo yearly;
    yearly.title = "Mom";
    yearly.cycleType = RecurringCycleType::yearly;
    yearly.month = 4;
    yearly.day = 8;
    yearly.isLunar = true;
    const RecurringEvent y = service.addEventWithInfo(yearly);
    // The lunar flag leaves the rule text unchanged; it is only carried on the record.
    EXPECT_EQ(y.rule, "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=8");
    EXPECT_TRUE(y.isLunar);
    EXPECT_EQ(y.yearMonth, 4);

    RecurringService::EventInfo noDays = weekly("Today", {});
    // With no days given, the weekday comes from the fixture clock's date.
    EXPECT_EQ(service.addEventWithInfo(noDays).rule, "FREQ=WEEKLY;BYDAY=WE");  // the clock's Wednesday
    EXPECT_EQ(service.getEvents().size(), 4u);
}

TEST_F(RecurringServiceTest, RefusesBlankTitlesAndUnsupportedCycles) {
    struct Case {
        std::string title;
        RecurringCycleType type;
        const char* message;
    };
    // A whitespace-only title counts as blank; daily and none share the second message, so of
    // these cycles only weekly, monthly and yearly are accepted.
    const Case cases[] = {
        {"  ", RecurringCycleType::weekly, "제목이 비어 있습니다."},
        {"x", RecurringCycleType::daily, "지원하지 않는 반복 타입입니다."},
        {"x", RecurringCycleType::none, "지원하지 않는 반복 타입입니다."},
    };
    for (const Case& c : cases) {
        RecurringService::EventInfo info;
        info.title = c.title;
        info.cycleType = c.type;
        try {
            service.addEventWithInfo(info);
            ADD_FAILURE() << c.message;
        } catch (const LumaplanError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Failed adds leave nothing behind, not even a tombstone.
    EXPECT_TRUE(service.getAllEvents(true).empty());
}

TEST_F(RecurringServiceTest, SameTitleAndRuleEditsTheLiveRecordButNotATombstone) {
    const RecurringEvent first = service.addEventWithInfo(weekly("Gym", {1}));
    m_clock.advanceMilliseconds(10);
    RecurringService::EventInfo again = weekly("Gym", {1});
    // A field outside title and rule, changed to show that the match updates the existing record
    // instead of adding another.
    again.color = 0xFF000000;
    const RecurringEvent second = service.addEventWithInfo(again);
    EXPECT_EQ(second.id, first.id);
    ASSERT_EQ(service.getAllEvents(true).size(), 1u);
    EXPECT_EQ(service.getEvents()[0].color, 0xFF000000);

    EXPECT_TRUE(service.removeEventById(*first.id));
    // The advance gives the next add a different microsecond id from the tombstone's.
    m_clock.advanceMilliseconds(10);
    service.addEventWithInfo(weekly("Gym", {1}));
    // A deleted record is not matched, so the add makes a second record: two in all, one live.
    EXPECT_EQ(service.getAllEvents(true).size(), 2u);
    EXPECT_EQ(service.getEvents().size(), 1u);
}

TEST_F(RecurringServiceTest, AddingByIdRevivesADeletedRecord) {
    const RecurringEvent event = service.addEventWithInfo(weekly("Gym", {1}));
    service.removeEventById(*event.id);
    RecurringEvent revived = event;
    revived.title = "Gym again";
    // addEvent matches by id, so the tombstone is overwritten in place and its deleted flag
    // cleared.
    service.addEvent(revived);
    const auto all = service.getAllEvents(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_FALSE(all[0].deleted);
    EXPECT_EQ(all[0].title, "Gym again");
}

TEST_F(RecurringServiceTest, RemoveMarksAndUnknownIdsDoNothing) {
    const RecurringEvent event = service.addEventWithInfo(weekly("Gym", {1}));
    // Called only to discard the add's notification, so the next check sees just what removing an
    // unknown id sends.
    topics();
    EXPECT_FALSE(service.removeEventById("nope"));
    EXPECT_TRUE(topics().empty());
    m_clock.advanceMilliseconds(1000);
    // Marks the record deleted and stamps it with the clock time one second later; the record
    // stays in the box.
    EXPECT_TRUE(service.removeEventByEvent(event));
    const auto all = service.getAllEvents(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].deleted);
    EXPECT_EQ(all[0].updatedAt, m_clock.now());
    EXPECT_EQ(topics(), std::vector<std::string>{"recurring"});
}

TEST_F(RecurringServiceTest, LegacyEventsAreCopiedIntoEachEmptyScopeAndGetStableIds) {
    // The unscoped box name, without a scope suffix.
    auto legacy = m_boxes.openBox("recurring_events");
    legacy->add(BoxValue::record(legacyEvent("Mom")));

    // Signing in moves the scope away from guest; the new service's init finds its scoped box
    // empty and copies the unscoped record in.
    signIn("Ab9");
    RecurringService user(env());
    user.init();
    const auto events = user.getEvents();
    ASSERT_EQ(events.size(), 1u);
    // The stable id joins title, cycle name, month_day and rule text with double underscores.
    EXPECT_EQ(events[0].id, "Mom__yearly__5_12__FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=12");
    EXPECT_EQ(events[0].updatedAt, DateTime::local(2020, 1, 1));  // the id pass keeps the update time
    EXPECT_EQ(legacy->length(), 1u);                              // the legacy box is left as it was
    // Neither the copy nor the id pass sends a notification.
    EXPECT_TRUE(topics().empty());
}

TEST_F(RecurringServiceTest, RecordsWithBlankIdsGetStableIdsAtTheNextInit) {
    RecurringEvent blank = legacyEvent("Dad");
    // A whitespace-only id counts as blank.
    blank.id = "  ";
    service.box()->add(BoxValue::record(blank));
    // A second init runs the id pass over the record written straight into the box.
    service.init();
    EXPECT_EQ(service.getEvents()[0].id, "Dad__yearly__5_12__FREQ=YEARLY;BYMONTH=5;BYMONTHDAY=12");
}

TEST_F(RecurringServiceTest, ReplaceAllLeavesExactlyTheGivenRecords) {
    service.addEventWithInfo(weekly("a", {1}));
    service.addEventWithInfo(weekly("b", {2}));
    RecurringEvent only = legacyEvent("c");
    only.id = "c";
    // The two earlier records are dropped outright, with no tombstones left for them.
    service.replaceAllEvents({only});
    const auto all = service.getAllEvents(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].id, "c");
}

}  // namespace
}  // namespace lumaplan
