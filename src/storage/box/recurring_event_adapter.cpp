/*
 * Reads and writes a RecurringEvent as a fixed sequence of items with no field numbers, so
 * readRecord and writeRecord must keep the same order and the same raw-or-typed form for each
 * item. The anonymous helpers read a typed value and require its kind, and they turn the "none"
 * markers (0 and "") into empty optionals. readRecord sets defaults before its guarded block, so a
 * record that ends early or goes wrong after item 4 still yields an event. Any item read before
 * the failure keeps its value.
 */
#include "storage/box/recurring_event_adapter.h"

#include "core/lumaplan_error.h"
#include "core/time_text.h"
#include "storage/box/box_error.h"
#include "storage/box/box_reader.h"
#include "storage/box/box_writer.h"

namespace lumaplan {

namespace {

// Reads a whole typed value, type byte included, unlike reader.readInt, which reads a bare body;
// any other kind throws.
std::int64_t typedInteger(BoxReader& reader) {
    const BoxValue value = reader.readValue();
    const auto* integer = value.get<std::int64_t>();
    if (integer == nullptr)
        throw BoxError("RecurringEvent record: expected an integer");
    return *integer;
}

std::string typedText(BoxReader& reader) {
    BoxValue value = reader.readValue();
    const auto* text = value.get<std::string>();
    if (text == nullptr)
        throw BoxError("RecurringEvent record: expected a text");
    return std::string(*text);
}

// Zero stands for "none", so a stored 0 can never come back as a real value; for example,
// yearMonth 0 reads as nullopt.
std::optional<std::int64_t> nonZero(std::int64_t value) {
    return value == 0 ? std::nullopt : std::optional<std::int64_t>(value);
}

std::optional<std::string> nonEmpty(std::string value) {
    return value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
}

}  // namespace

RecurringEvent RecurringEventAdapter::readRecord(BoxReader& reader) const {
    RecurringEvent event;
    event.title = reader.readText();
    event.rule = nonEmpty(reader.readText());
    event.startDate = parseTimeText(reader.readText());
    event.color = reader.readInt();
    event.cycleType = RecurringCycleType::none;
    event.isLunar = false;
    // Records from older writers stop after color, so their updatedAt falls back to the start
    // date.
    event.updatedAt = event.startDate;
    event.deleted = false;
    try {
        const std::int64_t cycle = reader.readInt();
        // The throw lands in the catch below, so cycleType stays none and items 6 to 12 keep their
        // defaults.
        if (cycle < 0 || cycle > 4)
            throw BoxError("RecurringEvent record: cycle type index out of range");
        event.cycleType = static_cast<RecurringCycleType>(cycle);
        event.yearMonth = nonZero(typedInteger(reader));
        event.yearDay = nonZero(typedInteger(reader));
        event.isLunar = reader.readBool();
        event.id = nonEmpty(typedText(reader));
        event.note = nonEmpty(typedText(reader));
        // Unlike the strict parse of the start date, bad time text here falls back to startDate
        // instead of throwing.
        event.updatedAt = tryParseTimeText(typedText(reader)).value_or(event.startDate);
        event.deleted = reader.readBool();
    } catch (const LumaplanError&) {
        // Older or cut records: what was not read keeps its default.
    }
    return event;
}

// Always writes all 12 items: an empty optional becomes 0 or "", which readRecord maps back to
// nullopt.
void RecurringEventAdapter::writeRecord(BoxWriter& writer, const RecurringEvent& event) const {
    writer.writeText(event.title);
    writer.writeText(event.rule.value_or(""));
    writer.writeText(toTimeText(event.startDate));
    writer.writeInt(event.color);
    writer.writeInt(static_cast<std::int64_t>(event.cycleType));
    writer.writeValue(event.yearMonth.value_or(0));
    writer.writeValue(event.yearDay.value_or(0));
    writer.writeBool(event.isLunar);
    writer.writeValue(event.id.value_or(""));
    writer.writeValue(event.note.value_or(""));
    writer.writeValue(toTimeText(event.updatedAt));
    writer.writeBool(event.deleted);
}

}  // namespace lumaplan
