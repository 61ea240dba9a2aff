#pragma once

#include <optional>
#include <string>

#include "core/date_time.h"
#include "planner/planner_environment.h"
#include "planner/scoped_box.h"

namespace lumaplan {

class Box;

// The memo pad's document text and the time of its last change, in the scoped box "memo_pad" (in the
// Documents folder, beside the other boxes): the text under "memo", the time text under
// "memo_updated_at", both written in one go. A save appends the pad to the box instead of rewriting
// the preferences file with it.
//
// Older versions kept the two under the preference entries "memo" and "memo_updated_at" (scoped, or
// unscoped in still older ones). The first use in a scope moves them into the box, as
// moveFromPreferences() does. A save raises the change notice "storage". Box and preference failures
// reach the caller.
class StorageService {
public:
    explicit StorageService(PlannerEnvironment environment = {});
    static StorageService& instance();

    // Nothing when absent or not text.
    std::optional<std::string> loadMemo();
    // Nothing when absent or not a time text.
    std::optional<DateTime> loadMemoUpdatedAt();
    // The update time is written as time text in the zone it carries.
    void saveMemo(const std::string& text, const DateTime& updatedAt);

    static constexpr const char* kTextKey = "memo";
    static constexpr const char* kUpdatedAtKey = "memo_updated_at";

private:
    Box& _box();
    std::optional<std::string> _text(const char* key);

    PlannerEnvironment m_env;
    ScopedBox m_box;
};

}  // namespace lumaplan
