/*
 * Checks the shipped holiday file three ways. First, it must match byte for byte what
 * KoreanPublicHolidays generates for 2020 through 2035. Second, its lunar holidays must fall on
 * the right lunar dates when LunarCalendar converts them. Third, a few entries must come back
 * correctly once HolidayCalendar::parseIcs reads it. shippedFilePath locates the file,
 * readShippedFile reads it whole, and eventsOf pulls (date, name) pairs out of its CRLF text for
 * the lunar check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/holidays/holiday_calendar.h"
#include "core/holidays/korean_public_holidays.h"
#include "core/lunar/lunar_calendar.h"

// The shipped holiday file, assets/basic.ics, checked against the rules and the lunar calendar.
namespace lumaplan {
namespace {

// The file beside this test's sources (four folders up), or, when the compiler recorded a relative
// source path, the first assets/basic.ics above the working folder.
std::filesystem::path shippedFilePath() {
    namespace fs = std::filesystem;
    const fs::path fromSource =
        fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "assets" / "basic.ics";
    // A relative __FILE__ would resolve against the working folder rather than the source tree, so
    // the source-relative path is trusted only when __FILE__ is absolute and the file is there.
    if (fs::path(__FILE__).is_absolute() && fs::exists(fromSource))
        return fromSource;
    // Walks upward from the working folder; the dir == parent check stops at the filesystem root,
    // where parent_path returns the same path.
    for (fs::path dir = fs::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "assets" / "basic.ics"))
            return dir / "assets" / "basic.ics";
        if (dir == dir.parent_path())
            break;
    }
    // With nothing found, the source-relative path is still returned, so the read yields empty
    // text and the first test reports the file as missing.
    return fromSource;
}

std::string readShippedFile() {
    // Binary mode keeps the CRLF line ends as stored, which both the byte comparison and the
    // CRLF-based regex depend on.
    std::ifstream in(shippedFilePath(), std::ios::binary);
    std::ostringstream text;
    // Copies the whole stream buffer; a file that failed to open contributes nothing, so the
    // string stays empty.
    text << in.rdbuf();
    return text.str();
}

struct Event {
    int year, month, day;
    std::string name;
};

std::vector<Event> eventsOf(const std::string& ics) {
    // Each match takes a DTSTART date as three digit groups, then lazily skips whole CRLF lines up
    // to the first SUMMARY after it, so a name pairs with its own event's date. The regex is
    // static, so it is compiled once.
    static const std::regex pattern(
        R"(DTSTART;VALUE=DATE:(\d{4})(\d\d)(\d\d)\r\n(?:[^\r]*\r\n)*?SUMMARY:([^\r]*)\r\n)");
    std::vector<Event> events;
    for (auto it = std::sregex_iterator(ics.begin(), ics.end(), pattern); it != std::sregex_iterator();
         ++it) {
        // Groups 1 to 3 are year, month and day; stoi drops leading zeros, so "05" becomes 5.
        events.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), (*it)[4]});
    }
    return events;
}

TEST(BasicIcsTest, IsTheGeneratorsCurrentOutput) {
    const std::string shipped = readShippedFile();
    ASSERT_FALSE(shipped.empty()) << "assets/basic.ics is missing";
    // The generator runs over the same 2020–2035 span the file was made for; any difference means
    // the shipped file is stale.
    EXPECT_EQ(shipped, KoreanPublicHolidays::toIcs(KoreanPublicHolidays::forYears(2020, 2035)))
        << "run tools/gen-basic-ics.sh";
}

TEST(BasicIcsTest, LunarHolidaysSitOnTheirLunarDates) {
    const std::vector<Event> events = eventsOf(readShippedFile());
    // Each (year, name) collects its lunar dates in file order, which the index checks below rely
    // on.
    std::map<std::pair<int, std::string>, std::vector<LunarDate>> lunar;  // (year, name) → lunar dates
    for (const Event& e : events) {
        if (e.name == "설날" || e.name == "추석" || e.name == "부처님오신날") {
            lunar[{e.year, e.name}].push_back(LunarCalendar::fromSolar(e.year, e.month, e.day));
        }
    }
    for (int year = 2020; year <= 2035; ++year) {
        SCOPED_TRACE(year);
        const auto& seollal = lunar[std::make_pair(year, std::string("설날"))];
        // 설날 is three days: the eve, then the first and second days of lunar month 1.
        ASSERT_EQ(seollal.size(), 3u);
        // The day before 설날 is the last day of the 12th month, the 29th or the 30th.
        EXPECT_EQ(seollal[0].year, year - 1);
        EXPECT_EQ(seollal[0].month, 12);
        EXPECT_GE(seollal[0].day, 29);
        EXPECT_EQ(seollal[1], (LunarDate{year, 1, 1}));
        EXPECT_EQ(seollal[2], (LunarDate{year, 1, 2}));
        // 추석 must be exactly lunar 8/14, 8/15 and 8/16 of the same year, in that order.
        EXPECT_EQ(lunar[std::make_pair(year, std::string("추석"))],
                  (std::vector<LunarDate>{{year, 8, 14}, {year, 8, 15}, {year, 8, 16}}));
        EXPECT_EQ(lunar[std::make_pair(year, std::string("부처님오신날"))],
                  (std::vector<LunarDate>{{year, 4, 8}}));
    }
}

TEST(BasicIcsTest, ReadsIntoTheHolidayMap) {
    const HolidayMap holidays = HolidayCalendar::parseIcs(readShippedFile());
    EXPECT_EQ(holidays.at("2024-02-10"), "설날");
    EXPECT_EQ(holidays.at("2024-02-12"), "대체공휴일");
    EXPECT_EQ(holidays.at("2025-10-08"), "대체공휴일");
    EXPECT_EQ(holidays.at("2035-12-25"), "기독탄신일");
    // The first entry must be the first day of 2020, the start of the generated span; the at()
    // calls above also show substitute days are stored under their own name.
    EXPECT_EQ(holidays.begin()->first, "2020-01-01");
}

}  // namespace
}  // namespace lumaplan
