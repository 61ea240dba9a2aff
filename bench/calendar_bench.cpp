// The month calendar's frame and the memo pad's round trip, against their budgets: a repaint of a
// month with 1,000 recurring events, 5,000 memos and lunar dates within one 60 Hz frame (16 ms), and
// the memo pad's decode + encode of a 100 KB document within 50 ms. Beside each, the same work a
// user would otherwise pay for: painting the stock QCalendarWidget (no content at all) and a plain
// QTextDocument HTML round trip of the same text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "core/clock.h"
#include "core/time_text.h"
#include "planner/calendar_memo_store.h"
#include "planner/recurring_service.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/calendar/month_grid.h"
#include "ui/memo/memo_pad_codec.h"

namespace lumaplan {
namespace {

// Builds, once and in a fresh temporary folder, a planner with a fixed clock, 1,000 recurring
// events and 5,000 memos, then shows a calendar widget on them. Members are built in the order
// declared, so the dispatcher exists before the notifier that uses it.
struct World {
    std::filesystem::path dir;
    FakeClock clock{DateTime::local(2025, 3, 5, 10, 0)};
    std::unique_ptr<Preferences> prefs;
    BoxStore boxes;
    ManualDispatcher dispatcher;
    LocalChangeNotifier notifier{dispatcher.dispatcher()};
    std::unique_ptr<CalendarWidget> calendar;

    World() {
        // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder, so the
        // string's own buffer is passed.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumaplan-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        dir = pattern;
        // Makes the fake clock, fixed at 5 March 2025, 10:00, the default, so the focused month
        // and every date-based result are the same on every run; the destructor clears it.
        setDefaultClock(&clock);
        LocalScope::setAccountSource({});
        AppFolders::setApplicationSupport(dir);
        AppFolders::setDocuments(dir / "Documents");
        boxes.setCurrentFolder((dir / "boxes").string());
        prefs = std::make_unique<Preferences>(dir / "preferences.json");
        // env holds raw pointers to this World's members, so every service built from it must not
        // outlive the World.
        const PlannerEnvironment env{&boxes, prefs.get(), &notifier, &clock};

        RecurringService recurring(env);
        recurring.init();
        std::vector<RecurringEvent> events;
        // A fixed seed gives the same events and memos on every run.
        std::mt19937 random(7);
        for (int i = 0; i < 1000; ++i) {
            RecurringEvent event;
            event.title = "event " + std::to_string(i);
            event.id = std::to_string(i);
            // i % 4 splits the events evenly: 250 weekly, 250 monthly, 250 solar yearly and 250
            // lunar yearly. Weekly events have i % 8 equal to 0 or 4, so i = 0 falls on Saturday
            // and i = 4 on Monday and Thursday.
            switch (i % 4) {
                case 0:
                    event.cycleType = RecurringCycleType::weekly;
                    event.rule = "FREQ=WEEKLY;BYDAY=" + std::string(i % 8 ? "MO,TH" : "SA");
                    break;
                case 1:
                    event.cycleType = RecurringCycleType::monthly;
                    event.rule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(1 + random() % 28);
                    break;
                case 2:
                    event.cycleType = RecurringCycleType::yearly;
                    event.yearMonth = 1 + random() % 12;
                    event.yearDay = 1 + random() % 28;
                    event.rule = "FREQ=YEARLY;BYMONTH=" + std::to_string(*event.yearMonth) +
                                 ";BYMONTHDAY=" + std::to_string(*event.yearDay);
                    break;
                default:
                    event.cycleType = RecurringCycleType::yearly;
                    event.yearMonth = 1 + random() % 12;
                    // Lunar days run from 1 to 29, and this case sets no rule string.
                    event.yearDay = 1 + random() % 29;
                    event.isLunar = true;
            }
            events.push_back(event);
        }
        recurring.replaceAllEvents(events);

        MemosByDate memos;
        for (int i = 0; i < 5000; ++i) {
            // Spread over 2025 with a tenth of them spanning a few days.
            const DateTime day = DateTime::local(2025, 1, 1 + static_cast<int>(random() % 365));
            CalendarMemo memo;
            memo.id = std::to_string(i);
            memo.text = "memo number " + std::to_string(i) + " with some words to wrap in the cell";
            memo.color = i % 3 ? "#FF9800" : "#64B5F6";
            memo.dateKey = dateKey(day);
            // Every tenth memo spans four days, ending three days after its start.
            if (i % 10 == 0)
                memo.endDateKey = dateKey(day.addDays(3));
            // The "#i" suffix keeps every memo in its own entry at first; the loop below merges
            // entries by the date part before '#'.
            memos.emplace_back(*memo.dateKey + "#" + std::to_string(i), std::vector<CalendarMemo>{memo});
        }
        // One list per start key.
        MemosByDate grouped;
        // The linear search makes the grouping slow for many days, but it runs only once, before
        // any timing.
        for (auto& [key, list] : memos) {
            const std::string start = key.substr(0, key.find('#'));
            auto it =
                std::find_if(grouped.begin(), grouped.end(), [&](const auto& e) { return e.first == start; });
            if (it == grouped.end())
                grouped.emplace_back(start, list);
            else
                it->second.insert(it->second.end(), list.begin(), list.end());
        }
        CalendarMemoStore(env).saveByDate(grouped);
        // Delivers the pending change notices from the saves before the widget is built.
        dispatcher.drain();
        calendar = std::make_unique<CalendarWidget>(env);
        calendar->resize(1100, 820);
        calendar->show();
        // Lets the selected day's appearance effect finish, as it has on screen after 250 ms.
        QElapsedTimer settle;
        settle.start();
        // Runs the event loop for 400 ms, longer than the 250 ms effect, so its last frame is the
        // one measured.
        while (settle.elapsed() < 400)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ~World() {
        // The widget goes first, while the clock and the stores it points to still exist.
        calendar.reset();
        setDefaultClock(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

World& world() {
    static World instance;
    return instance;
}

void BM_MonthRepaint(benchmark::State& state) {
    World& w = world();
    MonthGrid* grid = w.calendar->grid();
    QImage frame(grid->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Each frame starts from the same white pixels, and the painter ends at the iteration's
        // close, before the next fill.
        frame.fill(Qt::white);
        QPainter painter(&frame);
        grid->render(&painter);
    }
    // Counts the memos placed on the page's days, as a check that the repaint had content to draw.
    state.counters["memos_on_page"] = [&] {
        double n = 0;
        for (const auto& day : grid->days())
            n += static_cast<double>(day.memos.size());
        return n;
    }();
}
BENCHMARK(BM_MonthRepaint)->Unit(benchmark::kMillisecond);

// A page change: the 42 days' events (occurrence rule over 1,000 events, lunar dates from the month
// cache), holidays and memos gathered afresh, then painted.
void BM_MonthRebuildAndRepaint(benchmark::State& state) {
    World& w = world();
    MonthGrid* grid = w.calendar->grid();
    QImage frame(grid->size(), QImage::Format_ARGB32_Premultiplied);
    int month = 0;
    for (auto _ : state) {
        // Moves one month forward each iteration, cycling through 2025, so the 13th iteration
        // shows January again; each page change makes the widget gather the page's data afresh.
        w.calendar->setFocusedDay(QDate(2025, 1 + (month++ % 12), 1));
        frame.fill(Qt::white);
        QPainter painter(&frame);
        grid->render(&painter);
    }
}
BENCHMARK(BM_MonthRebuildAndRepaint)->Unit(benchmark::kMillisecond);

void BM_StockCalendarRepaint(benchmark::State& state) {
    QCalendarWidget stock;
    stock.resize(1100, 820);
    stock.show();
    // Lets the shown widget handle its pending events before it is painted.
    QApplication::processEvents();
    QImage frame(stock.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.fill(Qt::white);
        QPainter painter(&frame);
        stock.render(&painter);
    }
}
BENCHMARK(BM_StockCalendarRepaint)->Unit(benchmark::kMillisecond);

QString memoPadText(int bytes) {
    QString stored = QStringLiteral("[");
    int i = 0;
    // The size is counted in UTF-16 units, and the check comes before each append, so the text can
    // end up to one operation past the target.
    while (stored.size() < bytes) {
        if (i)
            stored += QLatin1Char(',');
        switch (i % 4) {
            case 0:
                stored += QStringLiteral(R"({"insert":"Plain words of a planner note number %1. "})").arg(i);
                break;
            case 1:
                stored += QStringLiteral(R"({"insert":"bold part","attributes":{"bold":true}})");
                break;
            case 2:
                stored += QStringLiteral(
                    R"({"insert":" 한국어 메모 ","attributes":{"color":"#FF5252","italic":true}})");
                break;
            default:
                stored += QStringLiteral(R"({"insert":"\n"})");
        }
        ++i;
    }
    return stored + QStringLiteral(R"(,{"insert":"\n"}])");
}

void BM_MemoPadRoundTrip100KB(benchmark::State& state) {
    const QString stored = memoPadText(100 * 1024);
    for (auto _ : state) {
        QTextDocument document;
        MemoPadCodec::decodeToDocument(stored, document);
        benchmark::DoNotOptimize(MemoPadCodec::encodeDocument(document));
    }
    // Reports the UTF-8 size, which is larger than the UTF-16 count used to build the text,
    // because each Korean character takes three bytes in UTF-8.
    state.counters["bytes"] = static_cast<double>(stored.toUtf8().size());
}
BENCHMARK(BM_MemoPadRoundTrip100KB)->Unit(benchmark::kMillisecond);

void BM_HtmlRoundTrip100KB(benchmark::State& state) {
    QTextDocument source;
    // The HTML comes from the same content, decoded once outside timing, so both round trips
    // handle the same text.
    MemoPadCodec::decodeToDocument(memoPadText(100 * 1024), source);
    const QString html = source.toHtml();
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(html);
        benchmark::DoNotOptimize(document.toHtml());
    }
}
BENCHMARK(BM_HtmlRoundTrip100KB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumaplan

int main(int argc, char** argv) {
    // Runs without a display unless the caller picked a platform.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Fixes the local time zone before any widget or date is made, so DateTime::local and lunar
    // dates resolve the same everywhere.
    setenv("TZ", "Asia/Seoul", 1);
    tzset();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
