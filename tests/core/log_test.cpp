#include "core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log_redaction.h"

namespace lumaplan {
namespace {

TEST(LogTest, CredentialsAreMasked) {
    struct Row {
        std::string line;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"[SyncCoordinator] syncAll failed: timeout", "[SyncCoordinator] syncAll failed: timeout"},
        {"POST /v1/token?key=AIzaSyExample123 failed", "POST /v1/token?key=… failed"},
        {"grant_type=refresh_token&refresh_token=AMf-vBx_9", "grant_type=refresh_token&refresh_token=…"},
        {R"(body {"idToken": "abc.def", "returnSecureToken":true})",
         R"(body {"idToken": "…", "returnSecureToken":true})"},
        {R"({"secret":"K7Q-2"})", R"({"secret":"…"})"},
        {"Authorization: Bearer ya29.a0AfB_x", "Authorization: Bearer …"},
        {"custom token eyJhbGciOiJub25lIn0.eyJ1aWQiOiJ1MSJ9. refused", "custom token … refused"},
        // name: value, as people write it.
        {"[PcLink] link key: K7Q2-9XZA-PL4M expired", "[PcLink] link key: … expired"},
        {"refresh token:  AMf-vBx_9", "refresh token:  …"},
        {"password: hunter2", "password: …"},
        {"[Sync] 3 memos: written", "[Sync] 3 memos: written"},
        // Only a value given to such a name is masked; a name that merely ends alike is masked too
        // (better a lost box key than a leaked credential).
        {"Removed damaged preference window_left; keys kept",
         "Removed damaged preference window_left; keys kept"},
        {"box key=weekly3 skipped", "box key=… skipped"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(redactSecrets(row.line), row.written) << row.line;
}

// Every sink gets the masked line, not only the log file: standard error and whatever a program or a
// test installs.
TEST(LogTest, EverySinkGetsMaskedLines) {
    std::vector<std::string> lines;
    const LogSink previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    logLine("[PcLink] link key: K7Q2-9XZA-PL4M");
    logLine("GET /x?key=AIzaSy1");
    setLogSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{"[PcLink] link key: …", "GET /x?key=…"}));

    ::testing::internal::CaptureStderr();
    logLine("token=abc123");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "token=…\n");
}

}  // namespace
}  // namespace lumaplan
