// Stands in for core/lunar/lunar_calendar.cpp in the MinGW build of the tests: the Windows program
// takes its lunar calendar from the ICU it ships, which is not built for MinGW here. Every conversion
// fails as it would without the calendar data; the suites that need lunar dates are skipped there.
#include "core/lunar/lunar_calendar.h"
#include "core/lunar/lunar_conversion_error.h"

namespace lumaplan {

namespace {

[[noreturn]] void unavailable() {
    throw LunarConversionError("ICU: no lunar calendar in this build");
}

}  // namespace

LunarDate LunarCalendar::fromSolar(int, int, int) {
    unavailable();
}

std::vector<LunarDate> LunarCalendar::fromSolarMonth(int, int) {
    unavailable();
}

LunarCalendar::SolarDate LunarCalendar::toSolar(const LunarDate&) {
    unavailable();
}

int LunarCalendar::daysInMonth(int, int) {
    unavailable();
}

}  // namespace lumaplan
