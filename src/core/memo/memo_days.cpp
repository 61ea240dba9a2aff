/*
 * Turns memo date keys into day numbers and files memos under every day they cover. readDateKey
 * splits a trimmed key at exactly two '-' and reads each piece with part. daysOf chooses the start
 * key, reads start and end, orders them and caps the end. spread runs daysOf on each memo, and
 * append copies the memo into the list of each covered day inside the window. order then re-sorts
 * each day by creation time when asked.
 */
#include "core/memo/memo_days.h"

#include <algorithm>
#include <charconv>

#include "core/date_time.h"
#include "core/records/record_json.h"
#include "core/records/record_rules.h"
#include "core/time_text.h"

namespace lumaplan::MemoDays {

namespace {

// One part of a date key: an optional "+" and decimal digits, spaces around allowed.
std::optional<int> part(std::string_view untrimmed) {
    // The '+' is stripped by hand because from_chars does not accept it. At most nine digits keeps
    // the value below 2^31, so parsing cannot overflow an int.
    const std::string kept = record_json::trimmed(untrimmed);
    std::string_view text = kept;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text such as "7a".
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void append(MemosByDay& byDay, const CalendarMemo& memo, const DaySpan& span,
            const std::optional<DaySpan>& window) {
    // Clips the span to the window: span 10..20 with window 15..30 gives days 15..20. A span
    // outside the window gives first > last, and the loop adds nothing.
    const std::int64_t first = window ? std::max(span.first, window->first) : span.first;
    const std::int64_t last = window ? std::min(span.last, window->last) : span.last;
    for (std::int64_t day = first; day <= last; ++day)
        byDay[keyOfDay(day)].push_back(memo);
}

void order(MemosByDay& byDay, Order order) {
    if (order != Order::ByCreation)
        return;
    for (auto& [key, memos] : byDay) {
        // stable_sort keeps memos with equal createdAt in the order they were appended.
        std::stable_sort(memos.begin(), memos.end(), [](const CalendarMemo& a, const CalendarMemo& b) {
            return a.createdAt.isBefore(b.createdAt);
        });
    }
}

}  // namespace

std::optional<std::int64_t> readDateKey(std::string_view untrimmed) {
    const std::string kept = record_json::trimmed(untrimmed);
    const std::string_view text = kept;
    const std::size_t first = text.find('-');
    // Demands exactly two dashes: "2025-03" fails because there is no second one, and
    // "2025-03-07-1" fails on the third find.
    const std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos || text.find('-', second + 1) != std::string_view::npos)
        return std::nullopt;
    const auto year = part(text.substr(0, first));
    const auto month = part(text.substr(first + 1, second - first - 1));
    const auto day = part(text.substr(second + 1));
    if (!year || !month || !day || *year < RecordRules::kFirstYear || *year > RecordRules::kLastYear ||
        *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    const std::int64_t number = daysFromCivil(*year, *month, *day);
    const CivilDay back = civilFromDays(number);
    // Round trip: a day past the end of its month, such as 2025-02-30, does not read back as month
    // 2, day 30, so it names no day.
    if (back.month != *month || back.day != *day)
        return std::nullopt;
    return number;
}

std::string keyOfDay(std::int64_t day) {
    const CivilDay civil = civilFromDays(day);
    return dateKey(static_cast<int>(civil.year), civil.month, civil.day);
}

std::optional<DaySpan> daysOf(const CalendarMemo& memo, std::string_view fallbackStartKey) {
    if (memo.deleted)
        return std::nullopt;
    // A memo's own dateKey wins even when blank. A blank one trims to empty and covers nothing;
    // the fallback applies only when dateKey is absent.
    const std::string startKey =
        record_json::trimmed(memo.dateKey ? std::string_view(*memo.dateKey) : fallbackStartKey);
    if (startKey.empty())
        return std::nullopt;
    const std::optional<std::int64_t> start = readDateKey(startKey);
    if (!start)
        return std::nullopt;
    // An unreadable endDateKey falls back to the start, which makes a one-day span.
    const std::int64_t end = memo.endDateKey ? readDateKey(*memo.endDateKey).value_or(*start) : *start;
    DaySpan span{std::min(*start, end), std::max(*start, end)};
    const int firstYear = static_cast<int>(civilFromDays(span.first).year);
    // The cap depends on the year of the first day: starting in 2025, the last day is at most 31
    // December of RecordRules::lastMemoYear(2025).
    span.last = std::min(span.last, daysFromCivil(RecordRules::lastMemoYear(firstYear), 12, 31));
    return span;
}

MemosByDay spread(const MemosByDate& byStartKey, Order memoOrder, std::optional<DaySpan> window) {
    MemosByDay byDay;
    for (const auto& [key, memos] : byStartKey) {
        for (const CalendarMemo& memo : memos) {
            if (const std::optional<DaySpan> span = daysOf(memo, key))
                append(byDay, memo, *span, window);
        }
    }
    order(byDay, memoOrder);
    return byDay;
}

MemosByDay spread(const std::vector<CalendarMemo>& memos, Order memoOrder, std::optional<DaySpan> window) {
    MemosByDay byDay;
    for (const CalendarMemo& memo : memos) {
        // A plain list has no fallback, so a memo without a dateKey covers no day.
        if (const std::optional<DaySpan> span = daysOf(memo))
            append(byDay, memo, *span, window);
    }
    order(byDay, memoOrder);
    return byDay;
}

}  // namespace lumaplan::MemoDays
