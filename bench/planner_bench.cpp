// The planner's stores on the paths a screen takes once per frame or per page:
//   loadDailyTodosMerged  200 weekly to-dos and a stored day of 50 entries
//   loadByDate            10,000 calendar memos in their box
//   month page            getEvents + _recurringEventsFor over 42 cells, 1,000 events (lunar included)
// Each must stay under one 60 Hz frame (16 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/recurring/recurring_occurrence.h"
#include "core/time_text.h"
#include "planner/calendar_memo_store.h"
#include "planner/recurring_service.h"
#include "planner/todo_service.h"
#include "storage/app_folders.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/box/weekly_todo_adapter.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {
namespace {

// A planner world in a temporary folder, removed at the end.
struct World {
    std::filesystem::path dir;
    std::unique_ptr<Preferences> prefs;
    BoxStore boxes;
    ManualDispatcher dispatcher;
    LocalChangeNotifier notifier{dispatcher.dispatcher()};

    World() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumaplan-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        dir = pattern;
        prefs = std::make_unique<Preferences>(dir / "preferences.json");
        boxes.setCurrentFolder((dir / "boxes").string());
        boxes.registerAdapter(std::make_shared<WeeklyTodoAdapter>());
        AppFolders::setDocuments(dir / "Documents");
    }
    ~World() {
        boxes.closeAll();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    PlannerEnvironment env() { return PlannerEnvironment{&boxes, prefs.get(), &notifier, nullptr}; }
};

void BM_LoadDailyTodosMerged(benchmark::State& state) {
    World world;
    TodoService todos(world.env());
    std::vector<WeeklyTodo> weekly(200);
    for (int i = 0; i < 200; ++i) {
        weekly[i].id = "w" + std::to_string(i);
        weekly[i].title = "Weekly to-do number " + std::to_string(i);
        weekly[i].days = {1 + i % 7, 1 + (i + 3) % 7};
        weekly[i].startTime = DateTime::local(2025, 1, 1, 7 + i % 12, i % 60);
        weekly[i].textTime = "morning";
    }
    todos.saveTodos(weekly);
    const DateTime day = DateTime::local(2025, 3, 5);
    std::vector<Todo> stored = todos.loadDailyTodosMerged(day);
    stored.resize(std::min<std::size_t>(stored.size(), 40));
    for (int i = static_cast<int>(stored.size()); i < 50; ++i) {
        Todo oneOff;
        oneOff.id = "o" + std::to_string(i);
        oneOff.title = "One-off " + std::to_string(i);
        stored.push_back(oneOff);
    }
    for (Todo& t : stored)
        t.isDone = true;
    todos.saveDailyState(day, stored);
    for (auto _ : state)
        benchmark::DoNotOptimize(todos.loadDailyTodosMerged(day));
}
BENCHMARK(BM_LoadDailyTodosMerged)->Unit(benchmark::kMillisecond);

// range(0), what the load finds:
//   0 = every day is the one last loaded or saved (every reload after a change made here);
//   1 = nothing decoded yet (the first load after start): every day is decoded;
//   2 = one day changed by another writer since the last load (the reload a change notice from the
//       other window or a sync causes): that day is decoded.
// range(1): 0 = the 10,000 memos share 1,680 days; 1 = every memo has a day of its own.
void BM_LoadByDate10000(benchmark::State& state) {
    World world;
    CalendarMemoStore memos(world.env());
    const bool ownDays = state.range(1) == 1;
    std::vector<CalendarMemo> flat(10000);
    for (int i = 0; i < 10000; ++i) {
        flat[i].id = std::to_string(1700000000000000LL + i);
        flat[i].text = "Memo text of a usual length, number " + std::to_string(i);
        flat[i].createdAt = ownDays ? DateTime::local(2000, 1, 1, 9).addDays(i)
                                    : DateTime::local(2020 + i / 2000, 1 + i % 12, 1 + i % 28, 9);
        flat[i].updatedAt = flat[i].createdAt;
        flat[i].dateKey = dateKey(flat[i].createdAt);
    }
    memos.saveFlat(flat);
    memos.loadByDate();
    const std::string changedDay = *flat[5000].dateKey;
    std::shared_ptr<Box> box = world.boxes.box(BoxStore::lowerName(LocalScope::calendarMemosBox()));
    int round = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            CalendarMemoStore::forgetDecodedDays();
            state.ResumeTiming();
        } else if (state.range(0) == 2) {
            state.PauseTiming();
            CalendarMemo edited = flat[5000];
            edited.text = "Edited elsewhere " + std::to_string(++round);
            nlohmann::ordered_json day = nlohmann::ordered_json::array();
            day.push_back(edited.toJson());
            box->put(changedDay, day.dump());
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(memos.loadByDate());
    }
    state.counters["days"] = static_cast<double>(box->length());
}
BENCHMARK(BM_LoadByDate10000)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"mode", "ownDays"})
    ->Unit(benchmark::kMillisecond);

void BM_MonthPageRecurring1000(benchmark::State& state) {
    World world;
    RecurringService service(world.env());
    service.init();
    std::vector<RecurringEvent> events(1000);
    for (int i = 0; i < 1000; ++i) {
        RecurringEvent& e = events[i];
        e.title = "Event " + std::to_string(i);
        e.id = std::to_string(i);
        e.color = 0xFF2196F3;
        switch (i % 4) {
            case 0:
                e.cycleType = RecurringCycleType::weekly;
                e.rule = "FREQ=WEEKLY;BYDAY=MO,WE";
                break;
            case 1:
                e.cycleType = RecurringCycleType::monthly;
                e.rule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(1 + i % 28);
                break;
            case 2:
                e.cycleType = RecurringCycleType::yearly;
                e.yearMonth = 1 + i % 12;
                e.yearDay = 1 + i % 28;
                break;
            default:
                e.cycleType = RecurringCycleType::yearly;
                e.yearMonth = 1 + i % 12;
                e.yearDay = 1 + i % 29;
                e.isLunar = true;
        }
    }
    service.replaceAllEvents(events);
    const DateTime first = DateTime::local(2025, 3, 1).addDays(-6);  // the Sunday before March 2025
    for (auto _ : state) {
        const RecurringOccurrence page(service.getEvents());
        std::size_t shown = 0;
        for (int cell = 0; cell < 42; ++cell)
            shown += page._recurringEventsFor(first.addDays(cell)).size();
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_MonthPageRecurring1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumaplan

BENCHMARK_MAIN();
