// The screens of the calendar, memo and quest areas: the home page with its calendar, memos, holidays,
// recurring events and quests; the quick memo popup; the memo side sheet; the recurring-event and
// custom holiday dialogs and the date picker; the quest dialog and quest management; the memo pad.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextEdit>

#include "planner/calendar_memo_store.h"
#include "planner/holiday_service.h"
#include "planner/recurring_service.h"
#include "planner/storage_service.h"
#include "screen_registry.h"
#include "state/month_days_provider.h"
#include "state/todo_quest_provider.h"
#include "ui/app/home/home_panels.h"
#include "ui/app/planner_home_page.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/calendar/custom_holiday_dialog.h"
#include "ui/calendar/date_picker_dialog.h"
#include "ui/calendar/recurring_event_dialog.h"
#include "ui/memo/memo_pad.h"
#include "ui/quest/todo_quest_dialog.h"

namespace lumaplan::screenshots {
namespace {

// Friday 14 March 2025 is the sample world's today.
CalendarMemo memo(const std::string& id, const std::string& text, const std::string& colour,
                  const std::string& start, std::optional<std::string> end = std::nullopt) {
    // Every sample memo has the same fixed creation time, and updatedAt copies it, so no render
    // depends on the real clock.
    CalendarMemo memo;
    memo.id = id;
    memo.text = text;
    memo.color = colour;
    memo.dateKey = start;
    memo.endDateKey = std::move(end);
    memo.createdAt = DateTime::local(2025, 3, 1);
    memo.updatedAt = memo.createdAt;
    return memo;
}

RecurringEvent recurring(const std::string& id, const std::string& title, const std::string& rule,
                         RecurringCycleType cycle) {
    // Every event built here starts on 1 January 2025 and has the same colour value. Callers
    // change fields on the returned copy afterwards, as is done for the lunar birthday below.
    RecurringEvent event;
    event.id = id;
    event.title = title;
    event.rule = rule;
    event.cycleType = cycle;
    event.startDate = DateTime::local(2025, 1, 1);
    event.color = 0xFF2196F3;
    return event;
}

// Memos, custom holidays, recurring events, quests and the memo pad's text of the sample world.
void seedCalendarWorld() {
    // Memos are keyed by their start day. The workshop memo m2 runs from the 10th to the 12th but
    // appears only under the 10th's key. The 14th, the sample today, gets three memos so its cell
    // shows several at once.
    MemosByDate memos = {
        {"2025-03-03", {memo("m1", "치과 예약 3시", "#E57373", "2025-03-03")}},
        {"2025-03-10", {memo("m2", "워크숍 (제주)", "#64B5F6", "2025-03-10", "2025-03-12")}},
        {"2025-03-14",
         {memo("m3", "엄마 생신 🎂", "#FF9800", "2025-03-14"),
          memo("m4", "케이크 픽업 6시", "#BA68C8", "2025-03-14"),
          memo("m5", "꽃 주문", "#81C784", "2025-03-14")}},
        {"2025-03-19", {memo("m6", "분기 보고서 마감", "#E57373", "2025-03-19")}},
        {"2025-03-26", {memo("m7", "친구 결혼식", "#FFD54F", "2025-03-26")}},
    };
    // A temporary store object writes the whole map. seedCalendarWorld runs again in most calendar
    // screen makers, so each step here is written to be repeatable.
    CalendarMemoStore().saveByDate(memos);

    HolidayService& holidays = HolidayService::instance();
    // Clearing custom holidays before adding the founding day keeps repeated seeding from stacking
    // one copy per screen.
    holidays.init();
    holidays.clearCustomHolidays();
    CustomHoliday founding;
    founding.title = "창립기념일";
    founding.color = "#FF0000";
    founding.date = DateTime::local(2025, 3, 21);
    holidays.addHoliday(founding);

    RecurringService& events = RecurringService::instance();
    events.init();
    RecurringEvent grandma =
        recurring("r3", "할머니 생신", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=13", RecurringCycleType::yearly);
    // Besides its rule string, the lunar event gets its month, day and isLunar flag as separate
    // fields. The recurring-edit screen finds it by isLunar.
    grandma.yearMonth = 2;
    grandma.yearDay = 13;
    grandma.isLunar = true;
    // All events are replaced as one list, so re-seeding leaves exactly r1, r2 and r3.
    events.replaceAllEvents({
        recurring("r1", "요가", "FREQ=WEEKLY;BYDAY=TU,TH", RecurringCycleType::weekly),
        recurring("r2", "월세 납부", "FREQ=MONTHLY;BYMONTHDAY=25", RecurringCycleType::monthly),
        grandma,
    });

    // The memo pad's content is a JSON list of inserts, each with an optional attribute map (bold,
    // strike, colour with italic). This lets the pad show formatted lines. The save time is 14
    // March 01:00 UTC.
    StorageService().saveMemo(
        R"([{"insert":"이번 주 할 일"},{"insert":"\n","attributes":{"bold":true}},)"
        R"({"insert":"보고서 초안 ","attributes":{"bold":true}},{"insert":"금요일까지\n"},)"
        R"({"insert":"장보기: 우유, 계란, 사과\n"},)"
        R"({"insert":"취소된 약속","attributes":{"strike":true}},{"insert":"\n"},)"
        R"({"insert":"중요!","attributes":{"color":"#FF5252","italic":true}},{"insert":" 여권 갱신\n"}])",
        DateTime::utc(2025, 3, 14, 1, 0));
}

// The quest state of the sample world: three quests, one ticked today.
TodoQuestProvider& sampleQuests() {
    // The provider is created once on the heap and never deleted, so it outlives every dialog and
    // page that holds it. setUser(std::nullopt) runs only on that first call.
    static TodoQuestProvider* provider = [] {
        auto* quests = new TodoQuestProvider;
        quests->setUser(std::nullopt);
        return quests;
    }();
    // The provider reloads on every call, but quests are added only when the weekly list is empty.
    // This way repeated screens don't duplicate the three quests. Only the water quest is ticked
    // for today, and only if it was actually added.
    provider->reload();
    if (provider->weeklyQuests().empty()) {
        const auto water = provider->addWeeklyQuest(8, 5, "물 2L 마시기");
        provider->addWeeklyQuest(8, 3, "영어 공부 30분");
        provider->addWeeklyQuest(8, 2, "헬스장 가기");
        if (water)
            provider->markDoneToday(water->id);
    }
    return *provider;
}

// The order matters here: the stores are seeded first, then the panels are installed with the
// sample quest provider, and only then does _initializeData read the page's data.
std::unique_ptr<QWidget> homeWithCalendar(const ScreenContext& context) {
    seedCalendarWorld();
    auto* page = new PlannerHomePage;
    HomePanels::install(*page, PlannerEnvironment{}, nullptr, &sampleQuests());
    page->_initializeData();
    return inWindow(page, context);
}

// findChild returns the first CalendarWidget below the window, or null. Every prepare step below
// checks for null before using it.
CalendarWidget* calendarOf(QWidget& window) {
    return window.findChild<CalendarWidget*>();
}

// Lets animations (the side sheet's slide) and queued work finish.
void settle(int ms) {
    // This is a busy wait that keeps handling events until `ms` has passed. Each processEvents
    // call may take up to 20 ms, so settle(500) runs at least about 25 passes.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The selected day's appearance effect and the to-do rows' entrance take a moment.
const ScreenRegistry::Registration homeCalendar{
    ScreenMaker{"home-calendar", homeWithCalendar, [](QWidget&) { settle(500); }}};

const ScreenRegistry::Registration quickMemo{
    ScreenMaker{"quick-memo", homeWithCalendar, [](QWidget& window) {
                    // 18 March 2025 is the Tuesday after the sample today. That puts the popup on
                    // a day when the weekly TU,TH yoga event recurs.
                    if (CalendarWidget* calendar = calendarOf(window))
                        calendar->showQuickMemoPopup(QDate(2025, 3, 18));
                    settle(500);
                }}};

const ScreenRegistry::Registration sideSheet{
    ScreenMaker{"memo-side-sheet", homeWithCalendar, [](QWidget& window) {
                    if (CalendarWidget* calendar = calendarOf(window))
                        calendar->openSideSheet(QDate(2025, 3, 14));
                    // The wait is the sheet's slide duration plus a 300 ms margin, so the picture
                    // shows the sheet fully open.
                    settle(CalendarWidget::kSheetSlideMs + 300);
                }}};

// What the calendar dialogs edit through, over the process-wide stores the screens are seeded in (it
// lives as long as the tool).
MonthDaysProvider& calendarDays() {
    // Like the quest provider, it is allocated once and never freed, because dialogs keep a
    // reference to it across renders.
    static MonthDaysProvider* days = new MonthDaysProvider(PlannerEnvironment{});
    return *days;
}

const ScreenRegistry::Registration recurringDialog{
    ScreenMaker{"recurring-dialog",
                [](const ScreenContext&) -> std::unique_ptr<QWidget> {
                    seedCalendarWorld();
                    // With no event passed, the dialog opens for a new event. Toggling WE and SA
                    // preselects Wednesday and Saturday.
                    auto dialog = std::make_unique<RecurringEventDialog>(calendarDays(), std::nullopt);
                    dialog->setTitleText(QStringLiteral("독서 모임"));
                    dialog->toggleSelection(QStringLiteral("WE"));
                    dialog->toggleSelection(QStringLiteral("SA"));
                    return dialog;
                },
                {}}};

const ScreenRegistry::Registration recurringEdit{
    ScreenMaker{"recurring-edit",
                [](const ScreenContext&) -> std::unique_ptr<QWidget> {
                    seedCalendarWorld();
                    const std::vector<RecurringEvent> events = RecurringService::instance().getEvents();
                    std::optional<RecurringEvent> lunar;
                    // The loop keeps the last lunar event it finds. After seeding, that is r3. If
                    // no event were lunar, `lunar` would stay empty and the dialog would open as a
                    // new event.
                    for (const RecurringEvent& event : events)
                        if (event.isLunar)
                            lunar = event;
                    return std::make_unique<RecurringEventDialog>(calendarDays(), lunar);
                },
                {}}};

const ScreenRegistry::Registration holidayDialog{
    ScreenMaker{"holiday-dialog",
                [](const ScreenContext&) -> std::unique_ptr<QWidget> {
                    seedCalendarWorld();
                    HolidayService& holidays = HolidayService::instance();
                    CustomHoliday extra;
                    extra.title = "가족 여행";
                    extra.color = "#FF0000";
                    extra.date = DateTime::local(2025, 5, 2);
                    // Seeding cleared the custom holidays and added the founding day. Adding this
                    // one makes the dialog list both entries, and a fresh seed on the next render
                    // drops it again.
                    holidays.addHoliday(extra);
                    auto dialog = std::make_unique<CustomHolidayDialog>(calendarDays());
                    dialog->setCustomHolidays(holidays.loadCustomHolidays());
                    dialog->setName(QStringLiteral("개교기념일"));
                    return dialog;
                },
                {}}};

// The side sheet's end-date picker for a range memo starting on the 14th: days before it are dimmed.
const ScreenRegistry::Registration datePicker{ScreenMaker{
    "date-picker",
    [](const ScreenContext&) -> std::unique_ptr<QWidget> {
        auto dialog =
            std::make_unique<DatePickerDialog>(QDate(2025, 3, 18), QDate(2025, 3, 14), QDate(2030, 12, 31));
        // The dialog is its own window, so the main loop keeps this size and does not replace it
        // with the 1440×900 context size.
        dialog->resize(380, 360);
        return dialog;
    },
    {}}};

const ScreenRegistry::Registration questDialog{
    ScreenMaker{"quest-dialog",
                [](const ScreenContext&) -> std::unique_ptr<QWidget> {
                    // The dialog receives a user value built here, while the shared provider keeps
                    // the empty user it was given on creation.
                    AuthUser user;
                    user.uid = "sample";
                    user.email = "minji@example.com";
                    auto dialog = std::make_unique<TodoQuestDialog>(sampleQuests(), user);
                    dialog->resize(520, 640);
                    return dialog;
                },
                {}}};

const ScreenRegistry::Registration questManage{
    ScreenMaker{"quest-manage",
                [](const ScreenContext&) -> std::unique_ptr<QWidget> {
                    TodoQuestProvider& quests = sampleQuests();
                    auto dialog = std::make_unique<WeeklyQuestManageDialog>(quests);
                    // The add form is prefilled with a new quest, so the picture shows it filled
                    // in rather than empty.
                    dialog->setNewQuest(QStringLiteral("명상 10분"), 4);
                    return dialog;
                },
                {}}};

const ScreenRegistry::Registration memoPad{ScreenMaker{"memo-pad",
                                                       [](const ScreenContext&) -> std::unique_ptr<QWidget> {
                                                           seedCalendarWorld();
                                                           // Seeding saves the memo pad's text before the pad
                                                           // is built, so the pad can show it from the start.
                                                           auto pad = std::make_unique<MemoPad>();
                                                           pad->resize(460, 360);
                                                           return pad;
                                                       },
                                                       {}}};

}  // namespace
}  // namespace lumaplan::screenshots
