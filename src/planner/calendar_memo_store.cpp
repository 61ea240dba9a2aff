#include "planner/calendar_memo_store.h"

#include <map>

#include "core/clock.h"
#include "core/log.h"
#include "core/lumaplan_error.h"
#include "core/time_text.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "storage/private_files.h"

namespace lumaplan {

using Json = nlohmann::ordered_json;

namespace {

// The last text decoded (or written) and its memos. A calendar reloads on every change notice and
// page turn while the text rarely changes; decoding thousands of memos takes far longer than a frame,
// comparing the text does not.
struct DecodedMemos {
    const Preferences* prefs = nullptr;
    std::string key;
    std::string text;
    MemosByDate memos;
};

DecodedMemos& lastDecoded() {
    static DecodedMemos decoded;
    return decoded;
}

}  // namespace

CalendarMemoStore::CalendarMemoStore(PlannerEnvironment environment) : m_env(environment) {}

CalendarMemoStore& CalendarMemoStore::instance() {
    static CalendarMemoStore store;
    return store;
}

MemosByDate CalendarMemoStore::loadByDate() {
    Preferences& prefs = m_env.prefs();
    const std::string scopedKey = LocalScope::calendarMemosKey();
    const std::string legacyKey = LocalScope::kCalendarMemos;
    std::optional<std::string> text = prefs.getString(scopedKey);
    if (!text) {
        text = prefs.getString(legacyKey);
        if (text) {
            prefs.setString(scopedKey, *text);
            prefs.remove(legacyKey);
        }
    }
    if (!text)
        return {};
    DecodedMemos& cache = lastDecoded();
    if (cache.prefs == &prefs && cache.key == scopedKey && cache.text == *text)
        return cache.memos;

    MemosByDate result;
    try {
        const Json json = Json::parse(*text);
        if (!json.is_object())
            throw FormatError("calendar memos must be a JSON object");
        result.reserve(json.size());
        for (auto entry = json.begin(); entry != json.end(); ++entry) {
            if (!entry.value().is_array())
                throw FormatError("a day's memos must be a JSON list");
            std::vector<CalendarMemo> memos;
            memos.reserve(entry.value().size());
            for (const Json& item : entry.value()) {
                if (!item.is_object())
                    throw FormatError("a memo must be a JSON object");
                CalendarMemo memo = CalendarMemo::fromJson(item);
                if (!memo.dateKey)
                    memo.dateKey = entry.key();
                memos.push_back(std::move(memo));
            }
            result.emplace_back(entry.key(), std::move(memos));
        }
    } catch (const std::exception& error) {
        // The text holds every memo of the scope: the file is kept whole before the text goes, and
        // without that copy the text stays.
        try {
            const auto backup = keepCorruptedCopy(prefs.file(), m_env.time().nowMilliseconds());
            logLine("[CalendarMemoStore] Unreadable calendar memos removed (" + std::string(error.what()) +
                    "); the file as it was is kept at " + backup.string());
        } catch (const LumaplanError& copyError) {
            logLine(std::string("[CalendarMemoStore] Unreadable calendar memos kept: ") + copyError.what());
            return {};
        }
        prefs.remove(scopedKey);
        prefs.remove(legacyKey);
        return {};
    }
    cache = DecodedMemos{&prefs, scopedKey, *text, result};
    return result;
}

void CalendarMemoStore::saveByDate(const MemosByDate& memos) {
    Json json = Json::object();
    for (const auto& [key, list] : memos) {
        Json items = Json::array();
        for (const CalendarMemo& memo : list) {
            if (memo.dateKey) {
                items.push_back(memo.toJson());
            } else {
                CalendarMemo filed = memo;
                filed.dateKey = key;
                items.push_back(filed.toJson());
            }
        }
        json[key] = std::move(items);
    }
    Preferences& prefs = m_env.prefs();
    const std::string key = LocalScope::calendarMemosKey();
    std::string text = json.dump();
    lastDecoded() = DecodedMemos{};
    prefs.setString(key, text);
    prefs.remove(LocalScope::kCalendarMemos);
    // The listeners reload at once: keep what a load of this text gives, read from the JSON just
    // written (the reader normalizes some fields), so that the reload costs no decoding.
    try {
        MemosByDate written;
        written.reserve(json.size());
        for (auto entry = json.begin(); entry != json.end(); ++entry) {
            std::vector<CalendarMemo> list;
            list.reserve(entry.value().size());
            for (const Json& item : entry.value())
                list.push_back(CalendarMemo::fromJson(item));
            written.emplace_back(entry.key(), std::move(list));
        }
        lastDecoded() = DecodedMemos{&prefs, key, std::move(text), std::move(written)};
    } catch (const std::exception&) {
        // The save has happened; the next load decodes the stored text and applies its own rules.
    }
    m_env.notices().notify(ChangeTopic::kMemos);
}

void CalendarMemoStore::saveFlat(const std::vector<CalendarMemo>& memos) {
    MemosByDate groups;
    std::map<std::string, std::size_t> position;
    for (const CalendarMemo& memo : memos) {
        std::string key;
        if (memo.dateKey) {
            key = *memo.dateKey;
        } else {
            const std::string created = toTimeText(memo.createdAt);
            key = created.substr(0, created.find('T'));
        }
        CalendarMemo filed = memo;
        filed.dateKey = key;
        const auto [it, inserted] = position.emplace(key, groups.size());
        if (inserted)
            groups.emplace_back(key, std::vector<CalendarMemo>{});
        groups[it->second].second.push_back(std::move(filed));
    }
    saveByDate(groups);
}

}  // namespace lumaplan
