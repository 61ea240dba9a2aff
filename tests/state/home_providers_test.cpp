// The providers behind the home page and the calendar: each holds what a screen shows, stores the
// user's changes, and follows other writers through change notices without hearing its own.
#include <gtest/gtest.h>

#include "planner/calendar_memo_store.h"
#include "planner/holiday_service.h"
#include "planner/planner_fixture.h"
#include "planner/todo_service.h"
#include "state/calendar_memos_provider.h"
#include "state/day_todos_provider.h"
#include "state/month_days_provider.h"

namespace lumaplan {
namespace {

using HomeProvidersTest = testing::PlannerFixture;

// How often a provider said it changed.
struct ChangeCount {
    template <typename Provider>
    explicit ChangeCount(Provider* provider) {
        QObject::connect(provider, &Provider::changed, [this] { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

TEST_F(HomeProvidersTest, TheDaysListStoresTheUsersChangesWithoutReloadingAndFollowsOtherWriters) {
    TodoService store(env());
    store.addTodo("Swim", {3});
    DayTodosProvider day(env());
    day.initialize();
    topics();
    ASSERT_EQ(day.todos().size(), 1u);
    EXPECT_EQ(day.selectedDay(), QDate(2025, 3, 5));
    EXPECT_TRUE(day.rolloverTimer().isActive());

    ChangeCount changed(&day);
    std::vector<Todo> ticked = day.todos();
    ticked[0].isDone = true;
    day.replaceTodos(ticked);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(store.loadDailyTodosMerged(DateTime::local(2025, 3, 5))[0].isDone);
    EXPECT_EQ(topics(), std::vector<std::string>{"todos"});
    EXPECT_EQ(changed.count(), 1) << "its own write was read back";

    m_clock.advanceMilliseconds(1);
    store.addTodo("Read", {3});
    topics();
    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(day.todos().size(), 2u);
    EXPECT_TRUE(day.todos()[0].isDone);
    EXPECT_EQ(day.todos()[1].title, "Read");
}

// A provider left to load after the first frame holds nothing until then, and a change asked for
// before that reads the store first: storing only the new memo would remove every other day.
TEST_F(HomeProvidersTest, AMemoChangeBeforeTheFirstLoadKeepsTheStoredDays) {
    CalendarMemo kept;
    kept.id = "kept";
    kept.text = "stored earlier";
    kept.dateKey = "2025-03-01";
    CalendarMemoStore(env()).saveByDate({{"2025-03-01", {kept}}});
    topics();

    CalendarMemosProvider memos(env(), nullptr, CalendarMemosProvider::FirstLoad::Later);
    EXPECT_FALSE(memos.isLoaded());
    EXPECT_TRUE(memos.memosByStartKey().empty());
    memos.addForDay(QDate(2025, 3, 5), "new", "#FFA000");
    EXPECT_TRUE(memos.isLoaded());
    const auto stored = CalendarMemoStore(env()).loadByDate();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].second[0].id, "kept");
    EXPECT_EQ(stored[1].second[0].text, "new");
}

TEST_F(HomeProvidersTest, MemoChangesAreStoredAtOnceAndADeletionTravelsAsAMarkDatedNow) {
    CalendarMemosProvider memos(env());
    ChangeCount changed(&memos);
    memos.addForRange(QDate(2025, 3, 9), QDate(2025, 3, 7), "Trip", "#FFA000");
    ASSERT_EQ(memos.memosByStartKey().size(), 1u);
    EXPECT_EQ(memos.memosByStartKey()[0].first, "2025-03-07");
    const CalendarMemo added = memos.memosByStartKey()[0].second[0];
    EXPECT_EQ(added.endDateKey, "2025-03-09");

    m_clock.advanceMilliseconds(5000);
    memos.remove(added.id);
    topics();
    EXPECT_EQ(changed.count(), 2) << "its own writes were read back";
    const auto stored = CalendarMemoStore(env()).loadByDate();
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored[0].second.size(), 1u);
    EXPECT_TRUE(stored[0].second[0].deleted);
    EXPECT_EQ(stored[0].second[0].updatedAt.microsecondsSinceEpoch(), m_clock.nowMicroseconds());

    // Another writer (a sync, the command line) replaces the memos.
    CalendarMemo other;
    other.id = "elsewhere";
    other.text = "From the phone";
    other.dateKey = "2025-03-10";
    CalendarMemoStore(env()).saveFlat({other});
    topics();
    ASSERT_EQ(memos.memosByStartKey().size(), 1u);
    EXPECT_EQ(memos.memosByStartKey()[0].second[0].id, "elsewhere");
}

TEST_F(HomeProvidersTest, TheMonthsDaysFollowOtherWritersAndARemovedHolidayGoesAtOnce) {
    MonthDaysProvider days(env());
    days.load();
    const QDate friday(2025, 3, 7);
    EXPECT_FALSE(days.customHolidayOn(friday));

    CustomHoliday holiday;
    holiday.date = DateTime::local(2025, 3, 7);
    holiday.title = "Founders' day";
    HolidayService writer(env());
    writer.init();
    writer.addHoliday(holiday);
    topics();
    ASSERT_TRUE(days.customHolidayOn(friday));
    ASSERT_TRUE(days.holidayOn(friday));

    days.removeHoliday(friday);
    EXPECT_FALSE(days.customHolidayOn(friday));
    EXPECT_FALSE(days.holidayOn(friday));
}

}  // namespace
}  // namespace lumaplan
