/*
 * Keeps an in-memory map of memos, grouped by start-day key, in step with CalendarMemoStore. Every
 * edit goes through _ensureLoaded, then changes the copy held here and emits changed(). It then
 * saves the whole map through _save, under the notice guard. Each edit finds an existing memo with
 * _find, or files a new one with _append. Reloads come from reload(), either at construction or
 * when another writer's memo notice arrives.
 */
#include "state/calendar_memos_provider.h"

#include <QPointer>
#include <algorithm>
#include <exception>

#include "core/log.h"
#include "core/time_text.h"

namespace lumaplan {

namespace {

// The memo date key as core/time_text builds it from year, month and day.
std::string keyOf(const QDate& day) {
    return dateKey(day.year(), day.month(), day.day());
}

}  // namespace

CalendarMemosProvider::CalendarMemosProvider(PlannerEnvironment environment, QObject* parent,
                                             FirstLoad firstLoad)
    : QObject(parent), m_env(environment), m_store(environment) {
    _subscribe();
    if (firstLoad == FirstLoad::Now)
        reload();
}

CalendarMemosProvider::~CalendarMemosProvider() {
    // Cancelled first so no notice can call reload() while the members are being destroyed.
    m_notices.cancel();
}

void CalendarMemosProvider::_subscribe() {
    // The QPointer turns a notice that arrives after destruction into a no-op.
    QPointer<CalendarMemosProvider> self(this);
    m_notices = m_env.notices().stream([self](const std::string& topic) {
        if (self && topic == ChangeTopic::kMemos)
            self->reload();
    });
}

void CalendarMemosProvider::reload() {
    try {
        // On a failed read, the memos and the loaded flag keep their previous values and no
        // changed() is emitted.
        m_memos = m_store.loadByDate();
        m_loaded = true;
    } catch (const std::exception& e) {
        logLine(std::string("[CalendarMemosProvider] memo load failed: ") + e.what());
        return;
    }
    emit changed();
}

void CalendarMemosProvider::_save() {
    const auto origin = m_notices.writing();  // the memos held here are what was written
    try {
        m_store.saveByDate(m_memos);
    } catch (const std::exception& e) {
        logLine(std::string("[CalendarMemosProvider] memo save failed: ") + e.what());
        // The in-memory copy keeps the change; only the user is told, with the store's message
        // after the ❌ prefix.
        emit failed(QStringLiteral("❌ ") + QString::fromUtf8(e.what()));
    }
}

CalendarMemo CalendarMemosProvider::_newMemo(const QString& text, const QString& colour) const {
    CalendarMemo memo;
    const DateTime now = m_env.time().now();
    // The id is the clock's microseconds since the epoch, as decimal text.
    memo.id = std::to_string(now.microsecondsSinceEpoch());
    memo.text = text.toStdString();
    memo.createdAt = now;
    memo.updatedAt = now;
    memo.color = colour.toStdString();
    memo.deleted = false;
    return memo;
}

bool CalendarMemosProvider::_ensureLoaded() {
    if (!m_loaded)
        reload();
    // Checked again after the reload, since a failed read leaves m_loaded false.
    if (!m_loaded)
        emit failed(tr("The memos could not be read, so the change was not saved."));
    return m_loaded;
}

void CalendarMemosProvider::_append(const CalendarMemo& memo) {
    if (!_ensureLoaded())
        return;
    // Under the date key of its first day, after the memos already there.
    const std::string key = memo.dateKey.value_or(std::string());
    auto it =
        std::find_if(m_memos.begin(), m_memos.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == m_memos.end())
        m_memos.emplace_back(key, std::vector<CalendarMemo>{memo});
    else
        it->second.push_back(memo);
    emit changed();
    _save();
}

void CalendarMemosProvider::addForDay(const QDate& day, const QString& text, const QString& colour) {
    CalendarMemo memo = _newMemo(text, colour);
    memo.dateKey = keyOf(day);
    _append(memo);
}

void CalendarMemosProvider::addForRange(const QDate& start, const QDate& end, const QString& text,
                                        const QString& colour) {
    CalendarMemo memo = _newMemo(text, colour);
    // Order-independent: given the 10th and then the 3rd, the memo starts on the 3rd and ends on
    // the 10th.
    memo.dateKey = keyOf(std::min(start, end));
    memo.endDateKey = keyOf(std::max(start, end));
    _append(memo);
}

// Searches keys in map order, then memos in list order, and returns the first id match. The
// pointer is only valid until m_memos is next changed.
CalendarMemo* CalendarMemosProvider::_find(const std::string& id) {
    for (auto& [key, memos] : m_memos)
        for (CalendarMemo& stored : memos)
            if (stored.id == id)
                return &stored;
    return nullptr;
}

void CalendarMemosProvider::update(const CalendarMemo& memo) {
    if (!_ensureLoaded())
        return;
    CalendarMemo* stored = _find(memo.id);
    if (!stored)
        return;
    *stored = memo;
    stored->updatedAt = m_env.time().now();
    emit changed();
    _save();
}

void CalendarMemosProvider::remove(const std::string& id) {
    if (!_ensureLoaded())
        return;
    CalendarMemo* stored = _find(id);
    if (!stored)
        return;
    *stored = stored->copyWith({.deleted = true, .updatedAt = m_env.time().now()});
    emit changed();
    _save();
}

}  // namespace lumaplan
