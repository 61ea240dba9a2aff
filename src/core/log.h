#pragma once

#include <functional>
#include <string_view>

namespace lumaplan {

// The debug log: one line per call, no level. Lines carry their writer's tag ("[LocalScope] …").
// By default lines go to standard error; the application or a test can send them elsewhere.
void logLine(std::string_view line);

using LogSink = std::function<void(std::string_view line)>;
// Replaces where lines go; an empty sink restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace lumaplan
