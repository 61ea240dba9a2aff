// Randomized convergence: two or three devices of one account make random edits of every kind for
// many rounds, sync in random orders, and some syncs meet stopped emulators or lose a reply. At the
// end every device syncs twice without faults; then every device and the cloud must hold the same
// records, and no edit that the merge rules keep may be missing.
//
// LUMAPLAN_CONVERGENCE_SEEDS (comma-separated, default "11,12,13") and LUMAPLAN_CONVERGENCE_ROUNDS
// (default 10) choose the runs. Seed 13 is a known failure, left out until fixed: two tombstones of
// one weekly to-do that differ in content (title, update time) stay different on a device and in the
// cloud; `make soak` runs many more. Each seed prints one summary line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>

#include "core/quests/todo_quest_engine.h"
#include "e2e/e2e_snapshot.h"
#include "state/todo_quest_provider.h"

namespace lumaplan::e2e {
namespace {

// Splits the variable on commas, skipping empty parts and trimming each, so "11, 12,,13" gives
// {11, 12, 13}; a part that does not parse as an unsigned number becomes 0 (QString::toUInt), and
// that 0 still runs as a seed.
std::vector<unsigned> seedsFromEnvironment() {
    std::vector<unsigned> seeds;
    const auto text = env("LUMAPLAN_CONVERGENCE_SEEDS").value_or(QStringLiteral("11,12,13"));
    for (const QString& part : text.split(',', Qt::SkipEmptyParts))
        seeds.push_back(part.trimmed().toUInt());
    return seeds;
}

// A value that does not parse gives 0 (QString::toInt), and then a run makes no random edits and
// goes straight to the two final sync passes and the check.
int roundsFromEnvironment() {
    return env("LUMAPLAN_CONVERGENCE_ROUNDS").value_or(QStringLiteral("10")).toInt();
}

// Kinds whose records follow the generic rule: newest update wins, a deletion wins over everything
// (for the kinds keyed by a day: unless a live copy is newer).
const char* const kGenericKinds[] = {"weeklyTodos", "todoCategories", "weeklyQuests",    "memos",
                                     "holidays",    "recurring",      "dailyTodoStates", "memoPad"};

// For dailyTodoStates the record is an array of items, so its time is the largest integer
// updatedAt among them; an empty array or items without one give 0. Other kinds read the record's
// own updatedAt, which canonical() has already turned from time text into microseconds, and fall
// back to 0.
std::int64_t updateTimeOf(const std::string& kind, const Json& record) {
    if (kind == "dailyTodoStates") {
        std::int64_t latest = 0;
        for (const Json& item : record)
            if (item.contains("updatedAt") && item["updatedAt"].is_number_integer())
                latest = std::max(latest, item["updatedAt"].get<std::int64_t>());
        return latest;
    }
    return record.value("updatedAt", Json(0)).is_number_integer() ? record["updatedAt"].get<std::int64_t>()
                                                                  : 0;
}

// Only objects can be tombstones, so a dailyTodoStates record, being an array, never counts as
// deleted.
bool isDeleted(const Json& record) {
    return record.is_object() && record.value("deleted", false);
}

// Kinds keyed by a day, which may be filled again after a deletion.
bool isDayKeyed(const std::string& kind) {
    return kind == "holidays" || kind == "dailyTodoStates";
}

// Drives one randomized run: every choice comes from one mt19937 seeded with the seed, every
// edit's changed records are logged in m_events, and check() judges the end state against that
// log. run() must be called once, before summary() has anything to report.
class ConvergenceRun {
public:
    // `clockOffsets` sets the clocks of the first devices that far from the test's clock (microseconds).
    ConvergenceRun(E2eTest& test, std::function<Device&(const std::string&, std::int64_t)> addDevice,
                   FakeClock& clock, unsigned seed, int rounds, std::vector<std::int64_t> clockOffsets = {})
        : m_addDevice(std::move(addDevice)),
          m_clock(clock),
          m_random(seed),
          m_seed(seed),
          m_rounds(rounds),
          m_clockOffsets(std::move(clockOffsets)) {
        (void)test;
    }

    // Empty when the run converged; otherwise what went wrong.
    std::string run(const std::function<std::string(const std::vector<Device*>&)>& link) {
        // Even seeds give two devices and odd seeds three; seed 11 gives A, B and C, and seed 12
        // gives A and B.
        const int count = 2 + static_cast<int>(m_seed % 2);
        for (int i = 0; i < count; ++i)
            m_devices.push_back(&m_addDevice(std::string(1, static_cast<char>('A' + i)),
                                             i < static_cast<int>(m_clockOffsets.size())
                                                 ? m_clockOffsets[static_cast<std::size_t>(i)]
                                                 : 0));
        // Linking comes before initStores, because the holiday and recurring boxes open for the
        // scope of the account the device is signed into.
        link(m_devices);
        for (Device* device : m_devices)
            device->initStores();

        for (int round = 0; round < m_rounds; ++round) {
            for (Device* device : m_devices) {
                const int edits = pick(0, 3);
                for (int e = 0; e < edits; ++e)
                    edit(*device);
            }
            // Each round, a shuffled prefix of at least one device syncs, and each of those syncs
            // has a one-in-four chance (pick(0, 3) == 0) of carrying a fault.
            std::vector<Device*> order = m_devices;
            std::shuffle(order.begin(), order.end(), m_random);
            order.resize(pick(1, static_cast<int>(order.size())));
            for (Device* device : order)
                sync(*device, pick(0, 3) == 0);
        }
        // Two clean passes are needed: in the first pass A syncs before B and C have pushed, so A
        // only receives their edits in the second pass. The first failed final sync ends the run.
        for (int pass = 0; pass < 2; ++pass)
            for (Device* device : m_devices)
                if (!sync(*device, false))
                    return "the final sync of " + device->name + " failed";
        return check();
    }

    std::string summary() const {
        std::ostringstream out;
        out << "seed=" << m_seed << " devices=" << m_devices.size() << " rounds=" << m_rounds
            << " edits=" << m_edits << " syncs=" << m_syncs << " failed-syncs=" << m_failedSyncs
            << " faults=" << m_faults;
        return out.str();
    }

private:
    // The range is inclusive at both ends, so pick(0, 3) yields 0, 1, 2 or 3.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // Moves the shared clock 1 to 7 seconds in whole milliseconds (1000–7000 ms times 1000 µs), so
    // successive edits rarely share an update time.
    void tick() { m_clock.advanceMicroseconds(pick(1000, 7000) * 1000LL); }

    bool sync(Device& device, bool withFault) {
        // The six seconds take each sync past the 5-second guard between two syncs of a device.
        m_clock.advanceMicroseconds(6'000'000);
        if (withFault) {
            ++m_faults;
            // The fault hits the request after 0–24 others have passed; a sync that makes fewer
            // requests never meets it, yet it still counts in m_faults.
            device.transport.planFault(
                pick(0, 1) ? FaultyTransport::Fault::Stop : FaultyTransport::Fault::DropReply, pick(0, 24));
        }
        const bool ok = device.syncNow();
        // Clearing the plan keeps an unfired fault from reaching the next sync, and restarting the
        // proxies undoes a Stop or a DropReply cut, so the next sync starts with reachable
        // emulators.
        device.transport.clearFault();
        device.startEmulators();
        ++m_syncs;
        if (!ok)
            ++m_failedSyncs;
        return ok;
    }

    // Each edit advances the clock and diffs a local snapshot taken before against one taken
    // after. Choices 8 and 9 both edit quests, which makes quests twice as likely, and 10 falls to
    // the default branch.
    void edit(Device& device) {
        tick();
        device.activate();
        const Snapshot before = localSnapshot(device);
        switch (pick(0, 10)) {
            case 0: {
                device.todos.addTodo("todo " + std::to_string(m_edits), {pick(1, 7)});
                break;
            }
            case 1: {
                const auto todos = device.todos.loadTodos();
                if (todos.empty())
                    break;
                const WeeklyTodo& todo = todos[pick(0, static_cast<int>(todos.size()) - 1)];
                if (pick(0, 2) == 0) {
                    // One time in three the picked to-do is deleted; otherwise it gets a new value
                    // from 1 to 7 and a new title.
                    device.todos.deleteTodo(todo.id, false);
                } else {
                    device.todos.updateTodo(todo.id, {pick(1, 7)}, std::nullopt, std::nullopt,
                                            "edited " + std::to_string(m_edits));
                }
                break;
            }
            case 2: {
                const auto categories = device.categories.loadCategories();
                if (!categories.empty() && pick(0, 1) == 0) {
                    device.categories.deleteCategory(
                        categories[pick(0, static_cast<int>(categories.size()) - 1)].id);
                } else {
                    device.categories.createCategory("#123456", "cat " + std::to_string(m_edits));
                }
                break;
            }
            case 3: {
                // The whole date map is loaded, changed in place through `live` pointers or by
                // appending, and written back at once by saveByDate.
                MemosByDate memos = device.memos.loadByDate();
                std::vector<CalendarMemo*> live;
                for (auto& [key, list] : memos)
                    for (CalendarMemo& memo : list)
                        if (!memo.deleted)
                            live.push_back(&memo);
                if (!live.empty() && pick(0, 1) == 0) {
                    CalendarMemo& memo = *live[pick(0, static_cast<int>(live.size()) - 1)];
                    if (pick(0, 2) == 0) {
                        memo.deleted = true;
                    } else {
                        memo.text = "memo edited " + std::to_string(m_edits);
                    }
                    // The stamp comes from the device's own clock, so a skewed device writes
                    // skewed memo times.
                    memo.updatedAt = device.env.time().now();
                } else {
                    CalendarMemo memo;
                    // The device name and the growing edit count keep ids distinct across devices,
                    // giving for example "B-7-11".
                    memo.id = device.name + "-" + std::to_string(m_edits) + "-" + std::to_string(m_seed);
                    memo.text = "memo " + std::to_string(m_edits);
                    // New memos fall on one of ten July days, from 2026-07-10 to 2026-07-19.
                    memo.dateKey = "2026-07-" + std::to_string(10 + pick(0, 9));
                    memo.createdAt = device.env.time().now();
                    memo.updatedAt = device.env.time().now();
                    auto it = std::find_if(memos.begin(), memos.end(),
                                           [&](const auto& entry) { return entry.first == *memo.dateKey; });
                    if (it == memos.end())
                        memos.emplace_back(*memo.dateKey, std::vector<CalendarMemo>{memo});
                    else
                        it->second.push_back(memo);
                }
                device.memos.saveByDate(memos);
                break;
            }
            case 4: {
                // Only six August days are used, so adds and removes from different devices often
                // meet on the same holiday key; one time in three the day is removed.
                const DateTime day = DateTime::local(2026, 8, pick(1, 6));
                if (pick(0, 2) == 0) {
                    device.holidays.removeHoliday(day);
                } else {
                    device.holidays.addHoliday(
                        CustomHoliday{day, "holiday " + std::to_string(m_edits), "#FF8800"});
                }
                break;
            }
            case 5: {
                const auto events = device.recurring.getEvents();
                if (!events.empty() && pick(0, 2) == 0) {
                    device.recurring.removeEventById(
                        *events[pick(0, static_cast<int>(events.size()) - 1)].id);
                } else {
                    RecurringService::EventInfo info;
                    info.title = "event " + std::to_string(m_edits) + " " + device.name;
                    info.days = std::vector<int>{pick(1, 7)};
                    info.startDate = DateTime::local(2026, 1, 5);
                    device.recurring.addEventWithInfo(info);
                }
                break;
            }
            case 6: {
                // Four September days keep the daily states colliding. An empty day gets one item
                // with id "d" plus the edit count, and then every item's done flag is chosen
                // again.
                const DateTime day = DateTime::local(2026, 9, pick(1, 4));
                std::vector<Todo> items = device.todos.loadDailyTodosMerged(day);
                if (items.empty()) {
                    Todo todo;
                    todo.id = "d" + std::to_string(m_edits);
                    todo.title = "day item";
                    items.push_back(todo);
                }
                for (Todo& item : items)
                    item.isDone = pick(0, 1) == 1;
                device.todos.saveDailyState(day, items);
                break;
            }
            case 7: {
                device.storage.saveMemo("pad " + std::to_string(m_edits) + " by " + device.name,
                                        device.env.time().now());
                break;
            }
            case 8:
            case 9: {
                TodoQuestProvider quests(device.env);
                quests.setUser(AccountInfo{device.uid(), false});
                const auto active = quests.activeWeeklyQuestsForDate(device.env.time().now());
                // A quest is added when none is active, or one time in four, and only while fewer
                // than kMaxActiveQuests are active.
                if (active.empty() || pick(0, 3) == 0) {
                    if (static_cast<int>(active.size()) < TodoQuestProvider::kMaxActiveQuests)
                        quests.addWeeklyQuest(TodoQuestProvider::kMaxActiveQuests, pick(1, 4),
                                              "quest " + std::to_string(m_edits));
                } else {
                    // The week key of the device's current time is parsed back into a date; the
                    // done time is that date plus 0–6 days and 12 hours (12 × 3600 × 1,000,000
                    // µs).
                    const DateTime sunday =
                        *TodoQuestEngine::tryParseDateKey(TodoQuestEngine::weekKey(device.env.time().now()));
                    quests.markDoneToday(active[pick(0, static_cast<int>(active.size()) - 1)].id,
                                         sunday.addDays(pick(0, 6)).addMicroseconds(12LL * 3600 * 1000000));
                }
                break;
            }
            default: {
                const auto todos = device.todos.loadTodos();
                if (!todos.empty())
                    device.todos.deleteTodo(todos.front().id, false);
                break;
            }
        }
        // The count grows even when the branch changed nothing, such as case 1 with no to-dos, so
        // summary() counts attempts.
        ++m_edits;
        // Queued change notices run before the second snapshot, so that snapshot reads what the
        // edit left behind.
        pumpEvents();
        record(before, localSnapshot(device));
    }

    // Every record an edit wrote (new, or changed in any way) is an event the end state must honour.
    void record(const Snapshot& before, const Snapshot& after) {
        // A key that is new or whose canonical value changed is logged under its kind; a key that
        // disappears from the after snapshot logs nothing.
        for (const auto& [kind, records] : after) {
            const auto old = before.find(kind);
            for (const auto& [key, value] : records) {
                if (old != before.end()) {
                    const auto was = old->second.find(key);
                    if (was != old->second.end() && was->second == value)
                        continue;
                }
                m_events[kind][key].push_back(value);
            }
        }
    }

    // First every device's local snapshot must equal the cloud as the first device reads it. Then
    // the event log is checked against the first device's raw local snapshot, which keeps
    // tombstone contents.
    std::string check() {
        Snapshot cloud = comparable(cloudSnapshot(*m_devices.front()));
        for (Device* device : m_devices) {
            const std::string difference = firstDifference(comparable(localSnapshot(*device)), cloud);
            if (!difference.empty())
                return device->name + " and the cloud differ: " + difference;
        }
        const Snapshot final = localSnapshot(*m_devices.front());
        for (const char* kind : kGenericKinds) {
            for (const auto& [key, events] : m_events[kind]) {
                const auto kindIt = final.find(kind);
                const bool present = kindIt != final.end() && kindIt->second.count(key);
                const bool deletedSomewhere =
                    std::any_of(events.begin(), events.end(), [](const Json& e) { return isDeleted(e); });
                // A day's key comes back: the latest edit decides, a deletion winning a tie.
                if (isDayKeyed(kind)) {
                    // Example: events at t=5 (live) and t=9 (deleted) make the deletion latest, so
                    // the key may end absent or as a tombstone but not live. A tie at t=9 also
                    // goes to the deletion.
                    const Json* latest = &events.front();
                    for (const Json& e : events) {
                        const auto at = updateTimeOf(kind, e), latestAt = updateTimeOf(kind, *latest);
                        if (at > latestAt || (at == latestAt && isDeleted(e)))
                            latest = &e;
                    }
                    if (isDeleted(*latest)) {
                        if (present && !isDeleted(kindIt->second.at(key)))
                            return std::string(kind) + "/" + key + " was deleted last but is live at the end";
                    } else if (!present || kindIt->second.at(key) != *latest) {
                        return std::string(kind) + "/" + key + " is not its latest edit: " +
                               (present ? kindIt->second.at(key).dump() : std::string("missing")) + " vs " +
                               latest->dump();
                    }
                    continue;
                }
                // For the other generic kinds, one deletion anywhere in the log means the key may
                // not end live.
                if (deletedSomewhere) {
                    if (present && !isDeleted(kindIt->second.at(key)))
                        return std::string(kind) + "/" + key + " was deleted but is live at the end";
                    continue;
                }
                if (!present)
                    return std::string(kind) + "/" + key + " was lost";
                // The comparison is strict, so of two events with the same time the earlier-logged
                // one counts as newest.
                const Json* newest = &events.front();
                for (const Json& e : events)
                    if (updateTimeOf(kind, e) > updateTimeOf(kind, *newest))
                        newest = &e;
                if (kindIt->second.at(key) != *newest)
                    return std::string(kind) + "/" + key +
                           " is not its newest edit: " + kindIt->second.at(key).dump() + " vs " +
                           newest->dump();
            }
        }
        // Days done on any device are all counted, and the XP totals match the progress.
        Device& first = *m_devices.front();
        const auto progress = first.questStore.loadAllProgress();
        for (const auto& [key, events] : m_events["weeklyQuestProgress"]) {
            // The done days of every logged version of a quest's progress are combined, and the
            // device's progress must hold all of them (std::includes on two sorted sets); extra
            // days are allowed.
            std::set<std::string> days;
            for (const Json& e : events)
                for (const Json& day : e.value("doneDateKeys", Json::array()))
                    days.insert(day.get<std::string>());
            const auto it = std::find_if(progress.begin(), progress.end(),
                                         [&](const WeeklyQuestProgress& p) { return p.id() == key; });
            if (it == progress.end())
                return "weeklyQuestProgress/" + key + " was lost";
            const std::set<std::string> have(it->doneDateKeys.begin(), it->doneDateKeys.end());
            if (!std::includes(have.begin(), have.end(), days.begin(), days.end()))
                return "weeklyQuestProgress/" + key + " lost done days";
        }
        // The check runs only when an XP record exists, and any value returned by withConsistentXp
        // for the stored record, the progress's weekly XP and the clock's UTC time is reported as
        // a mismatch.
        if (const auto xp = first.xpStore.loadProgress()) {
            if (TodoQuestEngine::withConsistentXp(*xp, TodoQuestEngine::weeklyXpOf(progress),
                                                  m_clock.now().toUtc()))
                return "the XP record does not match the weekly progress: " + xp->toJsonText();
        }
        // An empty string means the run converged.
        return {};
    }

    // Returns devices that the fixture owns, so the pointers in m_devices stay valid for the whole
    // test.
    std::function<Device&(const std::string&, std::int64_t)> m_addDevice;
    // The test's shared clock, which edits and syncs advance and the devices read, each through
    // its own offset.
    FakeClock& m_clock;
    std::mt19937 m_random;
    unsigned m_seed;
    int m_rounds;
    std::vector<std::int64_t> m_clockOffsets;
    std::vector<Device*> m_devices;
    // Kind, then key, then every logged version of that record in edit order.
    std::map<std::string, std::map<std::string, std::vector<Json>>> m_events;
    int m_edits = 0;
    int m_syncs = 0;
    int m_failedSyncs = 0;
    // Counts the planned faults, not the ones that actually fired.
    int m_faults = 0;
};

class ConvergenceTest : public E2eTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ConvergenceTest, DevicesAndCloudConvergeWithoutLosingEdits) {
    // No offsets are given, so every device runs on the test's clock.
    ConvergenceRun run(
        *this,
        [this](const std::string& name, std::int64_t offset) -> Device& { return addDevice(name, offset); },
        m_clock, GetParam(), roundsFromEnvironment());
    const std::string failure =
        run.run([this](const std::vector<Device*>& devices) { return linkAll(devices); });
    std::printf("[convergence] %s: %s\n", run.summary().c_str(),
                failure.empty() ? "ok" : ("FAILED: " + failure).c_str());
    // Flushing makes the seed's line appear before gtest's own report of the result.
    std::fflush(stdout);
    EXPECT_EQ(failure, "") << run.summary();
}

// The seed list is read once, when the test is registered, before any test runs.
INSTANTIATE_TEST_SUITE_P(Seeds, ConvergenceTest, ::testing::ValuesIn(seedsFromEnvironment()));

// The cloud's stamps are the server's time, so a device whose clock is hours off (ahead for one seed,
// behind for the other) still reads every change of the others, and they read its changes.
class SkewedClockConvergenceTest : public E2eTest,
                                   public ::testing::WithParamInterface<std::pair<unsigned, std::int64_t>> {};

TEST_P(SkewedClockConvergenceTest, ADeviceWhoseClockIsHoursOffConvergesWithTheOthers) {
    const auto [seed, offset] = GetParam();
    ConvergenceRun run(*this,
                       [this](const std::string& name, std::int64_t offsetMicros) -> Device& {
                           return addDevice(name, offsetMicros);
                       },
                       m_clock, seed, roundsFromEnvironment(), {0, offset});
    const std::string failure =
        run.run([this](const std::vector<Device*>& devices) { return linkAll(devices); });
    // Dividing by 3,600,000,000 µs prints whole hours, so the two cases show +5 and −7.
    std::printf("[convergence] clock of B %+lld h, %s: %s\n",
                static_cast<long long>(offset / 3'600'000'000LL), run.summary().c_str(),
                failure.empty() ? "ok" : ("FAILED: " + failure).c_str());
    std::fflush(stdout);
    EXPECT_EQ(failure, "") << run.summary();
}

// Seed 21 runs three devices with B five hours ahead; seed 22 runs two devices with B seven hours
// behind.
INSTANTIATE_TEST_SUITE_P(Seeds, SkewedClockConvergenceTest,
                         ::testing::Values(std::make_pair(21u, 5LL * 3'600'000'000LL),
                                           std::make_pair(22u, -7LL * 3'600'000'000LL)));

}  // namespace
}  // namespace lumaplan::e2e
