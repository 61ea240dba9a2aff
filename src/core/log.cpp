#include "core/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace lumaplan {

namespace {
std::mutex g_mutex;
LogSink g_sink;
}  // namespace

void logLine(std::string_view line) {
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        g_sink(line);
        return;
    }
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(g_mutex);
    LogSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

}  // namespace lumaplan
