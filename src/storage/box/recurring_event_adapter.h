#pragma once

#include "core/records/recurring_event.h"
#include "storage/box/type_adapter.h"

namespace lumaplan {

// Box codec of RecurringEvent, type id 7 (type byte 39). Sequential, no field numbers; "raw" is a
// body without its type byte, "typed" carries it:
//
//   1 title: raw text          2 rule: raw text ("" = none)   3 startDate: raw text (time text)
//   4 color: raw integer       5 cycleType: raw integer (index 0..4)
//   6 yearMonth: typed integer (0 = none)   7 yearDay: typed integer (0 = none)
//   8 isLunar: raw flag        9 id: typed text ("" = none)   10 note: typed text ("" = none)
//   11 updatedAt: typed text (time text)    12 deleted: raw flag
//
// Items 1 to 4 are required and the start date must parse strictly. Items 5 to 12 are read in one
// guarded block: when one fails (the record ends early, a cycle index above 4, a wrong type), it and
// the items after it take their defaults and the record is still read. Records written by older
// versions end after item 4.
class RecurringEventAdapter final : public RecordAdapter<RecurringEvent> {
public:
    static constexpr int kTypeId = 7;
    int typeId() const override { return kTypeId; }

protected:
    RecurringEvent readRecord(BoxReader& reader) const override;
    void writeRecord(BoxWriter& writer, const RecurringEvent& event) const override;
    nlohmann::ordered_json describeRecord(const RecurringEvent& event) const override {
        return event.toJson();
    }
};

}  // namespace lumaplan
