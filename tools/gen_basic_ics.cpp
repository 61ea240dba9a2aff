// Writes assets/basic.ics: the public holidays of the Republic of Korea for 2020–2035.
// Run tools/gen-basic-ics.sh rather than this file's build by hand.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>

#include "core/holidays/korean_public_holidays.h"

// The tool's exit code reports the outcome: 0 once the calendar text is printed or written, and 1
// for a failed write or any exception.
int main(int argc, char** argv) {
    constexpr int kFirstYear = 2020;
    constexpr int kLastYear = 2035;
    try {
        const auto holidays = lumaplan::KoreanPublicHolidays::forYears(kFirstYear, kLastYear);
        const std::string ics = lumaplan::KoreanPublicHolidays::toIcs(holidays);
        // Without a path argument, the calendar text goes to standard output, so the tool can also
        // be used in a pipe.
        if (argc < 2) {
            std::cout << ics;
            return 0;
        }
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << ics;
        // Closing before the stream check means a failed final flush also counts as a write
        // failure, not only a failed insertion.
        out.close();
        if (!out) {
            std::cerr << "gen_basic_ics: cannot write " << argv[1] << "\n";
            return 1;
        }
        std::cerr << "gen_basic_ics: " << holidays.size() << " holidays written to " << argv[1] << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "gen_basic_ics: " << error.what() << "\n";
        return 1;
    }
}
