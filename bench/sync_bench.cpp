// Sync of a heavy account against the cloud emulators: 5,000 memos, 730 daily states, 300 weekly
// to-dos, 500 recurring events and 1,000 weekly quest progress records. Measures the first sync (all
// uploads), the next one (it reads back what the first wrote), one after the read margin (a read of
// changes starts the margin before the previous read, which still covers the uploads), a sync
// without changes, the first sync of a second, empty device (all downloads) and its no-change sync,
// the second device's sync after the first changed one memo, and the first sync after a restart (a
// full read): wall time, requests, bytes sent and received. Needs the emulators' environment
// (export $(scripts/cloud-emulators.sh start)); prints a Markdown table. Takes a few minutes: it waits
// out the read margin (FirestoreSyncService::kStampMarginMicros) once.
#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QUuid>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "cloud/auth_session.h"
#include "cloud/await_task.h"
#include "cloud/cloud_config.h"
#include "cloud/document_cache.h"
#include "cloud/document_client.h"
#include "cloud/firestore_sync_service.h"
#include "cloud/http_transport.h"
#include "cloud/memory_secret_store.h"
#include "core/clock.h"
#include "core/quests/todo_quest_engine.h"
#include "core/time_text.h"
#include "planner/calendar_memo_store.h"
#include "planner/recurring_service.h"
#include "planner/todo_service.h"
#include "planner/weekly_quest_local_store.h"
#include "state/sync_coordinator.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/box/weekly_todo_adapter.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

using namespace lumaplan;

namespace {

// Wraps the real transport and counts what passes through it for one measured sync: requests,
// writes, bytes sent and bytes received.
class CountingTransport : public HttpTransport {
public:
    // Everything is counted before the request is moved into the base send, because the moved-from
    // request can no longer be read. Sent bytes are the body, the encoded URL and each header's
    // name and value plus 4 bytes per header; received bytes are the response body only.
    QCoro::Task<HttpResponse> send(HttpRequest request) override {
        ++requests;
        sent += request.body.size() + request.url.toEncoded().size();
        for (const auto& [name, value] : request.headers)
            sent += name.size() + value.size() + 4;
        // Writes: batches, single merge writes and deletes (reads of collections may be POSTs too).
        if (request.url.path().endsWith(":commit") || request.method == "PATCH" || request.method == "DELETE")
            ++writes;
        // The base class carries out the real request to the emulator.
        HttpResponse response = co_await HttpTransport::send(std::move(request));
        received += response.body.size();
        co_return response;
    }
    // Called by measure before each sync, so every Figure holds the counts of that one sync alone.
    void reset() { requests = writes = 0, sent = received = 0; }
    int requests = 0;
    int writes = 0;
    qint64 sent = 0;
    qint64 received = 0;
};

// JWT segments use the URL-safe alphabet with no '=' padding.
std::string base64Url(const std::string& text) {
    return QByteArray::fromStdString(text)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

// The auth emulator accepts an unsigned custom token (as firebase-admin mints them in emulator mode).
std::string emulatorCustomToken(const std::string& uid) {
    // Seconds since the epoch, the unit that the iat and exp claims use.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The token is valid for one hour from now, and its uid claim is the account that both devices
    // sign in to.
    const nlohmann::json payload = {
        {"aud", "https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit"},
        {"iat", now},
        {"exp", now + 3600},
        {"iss", "bench@demo-lumaplan.iam.gserviceaccount.com"},
        {"sub", "bench@demo-lumaplan.iam.gserviceaccount.com"},
        {"uid", uid}};
    // The header names no signing algorithm, and the trailing dot leaves the signature segment
    // empty.
    return base64Url(R"({"alg":"none","typ":"JWT"})") + "." + base64Url(payload.dump()) + ".";
}

// One installation; a second object over the same folder is the same installation after a restart.
struct Device {
    // Members are built in declaration order, not in the order of this list. This works only
    // because each member that takes another as an argument (dispatcher, transport, secrets,
    // session, documents, remote, env) is declared before it.
    Device(const std::filesystem::path& folder, const CloudConfig& config)
        : prefs(folder / "preferences.json"),
          notifier(dispatcher.dispatcher()),
          session(config, transport, secrets),
          cache(folder / "cloud-cache.sqlite"),
          documents(session, transport, cache),
          remote(documents),
          env{&boxes, &prefs, &notifier, nullptr},
          sync(session, remote, env) {
        // Done in the body, after every member exists: the boxes live in their own subfolder
        // beside the preferences file and the cache.
        boxes.setCurrentFolder((folder / "boxes").string());
        boxes.registerAdapter(std::make_shared<WeeklyTodoAdapter>());
    }
    // Keep this order. The members listed at the constructor rely on it, and it also fixes the
    // reverse order in which they are destroyed.
    Preferences prefs;
    BoxStore boxes;
    ManualDispatcher dispatcher;
    LocalChangeNotifier notifier;
    CountingTransport transport;
    MemorySecretStore secrets;
    AuthSession session;
    DocumentCache cache;
    DocumentClient documents;
    FirestoreSyncService remote;
    PlannerEnvironment env;
    SyncCoordinator sync;
};

// Writes the heavy account through the planner's own services into the device's local stores only.
// Nothing is uploaded until the first measured sync.
void fillHeavyAccount(Device& device) {
    const PlannerEnvironment& env = device.env;
    TodoService todos(env);
    std::vector<WeeklyTodo> weekly;
    for (int i = 0; i < 300; ++i) {
        WeeklyTodo todo;
        // The ids run from 1700000000000 to 1700000000299, each one unique, and each to-do falls
        // on one weekday from 1 to 7.
        todo.id = std::to_string(1'700'000'000'000LL + i);
        todo.title = "Weekly to-do " + std::to_string(i);
        todo.days = {1 + i % 7};
        weekly.push_back(todo);
    }
    todos.saveTodos(weekly);
    const DateTime first = DateTime::local(2025, 1, 1);
    // 730 days from 2025-01-01, three items each. Done alternates by (d + k) % 2, so on day 0
    // items 0 and 2 are done and item 1 is not.
    for (int d = 0; d < 730; ++d) {
        std::vector<Todo> items;
        for (int k = 0; k < 3; ++k) {
            Todo item;
            item.id = std::to_string(d) + "-" + std::to_string(k);
            item.title = "Task " + std::to_string(k);
            item.isDone = (d + k) % 2 == 0;
            items.push_back(item);
        }
        todos.saveDailyState(first.addDays(d), items);
    }
    std::vector<CalendarMemo> memos;
    for (int i = 0; i < 5000; ++i) {
        CalendarMemo memo;
        memo.id = "memo-" + std::to_string(i);
        memo.text = "Memo number " + std::to_string(i) + " with a little text to carry";
        // The memos wrap over the same 730 days: 5000 = 6 × 730 + 620, so days 0 to 619 hold 7
        // memos each and days 620 to 729 hold 6.
        memo.dateKey = dateKey(first.addDays(i % 730));
        memos.push_back(memo);
    }
    CalendarMemoStore(env).saveFlat(memos);
    RecurringService recurring(env);
    recurring.init();
    std::vector<RecurringEvent> events;
    for (int i = 0; i < 500; ++i) {
        RecurringService::EventInfo info;
        info.title = "Event " + std::to_string(i);
        info.days = std::vector<int>{1 + i % 7};
        info.startDate = first;
        recurring.addEventWithInfo(info);
    }
    std::vector<WeeklyQuestProgress> progress;
    // Parsing the week key of the first day back into a date gives the date that key stands for.
    // Adding multiples of 7 days to it then steps through whole weeks.
    DateTime sunday = *TodoQuestEngine::tryParseDateKey(TodoQuestEngine::weekKey(first));
    for (int i = 0; i < 1000; ++i) {
        WeeklyQuestProgress p;
        // i / 10 picks one of 100 weeks and i % 10 one of 10 quests, so each week and quest pair
        // appears exactly once among the 1000 records.
        p.weekKey = TodoQuestEngine::weekKey(sunday.addDays(7 * (i / 10)));
        p.questId = "quest-" + std::to_string(i % 10);
        p.target = 3;
        p.doneDateKeys = {p.weekKey};
        p.achievedCount = 1;
        progress.push_back(p);
    }
    WeeklyQuestLocalStore(env).saveAllProgress(progress);
}

// One row of the printed table. ok is the result that syncAll returned.
struct Figure {
    const char* what;
    double ms;
    int requests;
    int writes;
    qint64 sent;
    qint64 received;
    bool ok;
};

Figure measure(const char* what, Device& device) {
    // Past the 5-second guard without waiting: a sync marked dirty runs at once.
    device.sync._scheduleDebouncedSync(true);
    device.sync.debounceTimer().stop();
    // The counters are reset after scheduling and right before the sync, so they cover only the
    // requests of the syncAll below.
    device.transport.reset();
    const auto start = std::chrono::steady_clock::now();
    // Blocks until the sync coroutine finishes. The wall time measured therefore includes every
    // network round trip to the emulators.
    const bool ok = awaitTask(device.sync.syncAll());
    const auto end = std::chrono::steady_clock::now();
    return Figure{what,
                  std::chrono::duration<double, std::milli>(end - start).count(),
                  device.transport.requests,
                  device.transport.writes,
                  device.transport.sent,
                  device.transport.received,
                  ok};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // An unset variable and an empty one both count as absent.
    const auto env = [](const char* name) -> std::optional<QString> {
        const char* value = std::getenv(name);
        return value && *value ? std::optional(QString::fromUtf8(value)) : std::nullopt;
    };
    // The path names no real file, so only the environment variables can supply the emulator
    // hosts.
    const CloudConfig config = CloudConfig::load("/nonexistent", env);
    // Without both emulator hosts set, the benchmark exits with status 2 before anything is
    // created.
    if (config.firestoreEmulatorHost.isEmpty() || config.authEmulatorHost.isEmpty()) {
        std::fprintf(stderr,
                     "sync_bench: start the emulators first: export $(scripts/cloud-emulators.sh start)\n");
        return 2;
    }
    // A fresh folder for each run, so no local data from an earlier run is read.
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("lumaplan-sync-bench-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    AppFolders::setDocuments(std::nullopt);
    // A random account for each run, so the emulator holds nothing for it at the start. Both
    // devices use the same uid, so they share one account.
    const std::string uid =
        "bench-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toStdString();
    LocalScope::setAccountSource([uid] { return std::optional<AccountInfo>(AccountInfo{uid, false}); });

    std::vector<Figure> figures;
    int status = 0;
    try {
        // Kept behind a pointer so that it can be destroyed before a new Device opens the same
        // folder again.
        auto a = std::make_unique<Device>(folder / "a", config);
        awaitTask(a->session.signInWithCustomToken(emulatorCustomToken(uid)));
        const auto fillStart = std::chrono::steady_clock::now();
        fillHeavyAccount(*a);
        const double fillMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - fillStart).count();
        // Fill time goes to stderr, so stdout holds only the table.
        std::fprintf(stderr, "filled the account locally in %.0f ms\n", fillMs);
        figures.push_back(measure("first sync (everything uploaded)", *a));
        figures.push_back(measure("next sync: reads back what the first one wrote", *a));
        // The read margin plus 2 seconds of slack, so the next sync's read window has surely moved
        // past the margin.
        const auto margin =
            std::chrono::microseconds(FirestoreSyncService::kStampMarginMicros) + std::chrono::seconds(2);
        std::fprintf(
            stderr, "waiting %lld s for the read margin to pass\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(margin).count()));
        std::this_thread::sleep_for(margin);
        figures.push_back(measure("a sync a minute later (its window still starts before the uploads)", *a));
        figures.push_back(measure("no-change sync", *a));
        {
            // Scoped to this block, so the second device is gone before the restart below.
            Device b(folder / "b", config);
            awaitTask(b.session.signInWithCustomToken(emulatorCustomToken(uid)));
            figures.push_back(measure("first sync of a second, empty device (everything downloaded)", b));
            figures.push_back(measure("no-change sync of the second device", b));
            // One memo changed on the first device reaches the second as one document.
            CalendarMemoStore store(a->env);
            MemosByDate memos = store.loadByDate();
            // Takes the first memo of the first date. The fill's 5000 memos make sure at least one
            // exists.
            CalendarMemo& memo = memos.front().second.front();
            memo.text = "changed on the first device";
            // A new update time marks the memo as changed.
            memo.updatedAt = defaultClock().now();
            store.saveByDate(memos);
            // The first device uploads the change, then the second device's sync is measured
            // fetching it.
            figures.push_back(measure("first device: one memo changed", *a));
            figures.push_back(measure("second device: sync after that change", b));
        }
        // The first device started again: its first sync reads every kind in full.
        const auto session = awaitTask(a->secrets.read());
        // Destroyed first, so the old and the new device never have the same folder's cache and
        // boxes open at once.
        a.reset();
        Device restarted(folder / "a", config);
        // An empty string is written when no session was stored.
        awaitTask(restarted.secrets.write(session.value_or(std::string())));
        awaitTask(restarted.session.restore());
        figures.push_back(measure("first sync after a restart (full read)", restarted));
        figures.push_back(measure("no-change sync after the restart", restarted));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sync_bench failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing.
    std::filesystem::remove_all(folder, ec);

    std::printf(
        "| Sync | Time | Requests | Writes | Sent | Received | Result |\n|---|---|---|---|---|---|---|\n");
    for (const Figure& f : figures)
        std::printf("| %s | %.0f ms | %d | %d | %.1f KB | %.1f KB | %s |\n", f.what, f.ms, f.requests,
                    f.writes, f.sent / 1024.0, f.received / 1024.0, f.ok ? "ok" : "failed");
    // Any row whose label contains "no-change" must show zero writes; otherwise the exit status
    // becomes 1.
    for (const Figure& f : figures)
        if (std::string(f.what).find("no-change") != std::string::npos && f.writes != 0) {
            std::fprintf(stderr, "a no-change sync uploaded %d writes\n", f.writes);
            status = 1;
        }
    return status;
}
