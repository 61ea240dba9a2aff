#pragma once

#include <map>
#include <string>

#include "core/merge/merge_policy.h"
#include "core/time_text.h"
#include "e2e/e2e_support.h"

namespace lumaplan::e2e {

// Every record of one side, by kind and key, in a form that compares instants rather than their
// zone's spelling: each time text becomes its microseconds since the epoch.
using Snapshot = std::map<std::string, std::map<std::string, Json>>;

inline Json canonical(const Json& value) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.find('T') != std::string::npos) {
            if (const auto at = tryParseTimeText(text))
                return Json(at->microsecondsSinceEpoch());
        }
        return value;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, item] : value.items())
            out[key] = canonical(item);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value)
            out.push_back(canonical(item));
        return out;
    }
    return value;
}

template <typename R, typename KeyOf>
std::map<std::string, Json> byKey(const std::vector<R>& records, KeyOf keyOf, bool liveOnly = false) {
    std::map<std::string, Json> out;
    for (const R& record : records) {
        if (liveOnly && record.deleted)
            continue;
        out[keyOf(record)] = canonical(record.toJson());
    }
    return out;
}

// The device's local records (tombstones included, as the stores keep them).
inline Snapshot localSnapshot(Device& device) {
    device.initStores();
    Snapshot s;
    s["weeklyTodos"] = byKey(device.todos.loadTodos(true), [](const auto& r) { return r.id; });
    s["todoCategories"] = byKey(device.categories.loadCategories(true), [](const auto& r) { return r.id; });
    if (const auto xp = device.xpStore.loadProgress())
        s["todoQuestProgress"]["main"] = canonical(xp->toJson());
    s["weeklyQuests"] = byKey(device.questStore.loadQuests(), [](const auto& r) { return r.id; });
    s["weeklyQuestProgress"] =
        byKey(device.questStore.loadAllProgress(), [](const auto& r) { return r.id(); });
    std::vector<CalendarMemo> memos;
    for (auto& [key, list] : device.memos.loadByDate()) {
        for (CalendarMemo memo : list) {
            if (!memo.dateKey)
                memo.dateKey = key;
            memos.push_back(memo);
        }
    }
    s["memos"] = byKey(memos, [](const auto& r) { return r.id; });
    s["holidays"] =
        byKey(device.holidays.loadCustomHolidays(true), [](const auto& r) { return toTimeText(r.date); });
    s["recurring"] = byKey(device.recurring.getAllEvents(true),
                           [](const auto& r) { return MergePolicy::_recurringKey(r); });
    for (const auto& [key, items] : device.todos.loadAllDailyStates()) {
        Json list = Json::array();
        for (const Todo& item : items)
            list.push_back(canonical(item.toJson()));
        s["dailyTodoStates"][key] = list;
    }
    if (const auto text = device.storage.loadMemo()) {
        const auto at = device.storage.loadMemoUpdatedAt();
        s["memoPad"]["main"] = Json{{"text", *text}, {"updatedAt", at ? at->microsecondsSinceEpoch() : 0}};
    }
    return s;
}

// The cloud's records as a device of the account reads them from the server.
inline Snapshot cloudSnapshot(Device& reader) {
    reader.activate();
    FirestoreSyncService& remote = reader.remote;
    remote.init(reader.uid());
    Snapshot s;
    s["weeklyTodos"] = byKey(await(remote.fetchAll<WeeklyTodo>(FirestoreSyncService::kWeeklyTodos)),
                             [](const auto& r) { return r.id; });
    s["todoCategories"] = byKey(await(remote.fetchAll<TodoCategory>(FirestoreSyncService::kTodoCategories)),
                                [](const auto& r) { return r.id; });
    if (const auto xp = await(remote.fetchMain<TodoQuestProgress>(FirestoreSyncService::kTodoQuestProgress)))
        s["todoQuestProgress"]["main"] = canonical(xp->toJson());
    s["weeklyQuests"] = byKey(await(remote.fetchAll<WeeklyQuest>(FirestoreSyncService::kWeeklyQuests)),
                              [](const auto& r) { return r.id; });
    s["weeklyQuestProgress"] =
        byKey(await(remote.fetchAll<WeeklyQuestProgress>(FirestoreSyncService::kWeeklyQuestProgress)),
              [](const auto& r) { return r.id(); });
    s["memos"] = byKey(await(remote.fetchAll<CalendarMemo>(FirestoreSyncService::kMemos)),
                       [](const auto& r) { return r.id; });
    s["holidays"] = byKey(await(remote.fetchAll<CustomHoliday>(FirestoreSyncService::kHolidays)),
                          [](const auto& r) { return toTimeText(r.date); });
    s["recurring"] = byKey(await(remote.fetchAll<RecurringEvent>(FirestoreSyncService::kRecurring)),
                           [](const auto& r) { return MergePolicy::_recurringKey(r); });
    // Locally a deleted day is simply gone; in the cloud it stays as a tombstone.
    for (const DailyTodoState& state :
         await(remote.fetchAll<DailyTodoState>(FirestoreSyncService::kDailyTodoStates))) {
        if (state.deleted)
            continue;
        Json list = Json::array();
        for (const Todo& item : state.items)
            list.push_back(canonical(item.toJson()));
        s["dailyTodoStates"][state.dateKey] = list;
    }
    if (const auto pad = await(remote.fetchMain<MemoPadDoc>(FirestoreSyncService::kMemoPad)))
        s["memoPad"]["main"] = Json{{"text", pad->deleted ? std::string() : pad->text},
                                    {"updatedAt", pad->updatedAt.microsecondsSinceEpoch()}};
    return s;
}

// The first difference between two snapshots, empty when they hold the same records.
// Weekly quest progress compares without its update time: each merge stamps the combined record
// anew, and the merge calls two copies equal when their days, counts and completion agree.
// For the kinds merged by the generic rule a tombstone compares by its key alone: a deletion wins
// over any live copy whatever its times, and when both sides hold one the merge leaves each as it
// is, so two devices may keep different last contents of the same deleted record.
inline Snapshot comparable(Snapshot s) {
    if (s.count("weeklyQuestProgress"))
        for (auto& [key, record] : s["weeklyQuestProgress"])
            record.erase("updatedAt");
    for (const char* kind :
         {"weeklyTodos", "todoCategories", "weeklyQuests", "memos", "holidays", "recurring"}) {
        if (!s.count(kind))
            continue;
        for (auto& [key, record] : s[kind])
            if (record.value("deleted", false))
                record = Json{{"deleted", true}};
    }
    return s;
}

inline std::string firstDifference(const Snapshot& first, const Snapshot& second) {
    const Snapshot a = comparable(first);
    const Snapshot b = comparable(second);
    for (const char* kind :
         {"weeklyTodos", "todoCategories", "todoQuestProgress", "weeklyQuests", "weeklyQuestProgress",
          "memos", "holidays", "recurring", "dailyTodoStates", "memoPad"}) {
        const auto left = a.count(kind) ? a.at(kind) : std::map<std::string, Json>{};
        const auto right = b.count(kind) ? b.at(kind) : std::map<std::string, Json>{};
        for (const auto& [key, value] : left) {
            const auto it = right.find(key);
            if (it == right.end())
                return std::string(kind) + "/" + key + " only on the first side: " + value.dump();
            if (it->second != value)
                return std::string(kind) + "/" + key + " differs: " + value.dump() + " vs " +
                       it->second.dump();
        }
        for (const auto& [key, value] : right) {
            if (!left.count(key))
                return std::string(kind) + "/" + key + " only on the second side: " + value.dump();
        }
    }
    return {};
}

inline std::size_t recordCount(const Snapshot& s) {
    std::size_t n = 0;
    for (const auto& [kind, records] : s)
        n += records.size();
    return n;
}

}  // namespace lumaplan::e2e
