#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/records/custom_holiday.h"
#include "planner/planner_environment.h"
#include "storage/box/box_key.h"

namespace lumaplan {

class Box;
class BoxStore;

// The user's own holidays, at most one per calendar day, in the scoped box "customHolidays": each
// entry's key is the holiday's date as time text and its value the holiday's JSON map. Deleting
// marks a holiday (it stays stored so the deletion can travel). Changes raise the change notice
// "holidays".
//
// init() must run first (and again after the account scope changes): every other operation throws
// LumaplanError "❌ HolidayService box is not initialized. Call init() first." until a box is open.
class HolidayService {
public:
    explicit HolidayService(PlannerEnvironment environment = {});
    static HolidayService& instance();

    // Points the box store at the Documents folder, opens (or reuses) the scope's box and, when it is
    // empty, copies the holidays of the two legacy boxes into it.
    void init();
    // The clock the service dates its writes by.
    const Clock& clock() const { return m_env.time(); }

    // Every readable value in key order; values that are not holiday maps are skipped.
    std::vector<CustomHoliday> loadCustomHolidays(bool includeDeleted = false);
    // Replaces any holiday of the same calendar day; updatedAt now (local), not deleted.
    void addHoliday(const CustomHoliday& holiday);
    // Marks the holiday of that calendar day deleted (updatedAt now in UTC); false and no notice when
    // the day has none.
    bool removeHoliday(const DateTime& date);
    // Marks every holiday deleted with one common update time.
    void clearCustomHolidays();
    // Makes the box hold exactly these holidays (each under its date as time text, kept as given),
    // as after a download of the merged set. One change notice.
    void replaceAllHolidays(const std::vector<CustomHoliday>& holidays);

private:
    Box& _requireBox();
    void _migrateLegacyIfNeeded();
    // The first key whose holiday falls on the day's calendar date (values whose date does not parse
    // are passed over).
    std::optional<BoxKey> _keyForDay(const DateTime& date);

    PlannerEnvironment m_env;
    std::shared_ptr<Box> m_box;
};

}  // namespace lumaplan
