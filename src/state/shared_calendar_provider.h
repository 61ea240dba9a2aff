#pragma once

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/document_client.h"
#include "cloud/document_watch.h"
#include "core/holidays/holiday_calendar.h"
#include "core/memo/memo_days.h"
#include "core/records/calendar_memo.h"
#include "core/records/custom_holiday.h"
#include "core/records/recurring_event.h"
#include "core/recurring/recurring_occurrence.h"

namespace lumaplan {

// Another user's calendar, read-only, as a follower sees it: the owner's calendar memos, custom
// holidays and recurring events (users/OWNER/memos, holidays, recurring), laid over the public
// holidays of the program's own holiday file. The three collections are followed by polling
// listeners (DocumentWatch), so the owner's changes arrive while the calendar is open.
//
// load() first reads the three collections once from the server, so that a refusal (no longer
// following) or an unreachable server becomes error() instead of an empty calendar; then it starts
// the listeners. A document that cannot be read as its record is skipped (and counted in
// skippedDocuments()); the others are shown. An owner uid that is not a plain id is refused before
// any path is built. changed() follows every change of what is shown. UI thread only.
class SharedCalendarProvider : public QObject {
    Q_OBJECT

public:
    // `publicHolidays` gives the holiday file's map (CalendarDataService::loadIcsHolidays).
    SharedCalendarProvider(DocumentClient& documents, std::string ownerUid,
                           std::function<HolidayMap()> publicHolidays, QObject* parent = nullptr);
    ~SharedCalendarProvider() override;

    const std::string& ownerUid() const { return m_ownerUid; }

    // (Re)loads: public holidays, one read of each collection, then (with `listen`) fresh listeners.
    QCoro::Task<> load(bool listen = true);
    // Reads the three collections now, as the listeners do every 10 s; a failure leaves what is shown.
    QCoro::Task<> pollNow();
    // Stops the listeners.
    void stop();

    bool isLoading() const { return m_loading; }
    const std::optional<std::string>& error() const { return m_error; }
    int skippedDocuments() const { return m_skipped; }

    const MemosByDay& memosByDay() const { return m_memosByDay; }
    const HolidayMap& holidayNames() const { return m_holidayNames; }
    const std::vector<CustomHoliday>& ownerHolidays() const { return m_ownerHolidays; }
    const std::vector<RecurringEvent>& recurringEvents() const { return m_recurring; }

    std::optional<std::string> holidayOn(const QDate& day) const;
    std::vector<RecurringEvent> eventsOn(const QDate& day) const;
    std::vector<CalendarMemo> memosOn(const QDate& day) const;

    // The records of a collection's documents (store timestamps read as local time texts), without
    // deleted ones; documents the reader refuses are skipped and counted in `skipped`.
    static std::vector<CalendarMemo> readMemos(const std::vector<FirestoreDocument>& documents, int& skipped);
    static std::vector<CustomHoliday> readHolidays(const std::vector<FirestoreDocument>& documents,
                                                   int& skipped);
    // Sorted by title (code-unit order).
    static std::vector<RecurringEvent> readRecurring(const std::vector<FirestoreDocument>& documents,
                                                     int& skipped);

signals:
    void changed();

private:
    // Reads the owner's three collections from the server and takes them in; false when the provider
    // went away meanwhile (nothing of it may be touched then). Failures reach the caller.
    QCoro::Task<bool> _readAll();
    void _onMemos(const std::vector<FirestoreDocument>& documents);
    void _onHolidays(const std::vector<FirestoreDocument>& documents);
    void _onRecurring(const std::vector<FirestoreDocument>& documents);
    void _startListeners();
    std::string _path(const char* collection) const;

    DocumentClient& m_documents;
    std::string m_ownerUid;
    std::function<HolidayMap()> m_publicHolidaysSource;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    bool m_loading = false;
    std::optional<std::string> m_error;
    int m_skipped = 0;
    std::map<std::string, int> m_skippedBy;
    HolidayMap m_publicHolidays;
    HolidayMap m_holidayNames;
    std::vector<CustomHoliday> m_ownerHolidays;
    std::vector<RecurringEvent> m_recurring;
    std::unique_ptr<RecurringOccurrence> m_occurrence;
    MemosByDay m_memosByDay;
    std::unique_ptr<DocumentWatch> m_memoWatch;
    std::unique_ptr<DocumentWatch> m_holidayWatch;
    std::unique_ptr<DocumentWatch> m_recurringWatch;
};

}  // namespace lumaplan
