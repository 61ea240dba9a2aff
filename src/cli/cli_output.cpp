/*
 * Routes everything the commands print either to the process's standard streams or into the
 * innermost live OutputCapture. Captures form a stack through m_previous, so a capture made inside
 * another gives the earlier one back on destruction. captured wraps one synchronous body this way
 * and returns its status with the collected text. The log sink keeps every log line in memory for
 * lastLogLine and echoes it to stderr only when asked.
 */
#include "cli/cli_output.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/log.h"

namespace lumaplan::cli {

namespace {
std::vector<std::string> g_logLines;
OutputCapture* g_capture = nullptr;

void writeLine(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
}  // namespace

void writeOut(std::string_view line) {
    if (g_capture) {
        // Captured lines get the same trailing newline writeLine adds, so the text handed back
        // matches what the streams would have shown.
        g_capture->m_out.append(line).push_back('\n');
        return;
    }
    writeLine(stdout, line);
}

void writeErr(std::string_view line) {
    if (g_capture) {
        g_capture->m_err.append(line).push_back('\n');
        return;
    }
    writeLine(stderr, line);
}

OutputCapture::OutputCapture() : m_previous(g_capture) {
    g_capture = this;
}

OutputCapture::~OutputCapture() {
    g_capture = m_previous;
}

void printJson(const nlohmann::ordered_json& value) {
    // Texts from a damaged file may hold bytes that are not UTF-8: they are replaced, never thrown on.
    writeOut(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

int fail(std::string_view message, int status) {
    writeErr("lumaplan-cli: " + std::string(message));
    return status;
}

void captureLog(bool echo) {
    setLogSink([echo](std::string_view line) {
        // Lines are kept for the whole process and never cleared; only the last one is read back.
        g_logLines.emplace_back(line);
        if (echo)
            writeLine(stderr, line);
    });
}

CommandOutput& CommandOutput::operator+=(const CommandOutput& later) {
    // The later status replaces the earlier one, while the texts are joined in order.
    status = later.status;
    out += later.out;
    err += later.err;
    return *this;
}

CommandOutput captured(const std::function<int()>& body) {
    OutputCapture capture;
    const int status = body();
    return CommandOutput{status, capture.out(), capture.err()};
}

std::string lastLogLine() {
    return g_logLines.empty() ? std::string() : g_logLines.back();
}

}  // namespace lumaplan::cli
