/*
 * Tests the callable client over a fake HTTP server that answers from a queue of replies. The
 * first test checks the request envelope. The second checks that each kind of failed answer
 * becomes a CloudError with a fixed text. Each reply is enqueued just before the call that
 * consumes it.
 */
#include "cloud/cloud_functions.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "cloud/cloud_error.h"
#include "cloud_test_support.h"
#include "fake_http_server.h"

namespace lumaplan {
namespace {

using testing::FakeHttpServer;
using Reply = FakeHttpServer::Reply;

class CloudFunctionsTest : public ::testing::Test {
protected:
    FakeHttpServer server;
    testing::CloudStack stack{testing::localConfig(server.hostPort())};
    CloudFunctions functions{stack.transport, stack.session};
};

TEST_F(CloudFunctionsTest, SendsTheEnvelopeAndReturnsTheResult) {
    server.enqueue(Reply::json(200, R"({"result":{"code":"ABC123"}})"));
    const auto result = testing::await(functions.call("getCalendarShareCode", nlohmann::json::object()));
    EXPECT_EQ(result["code"], "ABC123");
    ASSERT_EQ(server.requests().size(), 1);
    const auto& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/demo-lumaplan/us-central1/getCalendarShareCode");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_TRUE(request.header("Authorization").isEmpty());  // nobody signed in
    // The payload is wrapped under data.
    EXPECT_EQ(request.body, R"({"data":{}})");
}

TEST_F(CloudFunctionsTest, FailuresHaveTheClientTexts) {
    struct Case {
        const char* name;
        Reply reply;
        bool withDetails;
        std::string expected;
    };
    // Answers that are not a JSON object quote the HTTP status and body. An error object gives
    // status, message and HTTP code, with INTERNAL and Unknown error filling in missing fields.
    // Details are appended only when the call asks for them.
    const Case cases[] = {
        {"not json", Reply::json(502, "Bad Gateway"), false, "Invalid response (502): Bad Gateway"},
        {"json but not an object", Reply::json(200, "[1]"), false, "Invalid response (200): [1]"},
        {"no result", Reply::json(200, R"({"data":1})"), false, "invalid-response: missing result"},
        {"error with status",
         Reply::json(403, R"({"error":{"status":"PERMISSION_DENIED","message":"Not yours"}})"), false,
         "PERMISSION_DENIED: Not yours (HTTP 403)"},
        {"error without fields", Reply::json(500, R"({"error":{}})"), false,
         "INTERNAL: Unknown error (HTTP 500)"},
        {"details appended",
         Reply::json(400, R"({"error":{"status":"INVALID_ARGUMENT","message":"bad","details":{"f":"x"}}})"),
         true, R"(INVALID_ARGUMENT: bad (HTTP 400) | details={"f":"x"})"},
        {"details not asked for",
         Reply::json(400, R"({"error":{"status":"INVALID_ARGUMENT","message":"bad","details":{"f":"x"}}})"),
         false, "INVALID_ARGUMENT: bad (HTTP 400)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.enqueue(c.reply);
        try {
            // The third argument asks for details in the error text.
            testing::await(functions.call("revokeDevice", {{"deviceId", "d1"}}, c.withDetails));
            ADD_FAILURE() << "expected CloudError";
        } catch (const CloudError& error) {
            EXPECT_EQ(error.what(), c.expected);
        }
    }
}

}  // namespace
}  // namespace lumaplan
