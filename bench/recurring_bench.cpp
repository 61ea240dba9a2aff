// Recurring events of one month page: 42 calendar cells × 1,000 events (a quarter of them lunar).
//
//   BM_MonthPage_Warm      the calendar's steady state: rules read once, lunar months cached
//   BM_MonthPage_Cold      the first page of a run: empty lunar cache, three solar months to convert
//   BM_MonthPage_PerCall   what a screen would do without the shared rule: read the rule text and
//                          convert the lunar date again for every event and cell
#include <benchmark/benchmark.h>

#include <vector>

#include "core/date_time.h"
#include "core/lunar/lunar_calendar.h"
#include "core/lunar/lunar_month_cache.h"
#include "core/records/recurring_event.h"
#include "core/recurring/occurrence_rule.h"
#include "core/recurring/recurrence_rule_text.h"
#include "core/recurring/recurring_occurrence.h"

namespace {

using namespace lumaplan;

std::vector<RecurringEvent> thousandEvents() {
    std::vector<RecurringEvent> events;
    for (int i = 0; i < 1000; ++i) {
        RecurringEvent e;
        e.title = "event " + std::to_string(999 - i);
        e.startDate = DateTime::local(2025, 1, 1 + i % 28);
        switch (i % 4) {
            case 0:
                e.cycleType = RecurringCycleType::weekly;
                e.rule = RecurrenceRuleText::weekly({1 + i % 7, 1 + (i + 3) % 7});
                break;
            case 1:
                e.cycleType = RecurringCycleType::monthly;
                e.rule = RecurrenceRuleText::monthly({1 + i % 31, 1 + (i + 11) % 31});
                break;
            case 2:
                e.cycleType = RecurringCycleType::yearly;
                e.yearMonth = 1 + i % 12;
                e.yearDay = 1 + i % 28;
                e.rule = RecurrenceRuleText::yearly(1 + i % 12, 1 + i % 28);
                break;
            default:
                e.cycleType = RecurringCycleType::yearly;
                e.isLunar = true;
                e.yearMonth = 1 + i % 12;
                e.yearDay = 1 + i % 30;
                break;
        }
        events.push_back(std::move(e));
    }
    return events;
}

// The 42 cells of the page of March 2025 (Sunday 2025-02-23 to Saturday 2025-04-05).
std::vector<DateTime> pageCells() {
    std::vector<DateTime> cells;
    for (int i = 0; i < 42; ++i)
        cells.push_back(DateTime::local(2025, 2, 23 + i));
    return cells;
}

void BM_MonthPage_Warm(benchmark::State& state) {
    LunarMonthCache cache;
    const RecurringOccurrence occurrence(thousandEvents(), cache);
    const std::vector<DateTime> cells = pageCells();
    for (const DateTime& cell : cells)
        occurrence._recurringEventsFor(cell);  // fill the cache
    for (auto _ : state) {
        std::size_t found = 0;
        for (const DateTime& cell : cells)
            found += occurrence._recurringEventsFor(cell).size();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MonthPage_Warm)->Unit(benchmark::kMillisecond);

void BM_MonthPage_Cold(benchmark::State& state) {
    const std::vector<RecurringEvent> events = thousandEvents();
    const std::vector<DateTime> cells = pageCells();
    LunarCalendar::fromSolar(2000, 1, 1);  // ICU loads its calendar data once per process; not a page's cost
    for (auto _ : state) {
        LunarMonthCache cache;
        const RecurringOccurrence occurrence(events, cache);
        std::size_t found = 0;
        for (const DateTime& cell : cells)
            found += occurrence._recurringEventsFor(cell).size();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MonthPage_Cold)->Unit(benchmark::kMillisecond);

void BM_MonthPage_PerCall(benchmark::State& state) {
    const std::vector<RecurringEvent> events = thousandEvents();
    const std::vector<DateTime> cells = pageCells();
    LunarCalendar::fromSolar(2000, 1, 1);
    for (auto _ : state) {
        std::size_t found = 0;
        for (const DateTime& cell : cells) {
            for (const RecurringEvent& e : events) {
                if (e.isLunar && e.cycleType == RecurringCycleType::yearly) {
                    const LunarDate d = LunarCalendar::fromSolar(cell.year(), cell.month(), cell.day());
                    found += d.month == *e.yearMonth && d.day == *e.yearDay;
                } else {
                    LunarMonthCache unused;
                    found += OccurrenceRule::of(e).fallsOn(cell, unused);
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MonthPage_PerCall)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
