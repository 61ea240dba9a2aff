#include "planner/calendar_memo_store.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "core/log.h"
#include "core/lumaplan_error.h"
#include "core/time_text.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

using Json = nlohmann::ordered_json;

namespace {

// One day as last read from or written to a box: its stored text and the memos it decodes to.
struct DecodedDay {
    std::string text;
    std::vector<CalendarMemo> memos;
};

// The decoded days of each memo box, by file. A calendar reloads on every change notice and page
// turn while few days change; comparing a day's text is far cheaper than decoding it.
std::unordered_map<std::string, std::map<std::string, DecodedDay>>& decodedDays() {
    static std::unordered_map<std::string, std::map<std::string, DecodedDay>> days;
    return days;
}

// A day's memos from its stored JSON list; a memo without a date key takes the day's. Throws when the
// text is not a list of memo maps.
std::vector<CalendarMemo> decodeDay(const std::string& dateKey, const Json& list) {
    if (!list.is_array())
        throw FormatError("a day's memos must be a JSON list");
    std::vector<CalendarMemo> memos;
    memos.reserve(list.size());
    for (const Json& item : list) {
        if (!item.is_object())
            throw FormatError("a memo must be a JSON object");
        CalendarMemo memo = CalendarMemo::fromJson(item);
        if (!memo.dateKey)
            memo.dateKey = dateKey;
        memos.push_back(std::move(memo));
    }
    return memos;
}

Json encodeDay(const std::string& dateKey, const std::vector<CalendarMemo>& memos) {
    Json items = Json::array();
    for (const CalendarMemo& memo : memos) {
        if (memo.dateKey) {
            items.push_back(memo.toJson());
        } else {
            CalendarMemo filed = memo;
            filed.dateKey = dateKey;
            items.push_back(filed.toJson());
        }
    }
    return items;
}

}  // namespace

CalendarMemoStore::CalendarMemoStore(PlannerEnvironment environment)
    : m_env(environment), m_box(environment) {}

CalendarMemoStore& CalendarMemoStore::instance() {
    static CalendarMemoStore store;
    return store;
}

void CalendarMemoStore::forgetDecodedDays() {
    decodedDays().clear();
}

Box& CalendarMemoStore::_box() {
    Box& box = m_box.open(LocalScope::calendarMemosBox());
    const std::string scopedKey = LocalScope::calendarMemosKey();
    const std::string legacyKey = LocalScope::kCalendarMemos;
    moveFromPreferences(
        m_env, box, {scopedKey, legacyKey},
        [&](Preferences& prefs) -> std::optional<BoxEntries> {
            std::optional<std::string> text = prefs.getString(scopedKey);
            if (!text)
                text = prefs.getString(legacyKey);
            if (!text)
                return std::nullopt;
            const Json json = Json::parse(*text);
            if (!json.is_object())
                throw FormatError("calendar memos must be a JSON object");
            BoxEntries days;
            for (auto entry = json.begin(); entry != json.end(); ++entry) {
                decodeDay(entry.key(), entry.value());  // refuses what a load could not read
                days.emplace_back(entry.key(), entry.value().dump());
            }
            return days;
        },
        "CalendarMemoStore");
    return box;
}

MemosByDate CalendarMemoStore::loadByDate() {
    Box& box = _box();
    std::map<std::string, DecodedDay>& cache = decodedDays()[box.path()];
    MemosByDate result;
    result.reserve(box.length());
    std::vector<BoxKey> unreadable;
    std::string firstError;
    for (const auto& [key, entry] : box.entries()) {
        const std::string_view* text = entry.value.get<std::string>();
        try {
            if (key.isInt() || !text)
                throw FormatError("a day's memos must be stored as text under its date key");
            DecodedDay& day = cache[key.asText()];
            if (day.text != *text || day.text.empty()) {
                day = DecodedDay{};
                day.memos = decodeDay(key.asText(), Json::parse(*text));
                day.text = *text;
            }
            result.emplace_back(key.asText(), day.memos);
        } catch (const std::exception& error) {
            if (!key.isInt())
                cache.erase(key.asText());
            unreadable.push_back(key);
            if (firstError.empty())
                firstError = error.what();
        }
    }
    dropUnreadableEntries(m_env, box, unreadable, firstError, "CalendarMemoStore",
                          "day(s) of calendar memos");
    return result;
}

void CalendarMemoStore::saveByDate(const MemosByDate& memos) {
    Box& box = _box();
    std::map<std::string, DecodedDay>& cache = decodedDays()[box.path()];
    std::vector<std::pair<BoxKey, BoxValue>> changed;
    std::map<std::string, const std::vector<CalendarMemo>*> given;
    for (const auto& [key, list] : memos)
        given[key] = &list;  // a day given twice: the last one counts
    for (const auto& [key, list] : given) {
        const BoxValue* stored = box.find(key);
        const std::string_view* storedText = stored ? stored->get<std::string>() : nullptr;
        const auto known = cache.find(key);
        if (storedText && known != cache.end() && known->second.text == *storedText &&
            known->second.memos == *list)
            continue;
        std::string text = encodeDay(key, *list).dump();
        if (storedText && *storedText == text)
            continue;
        changed.emplace_back(key, std::move(text));
    }
    for (const auto& [key, value] : changed)
        cache.erase(key.asText());
    storeExactly(m_env, box, changed, [&](const std::string& key) { return given.contains(key); });
    // The listeners reload at once: keep what a load of the new days gives, so that the reload decodes
    // nothing (the reader normalizes some fields, so it is read back from the text written).
    for (const auto& [key, value] : changed) {
        try {
            const std::string_view text = *value.get<std::string>();
            cache[key.asText()] = DecodedDay{std::string(text), decodeDay(key.asText(), Json::parse(text))};
        } catch (const std::exception&) {
            // The save has happened; the next load decodes the day and applies its own rules.
        }
    }
    m_env.notices().notify(ChangeTopic::kMemos);
}

void CalendarMemoStore::addMemo(const CalendarMemo& memo) {
    if (!memo.dateKey)
        throw FormatError("a memo to add needs its date key");
    Box& box = _box();
    const std::string& key = *memo.dateKey;
    std::vector<CalendarMemo> day;
    if (const BoxValue* stored = box.find(key)) {
        const std::string_view* text = stored->get<std::string>();
        try {
            if (!text)
                throw FormatError("not text");
            day = decodeDay(key, Json::parse(*text));
        } catch (const std::exception&) {
            // The whole-box path keeps a copy of the file before it drops what it cannot read.
            MemosByDate all = loadByDate();
            const auto it =
                std::find_if(all.begin(), all.end(), [&](const auto& entry) { return entry.first == key; });
            if (it == all.end())
                all.emplace_back(key, std::vector<CalendarMemo>{memo});
            else
                it->second.push_back(memo);
            saveByDate(all);
            return;
        }
    }
    day.push_back(memo);
    const std::string text = encodeDay(key, day).dump();
    std::map<std::string, DecodedDay>& cache = decodedDays()[box.path()];
    cache.erase(key);
    {
        BoxSyncGroup group(m_env.boxes());
        box.put(key, text);
        group.commit();
    }
    try {
        cache[key] = DecodedDay{text, decodeDay(key, Json::parse(text))};
    } catch (const std::exception&) {
        // Written; the next load decodes the day by its own rules.
    }
    m_env.notices().notify(ChangeTopic::kMemos);
}

bool CalendarMemoStore::mayHaveMemoId(const std::string& id) {
    if (id.empty())
        return false;
    for (const auto& [key, entry] : _box().entries()) {
        const std::string_view* text = entry.value.get<std::string>();
        if (text && text->find(id) != std::string_view::npos)
            return true;
    }
    return false;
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
