// libFuzzer target: box frames and typed values from arbitrary bytes. No input may crash, hang, leak
// or read out of bounds (built with AddressSanitizer and UndefinedBehaviorSanitizer).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/lumaplan_error.h"
#include "storage/box/adapter_registry.h"
#include "storage/box/box_frame.h"
#include "storage/box/box_reader.h"
#include "storage/box/recurring_event_adapter.h"
#include "storage/box/weekly_todo_adapter.h"

namespace {

const lumaplan::AdapterRegistry& registry() {
    static const auto* adapters = [] {
        auto* r = new lumaplan::AdapterRegistry;
        r->registerAdapter(std::make_shared<lumaplan::WeeklyTodoAdapter>());
        r->registerAdapter(std::make_shared<lumaplan::RecurringEventAdapter>());
        return r;
    }();
    return *adapters;
}

// A value that was read must write again, and what is written must read back.
void roundTrip(const lumaplan::BoxKey& key, const lumaplan::BoxValue& value) {
    std::vector<std::uint8_t> bytes;
    try {
        lumaplan::encodeBoxFrame(bytes, key, &value, &registry());
    } catch (const lumaplan::LumaplanError&) {
        return;  // e.g. a count over 32 bits cannot happen here, but a record may refuse
    }
    lumaplan::BoxFrameReader again(bytes, &registry());
    if (again.readNext() != lumaplan::BoxFrameReader::Status::Frame)
        __builtin_trap();
}

// Three frames around the input, one byte of the middle one changed (the input's first byte says which
// and how; never its length field): the first and the last frame must still be read, and the middle one
// reported as skipped at its place. The checksum catches every change of a single byte.
void damagedMiddleFrame(std::span<const std::uint8_t> input) {
    if (input.size() < 2)
        return;
    using Status = lumaplan::BoxFrameReader::Status;
    const lumaplan::BoxValue text(std::string(input.begin() + 2, input.end()));
    std::vector<std::uint8_t> file;
    lumaplan::encodeBoxFrame(file, lumaplan::BoxKey(1u), &text, &registry());
    const std::size_t middle = file.size();
    const std::uint32_t length =
        lumaplan::encodeBoxFrame(file, lumaplan::BoxKey("middle"), &text, &registry());
    lumaplan::encodeBoxFrame(file, lumaplan::BoxKey(3u), &text, &registry());
    file[middle + 4 + input[0] % (length - 4)] ^= static_cast<std::uint8_t>(input[1] | 1);

    lumaplan::BoxFrameReader reader(file, &registry());
    if (reader.readNext() != Status::Frame || reader.frame().key != lumaplan::BoxKey(1u))
        __builtin_trap();
    if (reader.readNext() != Status::Skipped || reader.damage().offset != middle ||
        reader.damage().length != length)
        __builtin_trap();
    if (reader.readNext() != Status::Frame || reader.frame().key != lumaplan::BoxKey(3u) ||
        *reader.frame().value != text)
        __builtin_trap();
    if (reader.readNext() != Status::End)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    // As a box file. A skipped frame must lie inside the bytes, and reading resumes right after it.
    lumaplan::BoxFrameReader frames(bytes, &registry());
    for (;;) {
        const auto status = frames.readNext();
        if (status == lumaplan::BoxFrameReader::Status::Skipped) {
            const auto& damage = frames.damage();
            if (damage.offset + damage.length != frames.offset() || frames.offset() >= size)
                __builtin_trap();
            continue;
        }
        if (status != lumaplan::BoxFrameReader::Status::Frame)
            break;
        const auto& frame = frames.frame();
        if (frame.value)
            roundTrip(frame.key, *frame.value);
    }
    if (frames.offset() > size)
        __builtin_trap();

    damagedMiddleFrame(bytes);

    // As one typed value (frames with a good checksum are rare in random input).
    try {
        lumaplan::BoxReader reader(bytes, &registry());
        const lumaplan::BoxValue value = reader.readValue();
        roundTrip(lumaplan::BoxKey(0u), value);
    } catch (const lumaplan::LumaplanError&) {
    }
    return 0;
}
