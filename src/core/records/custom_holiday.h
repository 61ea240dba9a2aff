#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/clock.h"
#include "core/date_time.h"

namespace lumaplan {

// A holiday the user added; its date is its identity.
struct CustomHoliday {
    DateTime date;
    std::string title;
    std::string color;
    DateTime updatedAt = defaultClock().now();
    bool deleted = false;

    // Throws FormatError when "date" is not a time text in strict form, or "title" or "color" is not
    // text, or "updatedAt" is present and not text.
    static CustomHoliday fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
};

}  // namespace lumaplan
