/*
 * Builds the month grid. The constructor creates both providers as its children, connects their
 * changed() signals to _rebuild(), loads the holiday and event data, and builds once. _rebuild()
 * recomputes all 42 cells from the focused month, spreading the memos over the shown span only.
 * Moving the focus inside the same month, or changing the selection, leaves the cells as they are.
 */
#include "state/month_view_model.h"

#include <exception>

#include "core/date_time.h"
#include "core/lunar/lunar_month_cache.h"
#include "state/month_days_provider.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

namespace {

// The key is boxed by LocalScope::boxName before every read and write, so the flag is kept per
// scope.
constexpr const char* kMemoWrapPref = "pc_calendar_memo_wrap";

// Consecutive dates give consecutive numbers, so a span of shown days is plain arithmetic on them.
std::int64_t dayNumber(const QDate& day) {
    return daysFromCivil(day.year(), day.month(), day.day());
}

}  // namespace

MonthViewModel::MonthViewModel(PlannerEnvironment environment, QObject* parent,
                               CalendarMemosProvider::FirstLoad firstLoad)
    : QObject(parent),
      m_env(environment),
      m_memos(new CalendarMemosProvider(environment, this, firstLoad)),
      m_days(new MonthDaysProvider(environment, this)) {
    m_focused = today();
    m_selected = m_focused;
    // A missing preference and a read that throws both leave the wrap off.
    try {
        m_memoWrap = m_env.prefs().getBool(LocalScope::boxName(kMemoWrapPref)).value_or(false);
    } catch (const std::exception&) {
        m_memoWrap = false;
    }
    connect(m_memos, &CalendarMemosProvider::changed, this, &MonthViewModel::_rebuild);
    connect(m_memos, &CalendarMemosProvider::failed, this, &MonthViewModel::failed);
    connect(m_days, &MonthDaysProvider::changed, this, &MonthViewModel::_rebuild);
    // The connections come first so that the load's changed() is heard. The explicit _rebuild()
    // still fills the cells when the load emitted nothing.
    m_days->load();
    _rebuild();
}

MonthViewModel::~MonthViewModel() = default;

QDate MonthViewModel::today() const {
    const DateTime now = m_env.time().now();
    return QDate(now.year(), now.month(), now.day());
}

bool MonthViewModel::isInFocusedMonth(const QDate& day) const {
    return day.year() == m_focused.year() && day.month() == m_focused.month();
}

void MonthViewModel::setFocusedDay(const QDate& day) {
    if (!day.isValid())
        return;
    // Checked before m_focused moves. A day in the same month only moves the focus, because the 42
    // cells would be identical.
    const bool monthChanged = !isInFocusedMonth(day);
    m_focused = day;
    if (monthChanged)
        _rebuild();
}

void MonthViewModel::setSelectedDay(const QDate& day) {
    if (!day.isValid() || day == m_selected)
        return;
    m_selected = day;
    emit selectionChanged(day);
}

std::vector<CalendarMemo> MonthViewModel::memosOn(const QDate& day) const {
    const std::int64_t number = dayNumber(day);
    // A one-day span yields at most one entry, whose vector is moved out of this local map.
    MemosByDay byDay =
        MemoDays::spread(m_memos->memosByStartKey(), MemoDays::Order::AsFound, DaySpan{number, number});
    return byDay.empty() ? std::vector<CalendarMemo>{} : std::move(byDay.begin()->second);
}

void MonthViewModel::toggleMemoWrap() {
    m_memoWrap = !m_memoWrap;
    try {
        m_env.prefs().setBool(LocalScope::boxName(kMemoWrapPref), m_memoWrap);
    } catch (const std::exception&) {
        // The flag stays as toggled for this run.
    }
    emit memoWrapChanged(m_memoWrap);
}

void MonthViewModel::loadMemosIfNeeded() {
    if (!m_memos->isLoaded())
        m_memos->reload();
}

void MonthViewModel::_rebuild() {
    const QDate first(m_focused.year(), m_focused.month(), 1);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so %7 gives the days back to Sunday. A
    // month starting on Wednesday (3) starts the grid 3 days earlier; one starting on Sunday (7,
    // giving 0) starts on the 1st.
    const QDate start = first.addDays(-(first.dayOfWeek() % 7));  // back to Sunday
    const DaySpan shown{dayNumber(start), dayNumber(start) + kCellCount - 1};
    MemosByDay memos = MemoDays::spread(m_memos->memosByStartKey(), MemoDays::Order::AsFound, shown);
    for (int i = 0; i < kCellCount; ++i) {
        Cell& cell = m_cells[i];
        cell.date = start.addDays(i);
        cell.inMonth = isInFocusedMonth(cell.date);
        cell.holidayName = m_days->holidayOn(cell.date);
        cell.events = m_days->eventsOn(cell.date);
        // The span starts at start's number, so shown.first + i is the key of cell i. Each vector
        // is moved, because the map is discarded afterwards.
        const auto found = memos.find(MemoDays::keyOfDay(shown.first + i));
        cell.memos = found == memos.end() ? std::vector<CalendarMemo>{} : std::move(found->second);
        cell.lunar = lunarText(cell.date, m_days->lunar());
    }
    emit cellsChanged();
}

std::optional<QString> MonthViewModel::lunarText(const QDate& day, LunarMonthCache& lunar) {
    // Any exception from the lunar lookup gives no text for that day, instead of failing the whole
    // rebuild.
    try {
        const LunarDate date = lunar.lunarDateOf(day.year(), day.month(), day.day());
        // A leap month is written with the Korean leap mark rather than a minus sign.
        const QString month =
            date.isLeapMonth() ? QStringLiteral("윤%1").arg(date.monthNumber()) : QString::number(date.month);
        QString text = QStringLiteral("(음 %1.%2").arg(month).arg(date.day);
        // For example, lunar month 3, day 15 gives "(음 3.15 🌕)"; the moon mark goes on day 15
        // only.
        if (date.day == 15)
            text += QStringLiteral(" 🌕");
        return text + QLatin1Char(')');
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace lumaplan
