#include "ui/calendar/calendar_day_content.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/log.h"
#include "core/lunar/lunar_month_cache.h"
#include "core/time_text.h"

namespace lumaplan {

std::optional<QDate> CalendarDayContent::_parseDateKey(const std::string& text) {
    const QStringList parts = QString::fromStdString(text).trimmed().split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    int fields[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        fields[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QDate date(fields[0], fields[1], fields[2]);
    if (!date.isValid() || date.year() != fields[0] || date.month() != fields[1] || date.day() != fields[2])
        return std::nullopt;
    return date;
}

MemosByDay CalendarDayContent::_expandMemos(const MemosByDate& memosByStartKey) {
    MemosByDay byDay;
    for (const auto& [key, memos] : memosByStartKey) {
        for (const CalendarMemo& memo : memos) {
            if (memo.deleted)
                continue;
            const std::string startKey =
                QString::fromStdString(memo.dateKey.value_or(key)).trimmed().toStdString();
            if (startKey.empty())
                continue;
            const std::string endKey =
                QString::fromStdString(memo.endDateKey.value_or(startKey)).trimmed().toStdString();
            const std::optional<QDate> start = _parseDateKey(startKey);
            if (!start)
                continue;
            const QDate end = _parseDateKey(endKey).value_or(*start);
            QDate day = std::min(*start, end);
            const QDate last = std::max(*start, end);
            for (; day <= last; day = day.addDays(1))
                byDay[dateKey(day.year(), day.month(), day.day())].push_back(memo);
        }
    }
    return byDay;
}

int CalendarDayContent::linesFor(double innerHeight) {
    return std::clamp(static_cast<int>(std::floor((innerHeight - 24) / 15)), 0, 20);
}

QString CalendarDayContent::holidayTitle(const QString& stored) {
    QString title = stored;
    const qsizetype at = title.indexOf(QStringLiteral("(사용자) "));
    if (at >= 0)
        title.remove(at, QStringLiteral("(사용자) ").size());
    return title;
}

CalendarDayContent::Lines CalendarDayContent::budget(int lines, const std::optional<std::string>& holidayName,
                                                     const std::vector<RecurringEvent>& events,
                                                     const std::vector<CalendarMemo>& memos) {
    Lines out;
    int rest = std::max(0, lines);
    if (holidayName && rest > 0) {
        const QString stored = QString::fromStdString(*holidayName);
        out.holiday = holidayTitle(stored);
        out.customHoliday = stored.startsWith(QStringLiteral("(사용자)"));
        --rest;
    }
    const auto eventCount = std::min<std::size_t>(static_cast<std::size_t>(rest), events.size());
    out.events.assign(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(eventCount));
    rest -= static_cast<int>(eventCount);
    const auto memoCount = std::min<std::size_t>(static_cast<std::size_t>(rest), memos.size());
    out.memos.assign(memos.begin(), memos.begin() + static_cast<std::ptrdiff_t>(memoCount));
    return out;
}

QColor CalendarDayContent::_recurringTextColorFor(const RecurringEvent& event) {
    const QString rule = QString::fromStdString(event.rule.value_or(std::string())).toUpper();
    if (event.cycleType == RecurringCycleType::weekly || rule.contains(QStringLiteral("FREQ=WEEKLY")))
        return QColor(0x4F, 0xC3, 0xF7);
    if (event.cycleType == RecurringCycleType::monthly || rule.contains(QStringLiteral("FREQ=MONTHLY")))
        return QColor(0x1E, 0x88, 0xE5);
    if (event.cycleType == RecurringCycleType::yearly || rule.contains(QStringLiteral("FREQ=YEARLY")))
        return QColor(0x95, 0x75, 0xCD);
    return QColor(0x2E, 0x7D, 0x32);
}

std::optional<QString> CalendarDayContent::lunarText(const QDate& day, LunarMonthCache& lunar) {
    try {
        const LunarDate date = lunar.lunarDateOf(day.year(), day.month(), day.day());
        // A leap month is written with the Korean leap mark rather than a minus sign.
        const QString month =
            date.isLeapMonth() ? QStringLiteral("윤%1").arg(date.monthNumber()) : QString::number(date.month);
        QString text = QStringLiteral("(음 %1.%2").arg(month).arg(date.day);
        if (date.day == 15)
            text += QStringLiteral(" 🌕");
        return text + QLatin1Char(')');
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace lumaplan
