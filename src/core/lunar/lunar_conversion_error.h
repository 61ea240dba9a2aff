#pragma once

#include <string>

#include "core/lumaplan_error.h"

namespace lumaplan {

// A lunar conversion that could not be made: the calendar data is missing, the year is out of the
// supported range, or the lunar date does not exist (a leap month that the year does not have, day
// 30 of a 29-day month).
class LunarConversionError : public LumaplanError {
public:
    explicit LunarConversionError(const std::string& message) : LumaplanError(message, "lunar") {}
};

}  // namespace lumaplan
