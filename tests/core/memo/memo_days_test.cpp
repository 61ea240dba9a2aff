// Which days a calendar memo covers: the date-key reading, ranges in either order, keys that name no
// day, the span limit, the window a month view asks for, and the order of a day's memos.
#include "core/memo/memo_days.h"

#include <gtest/gtest.h>

#include "core/date_time.h"

namespace lumaplan {
namespace {

// Builds a memo whose id doubles as its text. createdMinute places createdAt that many minutes
// after midnight on 2025-01-01, which gives the ByCreation order something to sort by.
CalendarMemo memo(const std::string& id, std::optional<std::string> start, std::optional<std::string> end = {},
                  int createdMinute = 0) {
    CalendarMemo m;
    m.id = id;
    m.text = id;
    m.dateKey = std::move(start);
    m.endDateKey = std::move(end);
    m.createdAt = DateTime::local(2025, 1, 1, 0, createdMinute);
    return m;
}

// Collects the day keys under which the given id appears, in the map's own iteration order, which
// is why the expected lists below run in date order.
std::vector<std::string> daysOf(const MemosByDay& byDay, const std::string& id) {
    std::vector<std::string> days;
    for (const auto& [key, memos] : byDay)
        for (const CalendarMemo& m : memos)
            if (m.id == id)
                days.push_back(key);
    return days;
}

// Lists the ids stored under one day in their stored order; a missing day gives an empty list.
std::vector<std::string> idsOn(const MemosByDay& byDay, const std::string& key) {
    std::vector<std::string> ids;
    if (auto it = byDay.find(key); it != byDay.end())
        for (const CalendarMemo& m : it->second)
            ids.push_back(m.id);
    return ids;
}

// Shorthand for the day numbers MemoDays reads and writes.
std::int64_t day(int year, int month, int dayOfMonth) {
    return daysFromCivil(year, month, dayOfMonth);
}

TEST(MemoDaysTest, DateKeysMustNameARealDay) {
    // Keys are three numbers split by '-', with surrounding spaces trimmed and single-digit parts
    // allowed. The year must lie in 1–9999, the month in 1–12, and the day within that month, so
    // 2024-02-29 is read but 2025-02-29 is not. Signs, extra or missing parts, letters, and a year
    // too long to parse all give nullopt.
    const struct {
        const char* text;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"2025-03-07", day(2025, 3, 7)},   {" 2025-3-7 ", day(2025, 3, 7)},  {"2024-02-29", day(2024, 2, 29)},
        {"2025-02-29", std::nullopt},      {"2025-02-30", std::nullopt},     {"2025-13-01", std::nullopt},
        {"2025-00-10", std::nullopt},      {"2025-03", std::nullopt},        {"2025-03-07-01", std::nullopt},
        {"abcd-01-01", std::nullopt},      {"2025-03-x", std::nullopt},      {"", std::nullopt},
        {"0-01-01", std::nullopt},         {"10000-01-01", std::nullopt},    {"9999-12-31", day(9999, 12, 31)},
        {"-2025-01-01", std::nullopt},     {"2025--1-01", std::nullopt},     {"99999999999-1-1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoDays::readDateKey(c.text), c.expected) << c.text;
    EXPECT_EQ(MemoDays::keyOfDay(day(2025, 3, 7)), "2025-03-07");
    // Month and day are padded to two digits but the year is not, so year 1 prints as "1".
    EXPECT_EQ(MemoDays::keyOfDay(day(1, 1, 1)), "1-01-01");
}

TEST(MemoDaysTest, MemosCoverEveryDayOfTheirRangeByTheKeyRules) {
    // The four days run from March into April, so the range is counted in days rather than by
    // comparing month fields.
    const std::vector<std::string> fourDays = {"2025-03-30", "2025-03-31", "2025-04-01", "2025-04-02"};
    const struct {
        const char* name;
        CalendarMemo memo;
        std::vector<std::string> days;
    } cases[] = {
        {"across the month boundary", memo("a", "2025-03-30", "2025-04-02"), fourDays},
        {"end before start", memo("a", "2025-04-02", "2025-03-30"), fourDays},
        {"padded keys", memo("a", " 2025-03-30 ", "2025-04-02\n"), fourDays},
        {"no end", memo("a", "2025-03-30"), {"2025-03-30"}},
        {"same day", memo("a", "2025-03-30", "2025-03-30"), {"2025-03-30"}},
        {"end not a date", memo("a", "2025-03-30", "2025-04-31"), {"2025-03-30"}},
        {"start not a date", memo("a", "2025-02-30", "2025-03-02"), {}},
        {"start not three numbers", memo("a", "2025-03"), {}},
        {"blank start", memo("a", "  ", "2025-03-02"), {}},
        {"no start", memo("a", std::nullopt, "2025-03-02"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One memo at a time, spread in found order. A reversed range is swapped, an end that
        // names no real day falls back to the start alone, and a start that is missing, blank or
        // invalid drops the memo entirely.
        EXPECT_EQ(daysOf(MemoDays::spread(std::vector<CalendarMemo>{c.memo}, MemoDays::Order::AsFound), "a"),
                  c.days);
    }
    CalendarMemo deleted = memo("a", "2025-03-30");
    // A deleted memo covers no day even though its key is valid.
    deleted.deleted = true;
    EXPECT_TRUE(MemoDays::spread(std::vector<CalendarMemo>{deleted}, MemoDays::Order::AsFound).empty());
}

TEST(MemoDaysTest, FiledMemosWithoutAStartKeyTakeTheirListsKey) {
    // A memo's own start key decides its days when present, so "early" also reaches 2025-02-28.
    // "fromList", which has no start, takes its list's key, but "blank" does not: a blank string
    // present as the start drops the memo rather than falling back.
    const MemosByDate stored = {
        {"2025-03-01", {memo("late", "2025-03-01", {}, 30), memo("early", "2025-02-28", "2025-03-01", 10)}},
        {"2025-03-02", {memo("fromList", std::nullopt), memo("blank", std::string("  "))}},
        {"2025-02-30", {memo("impossible", std::nullopt)}},
    };
    const MemosByDay asFound = MemoDays::spread(stored, MemoDays::Order::AsFound);
    EXPECT_EQ(idsOn(asFound, "2025-03-02"), std::vector<std::string>{"fromList"});
    // Found order keeps the list's order, so "late" comes before "early" although it was created
    // later.
    EXPECT_EQ(idsOn(asFound, "2025-03-01"), (std::vector<std::string>{"late", "early"}));
    EXPECT_EQ(asFound.size(), 3u);  // 2025-02-28, 03-01, 03-02: the impossible list key covers nothing

    // The followed calendar lists each day's memos oldest first.
    EXPECT_EQ(idsOn(MemoDays::spread(stored, MemoDays::Order::ByCreation), "2025-03-01"),
              (std::vector<std::string>{"early", "late"}));
}

TEST(MemoDaysTest, ARangeStopsAtTheSpanLimitAndAWindowKeepsOnlyItsDays) {
    // A synced record may carry any range; spreading it is cut where a memo may end at the latest.
    const CalendarMemo huge = memo("huge", "2025-12-30", "9999-12-31");
    // The range is cut at the span limit: for a start of 2025-12-30, the end 9999-12-31 becomes
    // 2030-12-31.
    const std::optional<DaySpan> span = MemoDays::daysOf(huge);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->first, day(2025, 12, 30));
    EXPECT_EQ(span->last, day(2030, 12, 31));
    // Here the end falls within the limit and is kept as given, the last day a key can name.
    EXPECT_EQ(MemoDays::daysOf(memo("end", "9998-01-01", "9999-12-31"))->last, day(9999, 12, 31));

    // A month view asks for its 42 days only: nothing outside them is built.
    const DaySpan window{day(2026, 2, 1), day(2026, 3, 14)};
    // 1 Feb to 14 Mar 2026 is 28 + 14 = 42 days; the huge memo fills each one, while "before" lies
    // outside the window and adds no key.
    const MemosByDay shown = MemoDays::spread(std::vector<CalendarMemo>{huge, memo("before", "2026-01-31")},
                                              MemoDays::Order::AsFound, window);
    EXPECT_EQ(shown.size(), 42u);
    EXPECT_EQ(shown.begin()->first, "2026-02-01");
    EXPECT_EQ(shown.rbegin()->first, "2026-03-14");
}

}  // namespace
}  // namespace lumaplan
