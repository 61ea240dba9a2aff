#pragma once

#include <string>

#include "core/lumaplan_error.h"

namespace lumaplan {

// Every failure of the box store: a value that cannot be written or read, a box that cannot be
// opened, a file operation that failed. what() carries the message a person reads.
class BoxError : public LumaplanError {
public:
    explicit BoxError(const std::string& message) : LumaplanError(message, "box") {}
};

}  // namespace lumaplan
