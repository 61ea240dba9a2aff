#pragma once

#include <cstdint>

#include "core/date_time.h"

namespace lumaplan {

// Where "now" comes from. Everything that reads the time takes a Clock; the process default is the
// system clock, and tests install a FakeClock with setDefaultClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMicroseconds() const = 0;

    // Now, as a local value.
    DateTime now() const { return DateTime::fromMicrosecondsSinceEpoch(nowMicroseconds()); }
    std::int64_t nowMilliseconds() const { return nowMicroseconds() / 1000; }
};

class SystemClock final : public Clock {
public:
    std::int64_t nowMicroseconds() const override;
};

// A clock that moves only when told to.
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t micros = 0) : m_micros(micros) {}
    explicit FakeClock(const DateTime& at) : m_micros(at.microsecondsSinceEpoch()) {}

    std::int64_t nowMicroseconds() const override { return m_micros; }
    void set(const DateTime& at) { m_micros = at.microsecondsSinceEpoch(); }
    void advanceMicroseconds(std::int64_t micros) { m_micros += micros; }
    void advanceMilliseconds(std::int64_t millis) { m_micros += millis * 1000; }

private:
    std::int64_t m_micros;
};

// The process-wide clock. The pointer is borrowed: it must outlive its use; nullptr restores the system clock.
Clock& defaultClock();
void setDefaultClock(Clock* clock);

}  // namespace lumaplan
