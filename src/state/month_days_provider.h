#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/holidays/holiday_calendar.h"
#include "core/records/custom_holiday.h"
#include "core/records/recurring_event.h"
#include "core/recurring/recurring_occurrence.h"
#include "planner/calendar_data_service.h"
#include "planner/holiday_service.h"
#include "planner/planner_environment.h"
#include "planner/recurring_service.h"
#include "storage/local_change_notifier.h"

namespace lumaplan {

class LunarMonthCache;

// What the calendar shows on each day besides the memos: public holidays (the holiday file) with the
// user's own laid over them, the custom holidays themselves, and the recurring events that fall on a
// day (solar and lunar rules). Reloads the custom holidays on "holidays" and the events on "recurring"
// from other writers; a holiday removed through the provider is read back at once.
//
// Loads fail quietly: a failure is logged and what was loaded before stays. changed() follows every
// reload. The edits below are the only way the screens change holidays and events: each is read back
// at once, and its own notice is not heard again (one reload per edit). Edit failures reach the
// caller. UI thread only.
class MonthDaysProvider : public QObject {
    Q_OBJECT

public:
    explicit MonthDaysProvider(PlannerEnvironment environment = {}, QObject* parent = nullptr);
    ~MonthDaysProvider() override;

    // Reads everything: the holiday file, the custom holidays and the recurring events.
    void load();
    void reloadCustomHolidays();
    void reloadRecurringEvents();

    const HolidayMap& holidayMap() const { return m_holidayMap; }
    const std::vector<CustomHoliday>& customHolidays() const { return m_customHolidays; }
    const std::vector<RecurringEvent>& recurringEvents() const { return m_recurringEvents; }
    std::optional<std::string> holidayOn(const QDate& day) const;
    // The custom holiday on the day's calendar date, if any.
    std::optional<CustomHoliday> customHolidayOn(const QDate& day) const;
    std::vector<RecurringEvent> eventsOn(const QDate& day) const;
    LunarMonthCache& lunar() const { return *m_lunar; }

    const Clock& clock() const { return m_env.time(); }

    // A custom holiday (a second one on the same day replaces the first).
    void addHoliday(const CustomHoliday& holiday);
    // Removes the custom holiday of the day.
    void removeHoliday(const QDate& day);
    void clearCustomHolidays();

    // Adds an event, or replaces the one with the info's id.
    void saveRecurringEvent(const RecurringService::EventInfo& info);
    void removeRecurringEvent(const RecurringEvent& event);

signals:
    void changed();

private:
    bool _loadCustomHolidays();
    void _subscribe();
    // Runs a holiday or event write as this provider's own, then reads that kind back.
    void _editHolidays(const std::function<void()>& write);
    void _editRecurring(const std::function<void()>& write);

    PlannerEnvironment m_env;
    CalendarDataService m_data;
    HolidayService m_holidays;
    RecurringService m_recurring;
    LunarMonthCache* m_lunar;
    HolidayMap m_fileHolidays;
    HolidayMap m_holidayMap;
    std::vector<CustomHoliday> m_customHolidays;
    std::vector<RecurringEvent> m_recurringEvents;
    std::unique_ptr<RecurringOccurrence> m_occurrence;
    LocalChangeNotifier::Subscription m_notices;
};

}  // namespace lumaplan
