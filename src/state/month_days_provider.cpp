/*
 * Keeps each day's holidays and recurring events in memory and rebuilds them when the stored data
 * changes. load() reads the holiday file once into m_fileHolidays, then the custom holidays,
 * merges both into m_holidayMap, and finally reloads the recurring events into a
 * RecurringOccurrence that answers eventsOn(). A notice subscription made in the constructor
 * routes each topic to the matching reload. The edit methods run a write inside the notifier's
 * writing scope and then read that kind back. Each successful reload ends with changed().
 */
#include "state/month_days_provider.h"

#include <QPointer>
#include <exception>

#include "core/log.h"
#include "core/lunar/lunar_month_cache.h"
#include "core/time_text.h"

namespace lumaplan {

namespace {

// Local midnight of the day's calendar date, which is the instant form the occurrence lookup and
// removeHoliday() take.
DateTime localMidnight(const QDate& day) {
    return DateTime::local(day.year(), day.month(), day.day());
}

}  // namespace

MonthDaysProvider::MonthDaysProvider(PlannerEnvironment environment, QObject* parent)
    : QObject(parent),
      m_env(environment),
      m_holidays(environment),
      m_recurring(environment),
      m_lunar(&LunarMonthCache::shared()) {
    _subscribe();
}

void MonthDaysProvider::_subscribe() {
    // The callback holds a QPointer instead of this, so a notice delivered after the provider is
    // destroyed does nothing.
    QPointer<MonthDaysProvider> self(this);
    m_notices = m_env.notices().stream([self](const std::string& topic) {
        if (!self)
            return;
        // Topics other than these two are ignored.
        if (topic == ChangeTopic::kHolidays)
            self->reloadCustomHolidays();
        else if (topic == ChangeTopic::kRecurring)
            self->reloadRecurringEvents();
    });
}

MonthDaysProvider::~MonthDaysProvider() {
    // Cancelled so that no further notice reaches a provider being torn down.
    m_notices.cancel();
}

void MonthDaysProvider::load() {
    logLine("🔄 _loadHolidays() start");
    // The holiday file is read only here; reloadCustomHolidays() merges with this stored copy.
    m_fileHolidays = m_data.loadIcsHolidays();
    if (!m_fileHolidays.empty())
        logLine("✅ ICS 휴일 로드 완료: " + std::to_string(m_fileHolidays.size()) + "건");
    _loadCustomHolidays();
    m_holidayMap = CalendarDataService::mergeHolidays(m_fileHolidays, m_customHolidays);
    logLine("✅ HolidayService 동기화 완료 (ICS + 사용자 통합 " + std::to_string(m_holidayMap.size()) + "건)");
    // load() itself emits nothing; its changed() comes from this call, and only when the recurring
    // events load.
    reloadRecurringEvents();
}

// Returns false on any exception and leaves m_customHolidays as it was, so callers can skip the
// merge. init() runs before every read.
bool MonthDaysProvider::_loadCustomHolidays() {
    logLine("🔄 _loadCustomHolidays() start");
    try {
        m_holidays.init();
        m_customHolidays = m_holidays.loadCustomHolidays();
    } catch (const std::exception& e) {
        logLine(std::string("[MonthDaysProvider] custom holiday load failed: ") + e.what());
        return false;
    }
    logLine("✅ 사용자 휴일 로드 완료: " + std::to_string(m_customHolidays.size()) + "건");
    for (const CustomHoliday& holiday : m_customHolidays)
        logLine(holiday.title + " " + toTimeText(holiday.date));
    return true;
}

void MonthDaysProvider::reloadCustomHolidays() {
    // On a failed load the merged map stays as it was and no changed() follows.
    if (!_loadCustomHolidays())
        return;
    m_holidayMap = CalendarDataService::mergeHolidays(m_fileHolidays, m_customHolidays);
    emit changed();
}

void MonthDaysProvider::reloadRecurringEvents() {
    try {
        m_recurring.init();
        m_recurringEvents = m_recurring.getEvents();
    } catch (const std::exception& e) {
        logLine(std::string("[MonthDaysProvider] recurring load failed: ") + e.what());
        return;
    }
    // Rebuilt only after a successful read, so on failure eventsOn() keeps answering from the
    // previous events.
    m_occurrence = std::make_unique<RecurringOccurrence>(m_recurringEvents, *m_lunar);
    emit changed();
}

std::optional<std::string> MonthDaysProvider::holidayOn(const QDate& day) const {
    // Looked up by the year-month-day key of the merged map, which holds file holidays with custom
    // ones over them.
    if (auto it = m_holidayMap.find(dateKey(day.year(), day.month(), day.day())); it != m_holidayMap.end())
        return it->second;
    return std::nullopt;
}

std::optional<CustomHoliday> MonthDaysProvider::customHolidayOn(const QDate& day) const {
    // A linear scan that returns the first stored holiday whose date, converted to local time,
    // falls on the same year, month and day.
    for (const CustomHoliday& holiday : m_customHolidays) {
        const DateTime local = holiday.date.toLocal();
        if (local.year() == day.year() && local.month() == day.month() && local.day() == day.day())
            return holiday;
    }
    return std::nullopt;
}

std::vector<RecurringEvent> MonthDaysProvider::eventsOn(const QDate& day) const {
    // Before any successful recurring load there is no occurrence, and every day has no events.
    if (!m_occurrence)
        return {};
    return m_occurrence->_recurringEventsFor(localMidnight(day));
}

void MonthDaysProvider::_editHolidays(const std::function<void()>& write) {
    {
        const auto origin = m_notices.writing();  // read back below
        m_holidays.init();
        write();
    }
    reloadCustomHolidays();
}

void MonthDaysProvider::_editRecurring(const std::function<void()>& write) {
    {
        const auto origin = m_notices.writing();
        m_recurring.init();
        write();
    }
    reloadRecurringEvents();
}

void MonthDaysProvider::addHoliday(const CustomHoliday& holiday) {
    // The lambda captures by reference; this is safe because _editHolidays() runs it before
    // returning.
    _editHolidays([&] { m_holidays.addHoliday(holiday); });
}

void MonthDaysProvider::removeHoliday(const QDate& day) {
    // Removal is keyed by the day's local midnight, the same form that customHolidayOn() compares
    // against.
    _editHolidays([&] { m_holidays.removeHoliday(localMidnight(day)); });
}

void MonthDaysProvider::clearCustomHolidays() {
    _editHolidays([&] { m_holidays.clearCustomHolidays(); });
}

void MonthDaysProvider::saveRecurringEvent(const RecurringService::EventInfo& info) {
    _editRecurring([&] { m_recurring.addEventWithInfo(info); });
}

void MonthDaysProvider::removeRecurringEvent(const RecurringEvent& event) {
    _editRecurring([&] { m_recurring.removeEventByEvent(event); });
}

}  // namespace lumaplan
