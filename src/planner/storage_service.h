#pragma once

#include <optional>
#include <string>

#include "core/date_time.h"
#include "planner/planner_environment.h"

namespace lumaplan {

// The memo pad's document text and the time of its last change, under the scoped preference keys
// "memo" and "memo_updated_at". Values found only under the unscoped keys of older versions move to
// the scoped keys on first read. A save raises the change notice "storage". Preference failures reach
// the caller.
class StorageService {
public:
    explicit StorageService(PlannerEnvironment environment = {});
    static StorageService& instance();

    std::optional<std::string> loadMemo();
    // Nothing when absent or not a time text.
    std::optional<DateTime> loadMemoUpdatedAt();
    // The update time is written as time text in the zone it carries.
    void saveMemo(const std::string& text, const DateTime& updatedAt);

    std::optional<std::string> _readWithMigration(const std::string& scopedKey, const std::string& legacyKey);

private:
    PlannerEnvironment m_env;
};

}  // namespace lumaplan
