#include "cli/cli_output.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/log.h"

namespace lumaplan::cli {

namespace {
std::vector<std::string> g_logLines;

void writeLine(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
}  // namespace

void printJson(const nlohmann::ordered_json& value) {
    writeLine(stdout, value.dump());
}

int fail(std::string_view message, int status) {
    writeLine(stderr, "lumaplan-cli: " + std::string(message));
    return status;
}

void captureLog(bool echo) {
    setLogSink([echo](std::string_view line) {
        g_logLines.emplace_back(line);
        if (echo)
            writeLine(stderr, line);
    });
}

std::string lastLogLine() {
    return g_logLines.empty() ? std::string() : g_logLines.back();
}

}  // namespace lumaplan::cli
