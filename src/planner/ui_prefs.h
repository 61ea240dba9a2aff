#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/clock.h"
#include "core/date_time.h"

namespace lumaplan {

// The user's interface preferences: font family, theme preset, text scale and language tag ("",
// "ko", "en" or "ja"). The local copy lives in the preferences store (UiPrefsCache); a signed-in
// user's copy also lives in the cloud. updatedAt is always held in UTC.
struct UiPrefs {
    std::string fontFamily;
    std::string themePresetId = "default";
    double textScale = 1.0;
    std::string localeTag;
    DateTime updatedAt = defaultClock().now().toUtc();
    bool deleted = false;

    // Empty font, the "default" preset, scale 1.0, no language tag, updated now.
    static UiPrefs defaults();

    // Throws FormatError when the map is not an object or "textScale" is neither a number nor null.
    // "updatedAt" missing or unreadable: the epoch.
    static UiPrefs fromJson(const nlohmann::ordered_json& json);
    // The six keys in field order; "updatedAt" as UTC time text.
    nlohmann::ordered_json toJson() const;
};

}  // namespace lumaplan
