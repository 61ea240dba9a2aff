#include "state/day_todos_provider.h"

#include <QPointer>
#include <exception>

#include "core/log.h"
#include "core/records/todo_order.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan {

namespace {

DateTime toDateTime(const QDate& day) {
    return DateTime::local(day.year(), day.month(), day.day());
}

QString failure(const char* prefix, const std::exception& e) {
    return QString::fromUtf8(prefix) + QString::fromUtf8(e.what());
}

}  // namespace

DayTodosProvider::DayTodosProvider(PlannerEnvironment environment, QObject* parent)
    : QObject(parent), m_env(environment), m_todoService(environment) {
    // Today is selected from construction on; the rollover timer is set up here but only started
    // by initialize().
    m_selectedDay = today();
    m_lastSeenDay = m_selectedDay;
    m_rolloverTimer.setInterval(kRolloverCheckMs);
    connect(&m_rolloverTimer, &QTimer::timeout, this, &DayTodosProvider::checkDayRollover);
    _subscribe();
}

DayTodosProvider::~DayTodosProvider() {
    // Stopped and cancelled first so neither a tick nor a notice reaches a half-destroyed
    // provider.
    m_rolloverTimer.stop();
    m_notices.cancel();
}

QDate DayTodosProvider::today() const {
    const DateTime now = m_env.time().now();
    return QDate(now.year(), now.month(), now.day());
}

void DayTodosProvider::_subscribe() {
    QPointer<DayTodosProvider> self(this);
    m_notices = m_env.notices().stream([self](const std::string& topic) {
        if (self && topic == ChangeTopic::kTodos)
            self->reload();
    });
}

void DayTodosProvider::_writeQuietly(const std::function<void()>& write) {
    // The guard lives until `write` returns or throws, so the notices of that write are not heard.
    const auto origin = m_notices.writing();
    write();
}

void DayTodosProvider::initialize() {
    m_loading = true;
    emit changed();
    try {
        _writeQuietly([this] {
            m_todoService.cleanLegacyTitles();
            m_todoService.syncTodayFromDialog();
        });
    } catch (const std::exception& e) {
        logLine(std::string("[DayTodosProvider] initialising the day failed: ") + e.what());
    }
    m_selectedDay = today();
    m_lastSeenDay = m_selectedDay;
    emit selectedDayChanged(m_selectedDay);
    _load();
    // Starting an already running timer restarts it, so a repeated initialize() resets the
    // 60-second interval.
    m_rolloverTimer.start();
    m_loading = false;
    emit changed();
}

void DayTodosProvider::selectDay(const QDate& day) {
    // An invalid date is ignored and keeps the current selection.
    if (!day.isValid())
        return;
    m_selectedDay = day;
    _load();
}

void DayTodosProvider::reload() {
    _load();
}

void DayTodosProvider::_load() {
    try {
        // On failure, the previous list stays, although selectDay has already moved m_selectedDay.
        m_todos = m_todoService.loadDailyTodosMerged(toDateTime(m_selectedDay));
    } catch (const std::exception& e) {
        logLine(std::string("[DayTodosProvider] loading the day failed: ") + e.what());
        emit failed(failure("투두 불러오기 실패: ", e));
        return;
    }
    emit changed();
}

void DayTodosProvider::_save() {
    try {
        _writeQuietly([this] { m_todoService.saveDailyState(toDateTime(m_selectedDay), m_todos); });
    } catch (const std::exception& e) {
        logLine(std::string("[DayTodosProvider] saving the day failed: ") + e.what());
        emit failed(failure("투두 저장 실패: ", e));
        // Rethrown so callers can choose: replaceTodos swallows it, while sortByTime turns it into
        // false.
        throw;
    }
}

void DayTodosProvider::replaceTodos(std::vector<Todo> todos) {
    m_todos = std::move(todos);
    emit changed();
    try {
        _save();
    } catch (const std::exception&) {
        // Reported through failed(); the list stays as the user left it.
    }
}

bool DayTodosProvider::sortByTime() {
    // The sorted list is shown before storing, and stays shown even if storing fails.
    sortTodosByTime(m_todos);
    emit changed();
    try {
        _save();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void DayTodosProvider::checkDayRollover() {
    const QDate now = today();
    // Compared with the last day seen, not the selected one, so a user browsing another day is
    // only moved when the calendar day actually changes.
    if (now == m_lastSeenDay)
        return;
    m_lastSeenDay = now;
    try {
        // For example, with the 5th last seen and the clock now on the 6th, the weekly to-dos are
        // synced into the 6th, which is then selected and loaded.
        _writeQuietly([this] { m_todoService.syncTodayFromDialog(); });
    } catch (const std::exception& e) {
        logLine(std::string("[DayTodosProvider] day rollover failed: ") + e.what());
    }
    m_selectedDay = now;
    emit selectedDayChanged(m_selectedDay);
    _load();
    try {
        // Written without zero padding, for example month 3 and day 5 appear as 3 and 5.
        m_env.prefs().setString(
            LocalScope::boxName(LocalScope::kLastDate),
            QStringLiteral("%1-%2-%3").arg(now.year()).arg(now.month()).arg(now.day()).toStdString());
    } catch (const std::exception&) {
        // The last day seen is a hint for the next start; losing it costs nothing.
    }
}

}  // namespace lumaplan
