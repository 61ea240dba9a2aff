// The month calendar's model: the 42 cells of a month with their holidays, events, memos and lunar
// dates, memo edits as they are stored, other writers' changes, and one redraw per change.
#include "state/month_view_model.h"

#include <gtest/gtest.h>

#include "core/lunar/lunar_month_cache.h"
#include "planner/calendar_memo_store.h"
#include "planner/holiday_service.h"
#include "planner/planner_fixture.h"
#include "planner/recurring_service.h"
#include "state/month_days_provider.h"
#include "storage/local_scope.h"

namespace lumaplan {
namespace {

// Fixture over one MonthViewModel on the planner fixture's environment; redraws counts
// cellsChanged so a test can zero it and then see how many repaints one edit caused.
class MonthViewModelTest : public testing::PlannerFixture {
protected:
    MonthViewModelTest() {
        // Connected in the constructor body, after both members exist, so every cellsChanged from
        // then on is counted, including any from the model's first load.
        QObject::connect(&model, &MonthViewModel::cellsChanged, [this] { ++redraws; });
    }

    // Finds a day's cell by scanning the visible grid; a day not in the grid adds a non-fatal
    // failure and returns a default-built static Cell, so the test goes on and compares against
    // empty fields.
    const MonthViewModel::Cell& cell(const QDate& day) {
        for (const MonthViewModel::Cell& c : model.cells())
            if (c.date == day)
                return c;
        ADD_FAILURE() << "not shown: " << day.toString().toStdString();
        static const MonthViewModel::Cell none;
        return none;
    }
    // Memo ids in the cell's order; a day off the grid yields an empty list next to the failure
    // cell() already recorded.
    std::vector<std::string> memoIds(const QDate& day) {
        std::vector<std::string> ids;
        for (const CalendarMemo& memo : cell(day).memos)
            ids.push_back(memo.id);
        return ids;
    }

    // Built from env() during member initialization, before the constructor body connects to it.
    MonthViewModel model{env()};
    int redraws = 0;
};

// Memo whose text is its id; with no end it covers one day, with an end key it spans start through
// end.
CalendarMemo memo(const std::string& id, const std::string& start, std::optional<std::string> end = {}) {
    CalendarMemo m;
    m.id = id;
    m.text = id;
    m.dateKey = start;
    m.endDateKey = std::move(end);
    return m;
}

TEST_F(MonthViewModelTest, CellsShowSixWeeksFromSundayWithWhatFallsOnEachDay) {
    CustomHoliday holiday;
    holiday.date = DateTime::local(2025, 3, 7);
    holiday.title = "(사용자) Founders";
    model.days().addHoliday(holiday);
    RecurringService::EventInfo gym;
    gym.title = "Gym";
    gym.days = std::vector<int>{1};  // Mondays
    model.days().saveRecurringEvent(gym);
    // Written straight to the store, not through the model, so these memos reach the cells only
    // once topics() delivers the queued notices.
    CalendarMemoStore(env()).saveByDate({{"2025-02-27", {memo("trip", "2025-02-27", "2025-03-02")}},
                                         {"2025-04-05", {memo("april", "2025-04-05")}}});
    topics();

    const MonthViewModel::Cells& cells = model.cells();
    // March 1, 2025 is a Saturday, so the grid opens six days earlier and those February cells are
    // not inMonth.
    EXPECT_EQ(cells.front().date, QDate(2025, 2, 23));  // the Sunday before March 1
    // February 23 plus 41 days: six February days, 31 March days and five April days, ending on
    // Saturday April 5.
    EXPECT_EQ(cells.back().date, QDate(2025, 4, 5));
    EXPECT_FALSE(cells.front().inMonth);
    EXPECT_TRUE(cell(QDate(2025, 3, 31)).inMonth);
    EXPECT_EQ(cell(QDate(2025, 3, 7)).holidayName, "(사용자) Founders");
    // March 10 is a Monday and March 11 a Tuesday, so only the first gets the weekly Gym event.
    ASSERT_EQ(cell(QDate(2025, 3, 10)).events.size(), 1u);
    EXPECT_TRUE(cell(QDate(2025, 3, 11)).events.empty());
    // The trip runs February 27 to March 2, so it shows on cells on both sides of the month
    // boundary, and not on March 3.
    for (const QDate day : {QDate(2025, 2, 27), QDate(2025, 3, 1), QDate(2025, 3, 2)})
        EXPECT_EQ(memoIds(day), std::vector<std::string>{"trip"}) << day.toString().toStdString();
    EXPECT_TRUE(memoIds(QDate(2025, 3, 3)).empty());
    // April 5 is the grid's last cell, so a next-month memo still shows while its day is visible.
    EXPECT_EQ(memoIds(QDate(2025, 4, 5)), std::vector<std::string>{"april"});
    EXPECT_EQ(cell(QDate(2025, 3, 5)).lunar, QStringLiteral("(음 2.6)"));

    // Paging: the next month's cells, and the memos of a day that is not shown are still there.
    model.setFocusedDay(QDate(2025, 4, 1));
    // April 2025 starts on a Tuesday, so the grid now opens on Sunday March 30.
    EXPECT_EQ(model.cells().front().date, QDate(2025, 3, 30));
    EXPECT_TRUE(memoIds(QDate(2025, 4, 5)) == std::vector<std::string>{"april"});
    model.setFocusedDay(QDate(2025, 6, 1));
    // With June focused February 28 has no cell, yet memosOn still finds the trip: the lookup does
    // not depend on the visible grid.
    EXPECT_EQ(model.memosOn(QDate(2025, 2, 28)).size(), 1u);
}

TEST_F(MonthViewModelTest, RangeMemosAreStoredEarlierDayFirstAndDeletionKeepsAMarkedCopy) {
    // Start and end are given in reverse order.
    model.memos().addForRange(QDate(2025, 2, 2), QDate(2025, 1, 30), QStringLiteral("trip"),
                              QStringLiteral("#64B5F6"));
    MemosByDate stored = CalendarMemoStore(env()).loadByDate();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "2025-01-30");
    EXPECT_EQ(stored[0].second[0].endDateKey, "2025-02-02");
    // Each day from start to end returns the memo, across the January–February boundary too.
    for (const QDate day : {QDate(2025, 1, 30), QDate(2025, 1, 31), QDate(2025, 2, 1), QDate(2025, 2, 2)})
        EXPECT_EQ(model.memosOn(day).size(), 1u) << day.toString().toStdString();

    const std::string id = stored[0].second[0].id;
    // Moving the fake clock five seconds apart from creation lets the check below show that the
    // deletion mark carries the removal's own time.
    m_clock.advanceMilliseconds(5000);
    model.memos().remove(id);
    // The store still holds one entry, now flagged deleted, while the model no longer returns it
    // for any day in its range.
    stored = CalendarMemoStore(env()).loadByDate();
    ASSERT_EQ(stored[0].second.size(), 1u);
    EXPECT_TRUE(stored[0].second[0].deleted);
    EXPECT_EQ(stored[0].second[0].updatedAt.microsecondsSinceEpoch(), m_clock.nowMicroseconds());
    EXPECT_TRUE(model.memosOn(QDate(2025, 1, 31)).empty());
    // An unknown id changes nothing.
    model.memos().remove("nope");
    model.memos().update(memo("nope", "2025-01-30"));
    // Removing or updating an id the model does not hold writes nothing new: still one stored
    // date.
    EXPECT_EQ(CalendarMemoStore(env()).loadByDate().size(), 1u);
}

// Another writer's memos, holidays and events arrive through their notices; the model's own edits
// redraw once, and their notices do not redraw again.
TEST_F(MonthViewModelTest, OtherWritersArriveByNoticeAndOwnEditsRedrawOnce) {
    // Written by the store directly; the empty check before topics() shows the model picks it up
    // only on delivery of the notice.
    CalendarMemoStore(env()).saveByDate({{"2025-03-10", {memo("elsewhere", "2025-03-10")}}});
    // A separate service instance plays the other writer of recurring events.
    RecurringService recurring(env());
    recurring.init();
    RecurringService::EventInfo info;
    info.title = "Gym";
    info.days = std::vector<int>{1};
    recurring.addEventWithInfo(info);
    EXPECT_TRUE(memoIds(QDate(2025, 3, 10)).empty());
    topics();
    EXPECT_EQ(memoIds(QDate(2025, 3, 10)), std::vector<std::string>{"elsewhere"});
    EXPECT_EQ(cell(QDate(2025, 3, 10)).events.size(), 1u);

    // Each row is one edit made through the model and the topic it must announce; the loop checks
    // one redraw from the edit and no second one once its own notice is delivered.
    const struct {
        const char* name;
        std::function<void()> edit;
        std::string topic;
    } edits[] = {
        {"memo", [&] { model.memos().addForDay(QDate(2025, 3, 12), "x", "#64B5F6"); }, "memos"},
        {"holiday",
         [&] {
             CustomHoliday h;
             h.date = DateTime::local(2025, 3, 20);
             h.title = "(사용자) Day off";
             model.days().addHoliday(h);
         },
         "holidays"},
        {"event",
         [&] {
             RecurringService::EventInfo swim;
             swim.title = "Swim";
             swim.days = std::vector<int>{3};
             model.days().saveRecurringEvent(swim);
         },
         "recurring"},
        {"holiday removed", [&] { model.days().removeHoliday(QDate(2025, 3, 20)); }, "holidays"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        // Zeroed per row so each edit's repaints are counted alone.
        redraws = 0;
        e.edit();
        EXPECT_EQ(redraws, 1);
        EXPECT_EQ(topics(), std::vector<std::string>{e.topic});  // announced to everyone else
        EXPECT_EQ(redraws, 1);
    }
    // Swim recurs on day 3 and March 12, 2025 is a Wednesday.
    EXPECT_EQ(cell(QDate(2025, 3, 12)).events.size(), 1u);  // Swim, on Wednesdays
    // The holiday added in one row and removed in the last leaves March 20 with no name.
    EXPECT_FALSE(cell(QDate(2025, 3, 20)).holidayName);

    redraws = 0;
    m_notifier.notify("todos");
    topics();
    EXPECT_EQ(redraws, 0);
}

TEST_F(MonthViewModelTest, MemoWrapIsKeptPerAccount) {
    EXPECT_FALSE(model.memoWrap());
    model.toggleMemoWrap();
    // The flag is stored under a key LocalScope scopes to the current account, so a new model on
    // the same account reads true and one after signing in as someone else reads the default
    // false.
    EXPECT_EQ(m_prefs.getBool(LocalScope::boxName("pc_calendar_memo_wrap")), true);
    EXPECT_TRUE(MonthViewModel(env()).memoWrap());
    signIn("someone");
    EXPECT_FALSE(MonthViewModel(env()).memoWrap());
}

TEST(MonthViewModelRules, LunarTextMarksTheFullMoonAndLeapMonths) {
    LunarMonthCache cache;
    // 2025-10-06 is Chuseok, lunar 8/15; 2025-01-29 is Seollal, lunar 1/1.
    EXPECT_EQ(MonthViewModel::lunarText(QDate(2025, 10, 6), cache), QStringLiteral("(음 8.15 🌕)"));
    // The static lunarText needs only a date and a cache; no model instance is involved.
    EXPECT_EQ(MonthViewModel::lunarText(QDate(2025, 1, 29), cache), QStringLiteral("(음 1.1)"));
    // 2023 has a leap second month: 2023-03-22 is leap 2/1.
    EXPECT_EQ(MonthViewModel::lunarText(QDate(2023, 3, 22), cache), QStringLiteral("(음 윤2.1)"));
    // Outside the calendar's years the conversion fails and the cell shows no lunar date.
    EXPECT_EQ(MonthViewModel::lunarText(QDate(3500, 1, 1), cache), std::nullopt);
}

}  // namespace
}  // namespace lumaplan
