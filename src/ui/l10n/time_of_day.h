#pragma once

#include <QString>
#include <optional>

namespace lumaplan {

// A time of day as the active language writes it (Korean "오전 9:05", Japanese "9:05", English
// "9:05 AM"), or "09:05" when the system asks for the 24-hour clock.
class TimeOfDay {
public:
    static QString format(int hour, int minute);
    // Whether the system's own time format is a 24-hour one; tests may fix the answer.
    static bool systemUses24HourFormat();
    static void setUse24HourFormatForTesting(std::optional<bool> value);
};

}  // namespace lumaplan
