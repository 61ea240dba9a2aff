/*
 * The process clock is a global pointer that starts at a static SystemClock; setDefaultClock swaps
 * it, and nullptr restores the system one.
 */
#include "core/clock.h"

#include <chrono>

namespace lumaplan {

// Wall time from system_clock, truncated to whole microseconds since its epoch.
std::int64_t SystemClock::nowMicroseconds() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {
SystemClock g_systemClock;
Clock* g_clock = &g_systemClock;
}  // namespace

Clock& defaultClock() { return *g_clock; }

void setDefaultClock(Clock* clock) { g_clock = clock ? clock : &g_systemClock; }

}  // namespace lumaplan
