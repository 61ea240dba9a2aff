/*
 * Keeps the user's custom holidays in a scoped box, one JSON map per holiday keyed by the time
 * text of its date. init opens the box in the Documents folder and fills an empty box from legacy
 * boxes, and every other method goes through _requireBox, so init must come first. removeHoliday
 * and clearCustomHolidays mark maps as deleted with a new updatedAt instead of removing them,
 * while replaceAllHolidays overwrites and removes keys outright. Each change raises the holidays
 * notice.
 */
#include "planner/holiday_service.h"

#include <set>

#include "core/log.h"
#include "core/lumaplan_error.h"
#include "core/time_text.h"
#include "planner/box_json.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"

namespace lumaplan {

using Json = nlohmann::ordered_json;

namespace {

// Integer keys are written in decimal, so they can be tried as time text.
std::string keyText(const BoxKey& key) {
    return key.isInt() ? std::to_string(key.asInt()) : key.asText();
}

// Compares calendar fields as each DateTime holds them, ignoring the time of day and without
// converting zones.
bool sameDay(const DateTime& a, const DateTime& b) {
    return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

}  // namespace

HolidayService::HolidayService(PlannerEnvironment environment) : m_env(environment) {}

HolidayService& HolidayService::instance() {
    static HolidayService service;
    return service;
}

void HolidayService::init() {
    BoxStore& store = m_env.boxes();
    // Called before the store opens the box.
    m_env.useDocumentsFolderForBoxes();
    const std::string name = BoxStore::lowerName(LocalScope::customHolidaysBox());
    // A second init in the same scope does nothing, while a changed scope name opens the new box.
    if (m_box && m_box->isOpen() && m_box->name() == name)
        return;
    // A box the store already holds open was prepared (migrated) by whoever opened it.
    if (auto open = store.box(name); open && open->isOpen()) {
        m_box = open;
        return;
    }
    m_box = store.openBox(name);
    _migrateLegacyIfNeeded();
}

Box& HolidayService::_requireBox() {
    if (!m_box || !m_box->isOpen()) {
        throw LumaplanError("❌ HolidayService box is not initialized. Call init() first.");
    }
    return *m_box;
}

void HolidayService::_migrateLegacyIfNeeded() {
    BoxStore& store = m_env.boxes();
    Box& scoped = _requireBox();
    // Migration runs only into an empty box, so data already stored there is never overwritten.
    if (scoped.length() != 0)
        return;
    const auto openLegacy = [&store](const std::string& legacyName) -> std::shared_ptr<Box> {
        if (!store.boxExists(legacyName))
            return nullptr;
        auto box = store.box(legacyName);
        return box ? box : store.openBox(legacyName);
    };

    // Skipped when the scoped box is the legacy box itself.
    if (scoped.name() != BoxStore::lowerName(LocalScope::kCustomHolidays)) {
        if (auto legacy = openLegacy(LocalScope::kCustomHolidays)) {
            std::vector<std::pair<BoxKey, BoxValue>> copies;
            for (const auto& [key, entry] : legacy->entries()) {
                if (BoxJson::isMap(entry.value))
                    copies.emplace_back(key, entry.value);
            }
            if (!copies.empty())
                scoped.putAll(std::move(copies));
            // Stops once the legacy box supplied anything; otherwise the older format is tried.
            if (scoped.length() != 0)
                return;
        }
    }

    auto older = openLegacy(LocalScope::kLegacyCustomHolidays);
    if (!older)
        return;
    // Every migrated holiday gets the same updatedAt.
    const std::string now = toTimeText(m_env.time().now());
    std::vector<std::pair<BoxKey, BoxValue>> copies;
    for (const auto& [key, entry] : older->entries()) {
        if (entry.value.isNull())
            continue;
        const auto* text = entry.value.get<std::string>();
        // A value that is not text becomes its JSON dump as the title.
        const std::string title = text ? std::string(*text) : BoxJson::toJson(entry.value).dump();
        if (title.empty())
            continue;
        const std::string keyString = keyText(key);
        auto date = tryParseTimeText(keyString);
        // A key holding only a date is read as midnight UTC.
        if (!date)
            date = tryParseTimeText(keyString + "T00:00:00.000Z");
        if (!date)
            continue;
        Json map = Json::object();
        // The date field holds local time, while the key keeps the parsed time as it is.
        map["date"] = toTimeText(date->toLocal());
        map["title"] = title;
        map["color"] = "#FF0000";
        map["updatedAt"] = now;
        map["deleted"] = false;
        copies.emplace_back(BoxKey(toTimeText(*date)), BoxJson::toBox(map));
    }
    if (!copies.empty())
        scoped.putAll(std::move(copies));
}

std::vector<CustomHoliday> HolidayService::loadCustomHolidays(bool includeDeleted) {
    Box& box = _requireBox();
    std::vector<CustomHoliday> holidays;
    for (const auto& [key, entry] : box.entries()) {
        if (!BoxJson::isMap(entry.value))
            continue;
        try {
            // Maps the holiday reader refuses are logged and skipped, and non-map values are
            // skipped silently.
            CustomHoliday holiday = CustomHoliday::fromJson(BoxJson::toJson(entry.value));
            if (includeDeleted || !holiday.deleted)
                holidays.push_back(std::move(holiday));
        } catch (const std::exception& e) {
            logLine("[HolidayService] skipped unreadable holiday " + key.describe() + ": " + e.what());
        }
    }
    return holidays;
}

// A linear scan that returns the first map whose date falls on the same calendar day.
std::optional<BoxKey> HolidayService::_keyForDay(const DateTime& date) {
    Box& box = _requireBox();
    for (const auto& [key, entry] : box.entries()) {
        if (!BoxJson::isMap(entry.value))
            continue;
        const Json map = BoxJson::toJson(entry.value);
        const auto it = map.find("date");
        if (it == map.end() || !it->is_string())
            continue;
        const auto stored = tryParseTimeText(it->get<std::string>());
        if (stored && sameDay(*stored, date))
            return key;
    }
    return std::nullopt;
}

void HolidayService::addHoliday(const CustomHoliday& holiday) {
    Box& box = _requireBox();
    // Keeps one holiday per day: an entry for that day is removed even when its key differs, for
    // example by time of day.
    if (const auto key = _keyForDay(holiday.date))
        box.deleteKey(*key);
    CustomHoliday stored = holiday;
    stored.updatedAt = m_env.time().now();
    stored.deleted = false;
    box.put(toTimeText(stored.date), BoxJson::toBox(stored.toJson()));
    m_env.notices().notify(ChangeTopic::kHolidays);
}

bool HolidayService::removeHoliday(const DateTime& date) {
    Box& box = _requireBox();
    const auto key = _keyForDay(date);
    if (!key)
        return false;
    const BoxValue value = box.get(*key);
    if (BoxJson::isMap(value)) {
        Json map = BoxJson::toJson(value);
        // The entry stays with deleted set, so the deletion carries its own updatedAt.
        map["deleted"] = true;
        map["updatedAt"] = toTimeText(m_env.time().now().toUtc());
        box.put(*key, BoxJson::toBox(map));
    } else {
        box.deleteKey(*key);
    }
    m_env.notices().notify(ChangeTopic::kHolidays);
    return true;
}

void HolidayService::clearCustomHolidays() {
    Box& box = _requireBox();
    // Every marked holiday shares one timestamp.
    const std::string now = toTimeText(m_env.time().now().toUtc());
    std::vector<std::pair<BoxKey, BoxValue>> marked;
    for (const auto& [key, entry] : box.entries()) {
        if (!BoxJson::isMap(entry.value))
            continue;
        Json map = BoxJson::toJson(entry.value);
        map["deleted"] = true;
        map["updatedAt"] = now;
        marked.emplace_back(key, BoxJson::toBox(map));
    }
    if (!marked.empty())
        box.putAll(std::move(marked));
    // The notice is raised even when nothing was marked.
    m_env.notices().notify(ChangeTopic::kHolidays);
    logLine("모든 사용자 지정 휴일이 삭제되었습니다.");
}

void HolidayService::replaceAllHolidays(const std::vector<CustomHoliday>& holidays) {
    Box& box = _requireBox();
    std::vector<std::pair<BoxKey, BoxValue>> entries;
    std::set<std::string> kept;
    for (const CustomHoliday& holiday : holidays) {
        const std::string key = toTimeText(holiday.date);
        kept.insert(key);
        entries.emplace_back(BoxKey(key), BoxJson::toBox(holiday.toJson()));
    }
    std::vector<BoxKey> stale;
    for (const BoxKey& key : box.keys()) {
        // Integer keys are always stale, because every kept key is time text.
        if (key.isInt() || kept.count(key.asText()) == 0)
            stale.push_back(key);
    }
    if (!entries.empty())
        box.putAll(std::move(entries));
    if (!stale.empty())
        box.deleteAll(stale);
    m_env.notices().notify(ChangeTopic::kHolidays);
}

}  // namespace lumaplan
