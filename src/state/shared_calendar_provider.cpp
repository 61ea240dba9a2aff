/*
 * Builds a read-only view of another user's calendar from three collections under users/<owner>/.
 * Each batch of documents is decoded into records with the deleted ones dropped, then turned into
 * day lookups: memos spread by day, the owner's holidays merged over the public map, recurring
 * events fed to a RecurringOccurrence. load() checks the uid and reads all three once through
 * _readAll(), then may start DocumentWatch listeners whose callbacks use the same _on* methods. A
 * shared alive flag, cleared by the destructor, lets resumed coroutines and late callbacks return
 * without touching members.
 */
#include "state/shared_calendar_provider.h"

#include <algorithm>
#include <exception>

#include "cloud/calendar_share_service.h"
#include "cloud/firestore_sync_service.h"
#include "core/log.h"
#include "core/text/code_unit_order.h"
#include "core/time_text.h"

namespace lumaplan {

namespace {

DateTime localMidnight(const QDate& day) {
    return DateTime::local(day.year(), day.month(), day.day());
}

std::string keyOf(const QDate& day) {
    return dateKey(day.year(), day.month(), day.day());
}

// Reads each document as a record of kind R; the ones the reader refuses are skipped and counted.
template <class R>
std::vector<R> readEach(const std::vector<FirestoreDocument>& documents, int& skipped, const char* kind) {
    std::vector<R> records;
    for (const FirestoreDocument& document : documents) {
        // Any std::exception from date decoding or fromJson skips only that document, so three
        // documents with one unreadable give two records and skipped 1.
        try {
            records.push_back(R::fromJson(FirestoreSyncService::_decodeDates(document.data)));
        } catch (const std::exception& e) {
            ++skipped;
            logLine(std::string("[SharedCalendar] skipped unreadable ") + kind + " " + document.path + ": " +
                    e.what());
        }
    }
    return records;
}

}  // namespace

SharedCalendarProvider::SharedCalendarProvider(DocumentClient& documents, std::string ownerUid,
                                               std::function<HolidayMap()> publicHolidays, QObject* parent)
    : QObject(parent),
      m_documents(documents),
      m_ownerUid(std::move(ownerUid)),
      m_publicHolidaysSource(std::move(publicHolidays)),
      m_occurrence(std::make_unique<RecurringOccurrence>(std::vector<RecurringEvent>{})) {}

SharedCalendarProvider::~SharedCalendarProvider() {
    *m_alive = false;
}

std::vector<CalendarMemo> SharedCalendarProvider::readMemos(const std::vector<FirestoreDocument>& documents,
                                                            int& skipped) {
    std::vector<CalendarMemo> memos = readEach<CalendarMemo>(documents, skipped, "memo");
    std::erase_if(memos, [](const CalendarMemo& memo) { return memo.deleted; });
    return memos;
}

std::vector<CustomHoliday> SharedCalendarProvider::readHolidays(
    const std::vector<FirestoreDocument>& documents, int& skipped) {
    std::vector<CustomHoliday> holidays = readEach<CustomHoliday>(documents, skipped, "holiday");
    std::erase_if(holidays, [](const CustomHoliday& holiday) { return holiday.deleted; });
    return holidays;
}

std::vector<RecurringEvent> SharedCalendarProvider::readRecurring(
    const std::vector<FirestoreDocument>& documents, int& skipped) {
    std::vector<RecurringEvent> events = readEach<RecurringEvent>(documents, skipped, "recurring event");
    std::erase_if(events, [](const RecurringEvent& event) { return event.deleted; });
    // stable_sort keeps the server's order among events whose titles are equal.
    std::stable_sort(events.begin(), events.end(), [](const RecurringEvent& a, const RecurringEvent& b) {
        return codeUnitLess(a.title, b.title);
    });
    return events;
}

std::string SharedCalendarProvider::_path(const char* collection) const {
    return "users/" + m_ownerUid + "/" + collection;
}

void SharedCalendarProvider::_onMemos(const std::vector<FirestoreDocument>& documents) {
    int skipped = 0;
    // Each _on* replaces its own part whole and stores its skip count under a fixed key, so a new
    // batch of one collection keeps the other collections' counts.
    m_memosByDay = MemoDays::spread(readMemos(documents, skipped), MemoDays::Order::ByCreation);
    m_skippedBy["memos"] = skipped;
}

void SharedCalendarProvider::_onHolidays(const std::vector<FirestoreDocument>& documents) {
    int skipped = 0;
    m_ownerHolidays = readHolidays(documents, skipped);
    // The merge is redone over the stored public map each time the owner's holidays arrive;
    // m_publicHolidays itself changes only in load().
    m_holidayNames = HolidayCalendar::mergeHolidays(m_publicHolidays, m_ownerHolidays);
    m_skippedBy["holidays"] = skipped;
}

void SharedCalendarProvider::_onRecurring(const std::vector<FirestoreDocument>& documents) {
    int skipped = 0;
    m_recurring = readRecurring(documents, skipped);
    m_occurrence = std::make_unique<RecurringOccurrence>(m_recurring);
    m_skippedBy["recurring"] = skipped;
}

void SharedCalendarProvider::_startListeners() {
    // Wraps one _on* method into a listener callback that holds a copy of the alive flag and
    // returns before touching this once the provider is destroyed. After the update the total is
    // summed over the three kinds: memos 1, holidays 0, recurring 2 gives 3.
    const auto deliver =
        [this](void (SharedCalendarProvider::*apply)(const std::vector<FirestoreDocument>&)) {
            return [this, apply, alive = m_alive](const std::vector<FirestoreDocument>& documents) {
                if (!*alive)
                    return;
                (this->*apply)(documents);
                m_skipped = 0;
                for (const auto& [kind, count] : m_skippedBy)
                    m_skipped += count;
                emit changed();
            };
        };
    // The watches are only created here; load() starts them once all three exist.
    m_memoWatch = DocumentWatch::collection(m_documents, _path(FirestoreSyncService::kMemos),
                                            deliver(&SharedCalendarProvider::_onMemos));
    m_holidayWatch = DocumentWatch::collection(m_documents, _path(FirestoreSyncService::kHolidays),
                                               deliver(&SharedCalendarProvider::_onHolidays));
    m_recurringWatch = DocumentWatch::collection(m_documents, _path(FirestoreSyncService::kRecurring),
                                                 deliver(&SharedCalendarProvider::_onRecurring));
}

void SharedCalendarProvider::stop() {
    // Only the watches are dropped; the data already read stays shown.
    m_memoWatch.reset();
    m_holidayWatch.reset();
    m_recurringWatch.reset();
}

QCoro::Task<bool> SharedCalendarProvider::_readAll() {
    // All three collections are fetched before any is taken in, so a failure at the second or
    // third leaves the shown data whole instead of mixing old and new parts.
    const std::shared_ptr<bool> alive = m_alive;
    const std::vector<FirestoreDocument> memos =
        co_await m_documents.getCollection(_path(FirestoreSyncService::kMemos), ReadSource::Server);
    // Checked after each await, because the provider may have been destroyed while waiting.
    if (!*alive)
        co_return false;
    const std::vector<FirestoreDocument> holidays =
        co_await m_documents.getCollection(_path(FirestoreSyncService::kHolidays), ReadSource::Server);
    if (!*alive)
        co_return false;
    const std::vector<FirestoreDocument> recurring =
        co_await m_documents.getCollection(_path(FirestoreSyncService::kRecurring), ReadSource::Server);
    if (!*alive)
        co_return false;
    _onMemos(memos);
    _onHolidays(holidays);
    _onRecurring(recurring);
    m_skipped = 0;
    for (const auto& [kind, count] : m_skippedBy)
        m_skipped += count;
    co_return true;
}

QCoro::Task<> SharedCalendarProvider::load(bool listen) {
    const std::shared_ptr<bool> alive = m_alive;
    m_loading = true;
    m_error.reset();
    emit changed();
    try {
        // The uid is checked before it goes into any path; the error shows at most its first 64
        // characters.
        if (!CalendarShareService::isPlainUid(m_ownerUid))
            throw LumaplanError("invalid-argument: not a user id: \"" + m_ownerUid.substr(0, 64) + "\"",
                                "invalid-argument");
        m_publicHolidays = m_publicHolidaysSource ? m_publicHolidaysSource() : HolidayMap{};
        // Earlier listeners are dropped before the reads, so a reload ends with one fresh set.
        stop();
        // One read of each collection first: a refusal is the page's error, not an empty calendar.
        if (!co_await _readAll())
            co_return;
        if (listen) {
            _startListeners();
            m_memoWatch->start();
            m_holidayWatch->start();
            m_recurringWatch->start();
        }
    } catch (const std::exception& e) {
        // After destruction nothing is stored, and m_loading and changed() are skipped as well.
        if (!*alive)
            co_return;
        // The data read before stays, with the error beside it, and no listeners are started.
        m_error = e.what();
    }
    m_loading = false;
    emit changed();
}

QCoro::Task<> SharedCalendarProvider::pollNow() {
    // A read of its own rather than the listeners' poll, which does nothing while one of theirs is
    // still under way (and so might answer with what was there before the owner's change).
    try {
        // False means the provider is gone, so changed() must not be emitted.
        if (!co_await _readAll())
            co_return;
        emit changed();
    } catch (const std::exception& e) {
        // As a listener's poll: the last data stays, the next poll tries again.
        logLine(std::string("[SharedCalendar] poll failed: ") + e.what());
    }
}

std::optional<std::string> SharedCalendarProvider::holidayOn(const QDate& day) const {
    const auto found = m_holidayNames.find(keyOf(day));
    if (found == m_holidayNames.end())
        return std::nullopt;
    return found->second;
}

std::vector<RecurringEvent> SharedCalendarProvider::eventsOn(const QDate& day) const {
    return m_occurrence->_recurringEventsFor(localMidnight(day));
}

std::vector<CalendarMemo> SharedCalendarProvider::memosOn(const QDate& day) const {
    const auto found = m_memosByDay.find(keyOf(day));
    return found == m_memosByDay.end() ? std::vector<CalendarMemo>{} : found->second;
}

}  // namespace lumaplan
