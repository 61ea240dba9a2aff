/*
 * Keeps the user's recurring events as RecurringEvent records in the scoped recurring box. init()
 * opens or reuses that box, copies the legacy box into it while it is empty, and gives each
 * id-less record an id; every other method goes through _requireBox and throws until then. An add
 * first looks for an existing record by id, then by title and rule (or yearly date), and updates
 * it in place. Removals keep the record as a deleted tombstone with a fresh time, and each change
 * raises the "recurring" notice.
 */
#include "planner/recurring_service.h"

#include <memory>

#include "core/log.h"
#include "core/lumaplan_error.h"
#include "core/records/record_json.h"
#include "core/recurring/recurrence_rule_text.h"
#include "core/recurring/recurring_identity.h"
#include "storage/box/box.h"
#include "storage/box/box_store.h"
#include "storage/box/recurring_event_adapter.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"

namespace lumaplan {

namespace {

// A missing id and a blank one both come out empty, which the callers treat as no id.
std::string trimmedId(const std::optional<std::string>& id) {
    return id ? record_json::trimmed(*id) : std::string();
}

std::string orNull(const std::optional<int>& value) {
    return value ? std::to_string(*value) : "null";
}

// A rule that is present but empty counts as no rule, so identity falls back to the yearly fields.
bool hasRule(const RecurringEvent& event) {
    return event.rule && !event.rule->empty();
}

}  // namespace

RecurringService::RecurringService(PlannerEnvironment environment) : m_env(environment) {}

RecurringService& RecurringService::instance() {
    static RecurringService service;
    return service;
}

void RecurringService::init() {
    BoxStore& store = m_env.boxes();
    m_env.useDocumentsFolderForBoxes();
    if (!store.isAdapterRegistered(RecurringEventAdapter::kTypeId)) {
        store.registerAdapter(std::make_shared<RecurringEventAdapter>());
    }
    // Lowered to the same form the legacy check below compares box names in.
    const std::string name = BoxStore::lowerName(LocalScope::recurringEventsBox());
    // Running init again on the same open box only rechecks ids; after a scope change the name
    // differs and another box is taken.
    if (m_box && m_box->isOpen() && m_box->name() == name) {
        _ensureStableIds();
        return;
    }
    // A box the store already holds open was prepared (migrated) by whoever opened it.
    if (auto open = store.box(name); open && open->isOpen()) {
        m_box = open;
        _ensureStableIds();
        return;
    }
    // A box opened here is migrated before ids are assigned, so migrated records get ids too.
    m_box = store.openBox(name);
    _migrateLegacyIfNeeded();
    _ensureStableIds();
}

Box& RecurringService::_requireBox() {
    if (!m_box || !m_box->isOpen())
        throw LumaplanError("RecurringService not initialized. Call init() first.");
    return *m_box;
}

void RecurringService::_migrateLegacyIfNeeded() {
    BoxStore& store = m_env.boxes();
    Box& scoped = _requireBox();
    const std::string legacyName = LocalScope::kRecurringEvents;
    // Nothing is copied when the scoped box is the legacy box itself or already has entries; a
    // user with even one scoped event never gets legacy events again.
    if (scoped.name() == BoxStore::lowerName(legacyName) || scoped.length() != 0)
        return;
    if (!store.boxExists(legacyName))
        return;
    auto legacy = store.box(legacyName);
    if (!legacy)
        legacy = store.openBox(legacyName);
    // Values are added without their legacy keys, so the scoped box assigns new ones.
    for (const BoxValue& value : legacy->values())
        scoped.add(value);
}

void RecurringService::_ensureStableIds() {
    Box& box = _requireBox();
    for (const BoxKey& key : box.keys()) {
        const BoxValue* value = box.find(key);
        const auto* record = value ? value->recordAs<RecurringEvent>() : nullptr;
        // Entries that are not recurring records are left alone, and records with a non-blank id
        // keep it.
        if (record == nullptr || !trimmedId(record->id).empty())
            continue;
        // The id comes from the record alone, with no clock, unlike the _newId fallback in
        // addEvent.
        box.put(key, BoxValue::record(record->copyWith({.id = RecurringIdentity::_stableIdFor(*record)})));
    }
}

std::vector<RecurringEvent> RecurringService::getAllEvents(bool includeDeleted) {
    Box& box = _requireBox();
    std::vector<RecurringEvent> events;
    events.reserve(box.length());
    for (const auto& [key, entry] : box.entries()) {
        const auto* record = entry.value.recordAs<RecurringEvent>();
        if (record == nullptr)
            continue;
        if (includeDeleted || !record->deleted)
            events.push_back(*record);
    }
    return events;
}

RecurringEvent RecurringService::addEventWithInfo(const EventInfo& info) {
    logLine("recurring addEventWithInfo type=" + std::string(recurringCycleTypeName(info.cycleType)) +
            " month=" + orNull(info.month) + " day=" + orNull(info.day) +
            " lunar=" + (info.isLunar ? "true" : "false"));
    // The title is checked trimmed, but the untrimmed title is what gets stored.
    if (record_json::trimmed(info.title).empty())
        throw LumaplanError("제목이 비어 있습니다.", "invalid-argument");
    const DateTime today = m_env.time().now();

    RecurringEvent event;
    event.title = info.title;
    event.color = info.color;
    event.cycleType = info.cycleType;
    event.id = info.id;
    switch (info.cycleType) {
        case RecurringCycleType::weekly: {
            event.startDate = info.startDate.value_or(today);
            std::vector<int> days = info.days.value_or(std::vector<int>{});
            // With no days, the start date's weekday becomes the only day of the rule.
            if (days.empty())
                days = {event.startDate.weekday()};
            event.rule = RecurrenceRuleText::weekly(days);
            break;
        }
        case RecurringCycleType::monthly: {
            std::vector<int> days = info.monthDays.value_or(std::vector<int>{});
            // With no monthDays, the single day field is used, then today's day of the month.
            if (days.empty())
                days = {info.day.value_or(today.day())};
            event.rule = RecurrenceRuleText::monthly(days);
            // The start date falls on the first listed day of the current month, which yearDay
            // holds too; for example, monthDays {15, 1} gives a start on the 15th.
            event.startDate = DateTime::local(today.year(), today.month(), days.front());
            event.yearDay = days.front();
            break;
        }
        case RecurringCycleType::yearly: {
            const int month = info.month.value_or(today.month());
            // Without a month the current month is used, and without a day the 1st; month 5 with
            // no day gives May 1 of this year.
            const int day = info.day.value_or(1);
            event.rule = RecurrenceRuleText::yearly(month, day);
            event.startDate = DateTime::local(today.year(), month, day);
            event.yearMonth = month;
            event.yearDay = day;
            event.isLunar = info.isLunar;
            break;
        }
        // Only weekly, monthly and yearly events reach addEvent; these two types throw.
        case RecurringCycleType::none:
        case RecurringCycleType::daily:
            throw LumaplanError("지원하지 않는 반복 타입입니다.", "invalid-argument");
    }
    return addEvent(event);
}

bool RecurringService::_sameIdentity(const RecurringEvent& stored, const RecurringEvent& event) {
    // With a rule, title and rule text decide. Without one, only yearly events match, by title,
    // month, day and lunar flag; any other rule-less event never matches by identity.
    if (hasRule(event))
        return stored.title == event.title && stored.rule == event.rule;
    if (event.cycleType == RecurringCycleType::yearly) {
        return stored.title == event.title && stored.cycleType == event.cycleType &&
               stored.yearMonth == event.yearMonth && stored.yearDay == event.yearDay &&
               stored.isLunar == event.isLunar;
    }
    return false;
}

RecurringEvent RecurringService::addEvent(const RecurringEvent& event) {
    Box& box = _requireBox();
    // Two passes: first an exact id match, deleted records included, so re-adding a removed event
    // revives it; then a live record with the same identity.
    const std::string id = trimmedId(event.id);
    std::optional<BoxKey> foundKey;
    const RecurringEvent* found = nullptr;
    if (!id.empty()) {
        for (const auto& [key, entry] : box.entries()) {
            const auto* record = entry.value.recordAs<RecurringEvent>();
            if (record != nullptr && record->id == id) {
                foundKey = key;
                found = record;
                break;
            }
        }
    }
    if (!foundKey) {
        for (const auto& [key, entry] : box.entries()) {
            const auto* record = entry.value.recordAs<RecurringEvent>();
            if (record != nullptr && !record->deleted && _sameIdentity(*record, event)) {
                foundKey = key;
                found = record;
                break;
            }
        }
    }
    // Id precedence is the matched record's id, then the caller's trimmed id, then a new one from
    // the clock. An event found by identity keeps its stored id even if the caller passed another.
    std::string finalId = found ? trimmedId(found->id) : std::string();
    if (finalId.empty())
        finalId = id;
    if (finalId.empty())
        finalId = RecurringIdentity::_newId(m_env.time());

    // The stored copy is always live and dated now, whatever deleted flag and time the caller
    // passed.
    const RecurringEvent stored =
        event.copyWith({.deleted = false, .id = finalId, .updatedAt = m_env.time().now()});
    // A match is overwritten under its key; otherwise the box assigns a new key.
    if (foundKey) {
        box.put(*foundKey, BoxValue::record(stored));
    } else {
        box.add(BoxValue::record(stored));
    }
    m_env.notices().notify(ChangeTopic::kRecurring);
    return stored;
}

void RecurringService::_markDeleted(Box& box, const BoxKey& key, const RecurringEvent& record) {
    // The record stays in the box as a deleted tombstone with a fresh time.
    box.put(key, BoxValue::record(record.copyWith({.deleted = true, .updatedAt = m_env.time().now()})));
    m_env.notices().notify(ChangeTopic::kRecurring);
}

bool RecurringService::removeEventByEvent(const RecurringEvent& event) {
    const std::string id = trimmedId(event.id);
    // A usable id decides alone; identity is the fallback. Both paths also match records that are
    // already deleted and mark them again with a new time.
    if (!id.empty())
        return removeEventById(id);
    Box& box = _requireBox();
    for (const auto& [key, entry] : box.entries()) {
        const auto* record = entry.value.recordAs<RecurringEvent>();
        if (record != nullptr && _sameIdentity(*record, event)) {
            // record points into the entry that put replaces, so it is copied first; the method
            // returns right after.
            const RecurringEvent copy = *record;
            _markDeleted(box, BoxKey(key), copy);
            return true;
        }
    }
    return false;
}

bool RecurringService::removeEventById(const std::string& id) {
    Box& box = _requireBox();
    for (const auto& [key, entry] : box.entries()) {
        const auto* record = entry.value.recordAs<RecurringEvent>();
        if (record != nullptr && record->id == id) {
            const RecurringEvent copy = *record;
            _markDeleted(box, BoxKey(key), copy);
            return true;
        }
    }
    return false;
}

void RecurringService::replaceAllEvents(const std::vector<RecurringEvent>& events) {
    // Rewrites the box so that event i sits under integer key i. New entries go in with one
    // putAll, then text keys and keys of n or more go with one deleteAll. For example, keys 0..4
    // and three events leave keys 0, 1 and 2, while an empty list deletes every key.
    Box& box = _requireBox();
    std::vector<std::pair<BoxKey, BoxValue>> entries;
    entries.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        // GCC 12 reports the key's unused text alternative as maybe-uninitialized here (a known false
        // positive with std::variant); the key is an integer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
        entries.emplace_back(BoxKey(static_cast<std::uint32_t>(i)), BoxValue::record(events[i]));
#pragma GCC diagnostic pop
    }
    std::vector<BoxKey> stale;
    for (const BoxKey& key : box.keys()) {
        if (!key.isInt() || key.asInt() >= events.size())
            stale.push_back(key);
    }
    if (!entries.empty())
        box.putAll(std::move(entries));
    if (!stale.empty())
        box.deleteAll(stale);
    // One notice is sent for the whole replacement, even when nothing changed.
    m_env.notices().notify(ChangeTopic::kRecurring);
}

}  // namespace lumaplan
