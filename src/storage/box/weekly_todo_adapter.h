#pragma once

#include "core/records/weekly_todo.h"
#include "storage/box/type_adapter.h"

namespace lumaplan {

// Box codec of WeeklyTodo, type id 1 (type byte 33). Field-numbered:
//
//   u8 field count (10), then per field: u8 number, typed value
//   0 id (text)   1 title (text)   2 days (list of integers)   3 isCompleted (flag)
//   4 startTime (date-time or null)   5 endTime (date-time or null)   6 textTime (text or null)
//   7 color (text)   8 updatedAt (date-time)   9 deleted (flag)
//
// Reading takes fields in any order and ignores unknown numbers. Fields 0, 1, 2, 3 and 7 are
// required; 8 defaults to now (local), 9 to false; 4, 5 and 6 may be missing or null.
class WeeklyTodoAdapter final : public RecordAdapter<WeeklyTodo> {
public:
    static constexpr int kTypeId = 1;
    int typeId() const override { return kTypeId; }

protected:
    WeeklyTodo readRecord(BoxReader& reader) const override;
    void writeRecord(BoxWriter& writer, const WeeklyTodo& todo) const override;
    nlohmann::ordered_json describeRecord(const WeeklyTodo& todo) const override { return todo.toJson(); }
};

}  // namespace lumaplan
