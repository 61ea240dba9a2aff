#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/records/recurring_event.h"
#include "planner/planner_environment.h"
#include "storage/box/box_key.h"

namespace lumaplan {

class Box;
class BoxStore;

// The user's recurring events, as RecurringEvent records in the scoped box "recurring_events"
// (adapter type id 7). Every record gets a stable id; deleting marks a record (it stays stored so the
// deletion can travel). Every change raises the change notice "recurring".
//
// init() must run first (and again after the account scope changes): every other operation throws
// LumaplanError "RecurringService not initialized. Call init() first." until a box is open. Box
// failures reach the caller; a record written before a failure stays written. Synchronous.
class RecurringService {
public:
    // The choices of the recurring-event dialog.
    struct EventInfo {
        std::optional<std::vector<int>> days;       // weekday numbers, Monday 1 … Sunday 7
        std::optional<std::vector<int>> monthDays;  // days of the month, 1 … 31
        std::int64_t color = 0xFF2196F3;            // alpha-red-green-blue
        RecurringCycleType cycleType = RecurringCycleType::weekly;
        std::optional<int> day;
        std::optional<std::string> id;
        bool isLunar = false;
        std::optional<int> month;
        std::optional<DateTime> startDate;
        std::string title;
    };

    explicit RecurringService(PlannerEnvironment environment = {});
    static RecurringService& instance();

    // Points the box store at the Documents folder, registers the adapter when needed, opens (or
    // reuses) the current scope's box, copies legacy events into a fresh box and gives every record
    // without an id its stable id.
    void init();

    // In key order; deleted records only when asked.
    std::vector<RecurringEvent> getAllEvents(bool includeDeleted = false);
    std::vector<RecurringEvent> getEvents() { return getAllEvents(false); }

    // Builds the event from the dialog's choices and adds it. Throws LumaplanError "제목이 비어
    // 있습니다." for a blank title and "지원하지 않는 반복 타입입니다." for the cycle types none and daily.
    RecurringEvent addEventWithInfo(const EventInfo& info);
    // Inserts the event, or replaces the record with the same id (deleted or not) or, failing that,
    // the live record with the same identity; returns what was stored.
    RecurringEvent addEvent(const RecurringEvent& event);
    // Marks the matching record deleted: by id when the event has one, else by identity.
    bool removeEventByEvent(const RecurringEvent& event);
    // Marks the record with this id deleted; false (and nothing written) when none has it.
    bool removeEventById(const std::string& id);
    // Makes the box hold exactly these records, in this order under the keys 0, 1, …, as after a
    // download of the merged set. One change notice.
    void replaceAllEvents(const std::vector<RecurringEvent>& events);

    // The box of the scope the service was last initialised for (nullptr before init).
    std::shared_ptr<Box> box() const { return m_box; }

private:
    Box& _requireBox();
    void _migrateLegacyIfNeeded();
    void _ensureStableIds();
    void _markDeleted(Box& box, const BoxKey& key, const RecurringEvent& record);
    static bool _sameIdentity(const RecurringEvent& stored, const RecurringEvent& event);
    PlannerEnvironment m_env;
    std::shared_ptr<Box> m_box;
};

}  // namespace lumaplan
