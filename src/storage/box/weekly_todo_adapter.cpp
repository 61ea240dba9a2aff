/*
 * Reads and writes a WeeklyTodo as a count byte followed by pairs of a field number and a typed
 * value. readRecord gathers the pairs into a slot per number, ignoring unknown numbers, and then
 * converts them. Fields 0, 1, 2, 3 and 7 are required; the others have defaults. A present field
 * of the wrong kind always throws BoxError. writeRecord always writes all ten fields in number
 * order.
 */
#include "storage/box/weekly_todo_adapter.h"

#include <array>
#include <optional>

#include "core/clock.h"
#include "storage/box/box_error.h"
#include "storage/box/box_reader.h"
#include "storage/box/box_writer.h"

namespace lumaplan {

namespace {

// Sizes the field slots and is the count written; numbers of 10 or more are skipped on reading.
constexpr std::uint8_t kFieldCount = 10;

[[noreturn]] void unreadable(const char* what) {
    throw BoxError(std::string("WeeklyTodo record: ") + what);
}

const BoxValue& required(const std::array<std::optional<BoxValue>, kFieldCount>& fields, int number) {
    if (!fields[number])
        unreadable(("field " + std::to_string(number) + " is missing").c_str());
    return *fields[number];
}

std::string textOf(const BoxValue& value, const char* field) {
    const auto* text = value.get<std::string>();
    if (text == nullptr)
        unreadable((std::string(field) + " is not text").c_str());
    return std::string(*text);
}

bool flagOf(const BoxValue& value, const char* field) {
    const auto* flag = value.get<bool>();
    if (flag == nullptr)
        unreadable((std::string(field) + " is not a flag").c_str());
    return *flag;
}

// A field that is absent or null gives nullopt, and any other kind than a date-time throws.
std::optional<DateTime> optionalTime(const std::optional<BoxValue>& value, const char* field) {
    if (!value || value->isNull())
        return std::nullopt;
    const auto* time = value->get<DateTime>();
    if (time == nullptr)
        unreadable((std::string(field) + " is not a date-time").c_str());
    return *time;
}

// Days come as a list of integers; a mixed list of integers (older writers) reads the same.
std::vector<std::int64_t> daysOf(const BoxValue& value) {
    if (const auto* ints = value.get<BoxValue::IntList>())
        return *ints;
    // Each item is checked, so one non-integer rejects the whole list; an empty list gives no
    // days.
    if (const auto* list = value.get<BoxValue::List>()) {
        std::vector<std::int64_t> days;
        for (const auto& item : *list) {
            const auto* day = item.get<std::int64_t>();
            if (day == nullptr)
                unreadable("days holds something other than integers");
            days.push_back(*day);
        }
        return days;
    }
    // unreadable never returns, so no return statement follows.
    unreadable("days is not a list of integers");
}

}  // namespace

WeeklyTodo WeeklyTodoAdapter::readRecord(BoxReader& reader) const {
    std::array<std::optional<BoxValue>, kFieldCount> fields;
    // Every pair is read, unknown numbers included, so the reader stays aligned on the next pair;
    // when a number repeats, the later value wins.
    const std::uint8_t count = reader.readByte();
    for (std::uint8_t i = 0; i < count; ++i) {
        const std::uint8_t number = reader.readByte();
        BoxValue value = reader.readValue();
        if (number < kFieldCount)
            fields[number] = std::move(value);
    }
    WeeklyTodo todo;
    todo.id = textOf(required(fields, 0), "id");
    todo.title = textOf(required(fields, 1), "title");
    todo.days = daysOf(required(fields, 2));
    todo.isCompleted = flagOf(required(fields, 3), "isCompleted");
    todo.startTime = optionalTime(fields[4], "startTime");
    todo.endTime = optionalTime(fields[5], "endTime");
    // An absent or null textTime leaves the WeeklyTodo default in place.
    if (fields[6] && !fields[6]->isNull())
        todo.textTime = textOf(*fields[6], "textTime");
    todo.color = textOf(required(fields, 7), "color");
    // Without a stored updatedAt the current clock time is used, so reading the same record twice
    // can give different times.
    todo.updatedAt = optionalTime(fields[8], "updatedAt").value_or(defaultClock().now());
    // Absent means not deleted, but a value that is present must be a flag, so a null here throws.
    todo.deleted = fields[9] ? flagOf(*fields[9], "deleted") : false;
    return todo;
}

void WeeklyTodoAdapter::writeRecord(BoxWriter& writer, const WeeklyTodo& todo) const {
    // An empty optional is written as a default BoxValue rather than skipped, so every number
    // appears once.
    const auto optionalValue = [](const auto& value) { return value ? BoxValue(*value) : BoxValue(); };
    writer.writeByte(kFieldCount);
    writer.writeByte(0);
    writer.writeValue(todo.id);
    writer.writeByte(1);
    writer.writeValue(todo.title);
    writer.writeByte(2);
    // Wrapped as an IntList so the days are written as a list of integers, the form daysOf reads
    // first.
    writer.writeValue(BoxValue::IntList(todo.days));
    writer.writeByte(3);
    writer.writeValue(todo.isCompleted);
    writer.writeByte(4);
    writer.writeValue(optionalValue(todo.startTime));
    writer.writeByte(5);
    writer.writeValue(optionalValue(todo.endTime));
    writer.writeByte(6);
    writer.writeValue(optionalValue(todo.textTime));
    writer.writeByte(7);
    writer.writeValue(todo.color);
    writer.writeByte(8);
    // Always written, so a record from this writer never takes the clock fallback in readRecord.
    writer.writeValue(todo.updatedAt);
    writer.writeByte(9);
    writer.writeValue(todo.deleted);
}

}  // namespace lumaplan
