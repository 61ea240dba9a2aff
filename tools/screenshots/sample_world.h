#pragma once

#include <QString>
#include <memory>

#include "core/clock.h"

namespace lumaplan::screenshots {

// A planner of its own in a temporary folder: the process-wide preferences, box store and change
// notices point there, the clock stands still on Friday 14 March 2025 at 10:00, and the guest has a
// week of sample to-dos. reset() puts the sample data back before each screen.
class SampleWorld {
public:
    explicit SampleWorld(const QString& folder);
    ~SampleWorld();

    void reset();
    const FakeClock& clock() const { return m_clock; }

private:
    FakeClock m_clock;
};

}  // namespace lumaplan::screenshots
