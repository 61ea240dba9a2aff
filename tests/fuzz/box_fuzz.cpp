// libFuzzer target: box frames and typed values from arbitrary bytes. No input may crash, hang, leak
// or read out of bounds (built with AddressSanitizer and UndefinedBehaviorSanitizer).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    // As a box file.
    lumaplan::BoxFrameReader frames(bytes, &registry());
    while (frames.readNext() == lumaplan::BoxFrameReader::Status::Frame) {
        const auto& frame = frames.frame();
        if (frame.value)
            roundTrip(frame.key, *frame.value);
    }
    if (frames.offset() > size)
        __builtin_trap();

    // As one typed value (frames with a good checksum are rare in random input).
    try {
        lumaplan::BoxReader reader(bytes, &registry());
        const lumaplan::BoxValue value = reader.readValue();
        roundTrip(lumaplan::BoxKey(0u), value);
    } catch (const lumaplan::LumaplanError&) {
    }
    return 0;
}
