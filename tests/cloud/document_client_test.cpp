/*
 * Runs DocumentClient against FakeHttpServer to get answers no working server gives: bodies that
 * are not JSON, HTML faults, hangs, dropped connections, expired and refused tokens, and a 404 to
 * remember. Each test builds a CloudStack whose endpoints all point at the fake server, so
 * sign-up, token refresh and document requests share one ordered request log. Replies come from
 * the server's queue in order, or from a single reply set with answerAll, and answerFromQueue goes
 * back to the queue. Tests seed the cache directly and check afterwards that failures left it
 * exactly as seeded.
 */
#include "cloud/document_client.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "cloud/cloud_error.h"
#include "cloud_test_support.h"
#include "fake_http_server.h"

namespace lumaplan {
namespace {

using Json = nlohmann::ordered_json;
using testing::FakeHttpServer;
using Reply = FakeHttpServer::Reply;

// Builds a JWT with an "alg":"none" header, base64url parts without padding and an empty signature
// after the final dot.
QByteArray unsignedJwt(const nlohmann::json& claims) {
    const auto encode = [](const QByteArray& bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return encode(R"({"alg":"none"})") + "." + encode(QByteArray::fromStdString(claims.dump())) + ".";
}

// A sign-up answer whose localId is "u1", which is why the tests work under "users/u1"; expiresIn
// is 3600 seconds.
QByteArray signUpAnswer(const std::string& idToken) {
    return QByteArray::fromStdString(
        nlohmann::json{{"idToken", idToken}, {"refreshToken", "r1"}, {"expiresIn", "3600"}, {"localId", "u1"}}
            .dump());
}

// The document's name uses the "demo-lumaplan" project that localConfig sets, so the client can
// map it back to the path.
QByteArray wireDocument(const std::string& path, const std::string& text) {
    return QByteArray::fromStdString(
        nlohmann::json{{"name", "projects/demo-lumaplan/databases/(default)/documents/" + path},
                       {"fields", {{"text", {{"stringValue", text}}}}},
                       {"updateTime", "2030-01-01T00:00:00.000001Z"}}
            .dump());
}

// The document client over a fake server: the answers no working server gives.
class DocumentClientTest : public ::testing::Test {
protected:
    // A short timeout makes the hanging reply end as DEADLINE_EXCEEDED after 400 ms instead of
    // stalling the test.
    DocumentClientTest() { stack.transport.setTimeout(std::chrono::milliseconds(400)); }

    // The cache as a test arranged it, to check that a failure left it alone.
    void seedCache() {
        // The updateTime "t1" is a marker: any overwrite by a later server answer would change it.
        stack.cache.put(FirestoreDocument{"users/u1/memos/a", Json{{"text", "cached"}}, "t1"});
    }
    void expectCacheUnchanged() {
        const auto cached = stack.cache.document("users/u1/memos/a");
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->data, (Json{{"text", "cached"}}));
        EXPECT_EQ(cached->updateTime, "t1");
        // Neither a new document nor a grown collection may appear after a failed call.
        EXPECT_FALSE(stack.cache.document("users/u1/memos/b"));
        EXPECT_EQ(stack.cache.collection("users/u1/memos").size(), 1u);
    }
    // Every request from now on gets `reply`.
    void answerAll(const Reply& reply) {
        // The handler takes precedence over the queue in FakeHttpServer::onData, so queued replies
        // are ignored until answerFromQueue.
        server.setHandler([reply](const FakeHttpServer::Request&) { return reply; });
    }
    // Back to the queue of canned replies.
    void answerFromQueue() { server.setHandler({}); }

    FakeHttpServer server;
    // Declared after server, so the server is already listening and its port is known when the
    // stack's config is built.
    testing::CloudStack stack{testing::localConfig(server.hostPort())};
};

struct BrokenAnswer {
    const char* name;
    Reply reply;
    std::string expectedPrefix;
};

// Each broken answer with the prefix of the error text it must become: a JSON error body gives
// "STATUS: message (HTTP n)", anything else gives "Invalid response (n): body", a hang hits the
// timeout as DEADLINE_EXCEEDED and a drop becomes UNAVAILABLE.
const BrokenAnswer kBrokenAnswers[] = {
    {"success that is not json", Reply::json(200, "ok"), "Invalid response (200): ok"},
    {"server fault with html", Reply::json(503, "<html>down</html>"), "Invalid response (503): <html>down</html>"},
    {"server fault with json",
     Reply::json(500, R"({"error":{"code":500,"message":"boom","status":"INTERNAL"}})"),
     "INTERNAL: boom (HTTP 500)"},
    {"no answer in time", Reply::hang(), "DEADLINE_EXCEEDED: "},
    {"dropped connection", Reply::drop(), "UNAVAILABLE: "},
};

TEST_F(DocumentClientTest, BrokenAnswersToReadsBecomeClientTextsAndTheCacheAnswers) {
    seedCache();
    for (const auto& c : kBrokenAnswers) {
        SCOPED_TRACE(c.name);
        // Every request gets the broken answer (the network layer repeats a dropped request once).
        answerAll(c.reply);
        try {
            // All five failures, including the 500 with a proper JSON error, count as unreachable,
            // which is what lets the default read below fall back.
            testing::await(stack.documents.getDocument("users/u1/memos/a", ReadSource::Server));
            ADD_FAILURE() << "expected CloudError";
        } catch (const CloudError& error) {
            // rfind with position 0 checks that the text starts with the prefix.
            EXPECT_EQ(std::string(error.what()).rfind(c.expectedPrefix, 0), 0u) << error.what();
            EXPECT_TRUE(error.unreachable());
        }
        expectCacheUnchanged();

        // The same failure on a read that may use the cache gives the cached copy.
        const auto document = testing::await(stack.documents.getDocument("users/u1/memos/a"));
        ASSERT_TRUE(document);
        EXPECT_EQ(document->data["text"], "cached");
        const auto collection = testing::await(stack.documents.getCollection("users/u1/memos"));
        ASSERT_EQ(collection.size(), 1u);
        EXPECT_EQ(collection[0].id(), "a");
        expectCacheUnchanged();
    }
}

TEST_F(DocumentClientTest, BrokenAnswersToWritesLeaveTheCacheAsItWas) {
    seedCache();
    for (const auto& c : kBrokenAnswers) {
        SCOPED_TRACE(c.name);
        answerAll(c.reply);
        try {
            // The failed write must not reach the cache, even though a successful write is cached
            // at once.
            testing::await(stack.documents.setMerge("users/u1/memos/a", Json{{"text", "lost"}}));
            ADD_FAILURE() << "expected CloudError";
        } catch (const CloudError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.expectedPrefix, 0), 0u) << error.what();
        }
        EXPECT_THROW(testing::await(stack.documents.deleteDocument("users/u1/memos/a")), CloudError);
        expectCacheUnchanged();
    }
}

// A refusal keeps the server's status and message in the text, maps to the client code
// "permission-denied" and is not unreachable.
TEST_F(DocumentClientTest, RefusalsKeepTheServersStatusAndMessage) {
    server.enqueue(Reply::json(
        403, R"({"error":{"code":403,"message":"Missing or insufficient permissions.","status":"PERMISSION_DENIED"}})"));
    try {
        testing::await(stack.documents.getDocument("users/u2/memos/a", ReadSource::Server));
        FAIL() << "expected CloudError";
    } catch (const CloudError& error) {
        EXPECT_STREQ(error.what(), "PERMISSION_DENIED: Missing or insufficient permissions. (HTTP 403)");
        EXPECT_EQ(error.code(), "permission-denied");
        EXPECT_FALSE(error.unreachable());
    }
}

// The expected order is sign-up, the read with the old token answered 401, a refresh at
// securetoken, then the same read repeated with the new token; the refresh answer uses the
// snake_case keys.
TEST_F(DocumentClientTest, AnExpiredSessionIsRefreshedOnceAndTheRequestRepeated) {
    server.enqueue(Reply::json(200, signUpAnswer("old-token")));
    testing::await(stack.session.signUpAnonymously());

    server.enqueue(Reply::json(
        401, R"({"error":{"code":401,"message":"Request had invalid authentication credentials.","status":"UNAUTHENTICATED"}})"));
    server.enqueue(Reply::json(200, R"({"id_token":"new-token","refresh_token":"r2","expires_in":"3600"})"));
    server.enqueue(Reply::json(200, wireDocument("users/u1/memos/a", "fresh")));
    const auto document = testing::await(stack.documents.getDocument("users/u1/memos/a", ReadSource::Server));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->data["text"], "fresh");

    const auto& requests = server.requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer old-token");
    EXPECT_TRUE(requests[2].target.startsWith("/securetoken.googleapis.com/v1/token"));
    EXPECT_EQ(requests[3].header("Authorization"), "Bearer new-token");
    // The repeated request has the same target as the refused one.
    EXPECT_EQ(requests[3].target, requests[1].target);
    // The answer went into the cache.
    EXPECT_EQ(stack.cache.document("users/u1/memos/a")->data["text"], "fresh");
}

// A 401 right after a refresh is thrown to the caller rather than refreshing again, so exactly
// four requests go out, the user stays signed in and nothing is cached.
TEST_F(DocumentClientTest, ASecondRefusalOfTheRenewedTokenIsTheCallersError) {
    server.enqueue(Reply::json(200, signUpAnswer("old-token")));
    testing::await(stack.session.signUpAnonymously());

    const QByteArray unauthenticated =
        R"({"error":{"code":401,"message":"Unauthenticated","status":"UNAUTHENTICATED"}})";
    server.enqueue(Reply::json(401, unauthenticated));
    server.enqueue(Reply::json(200, R"({"id_token":"new-token","refresh_token":"r2","expires_in":"3600"})"));
    server.enqueue(Reply::json(401, unauthenticated));
    try {
        testing::await(stack.documents.setMerge("users/u1/memos/a", Json{{"text", "x"}}));
        FAIL() << "expected CloudError";
    } catch (const CloudError& error) {
        EXPECT_STREQ(error.what(), "UNAUTHENTICATED: Unauthenticated (HTTP 401)");
    }
    EXPECT_EQ(server.requests().size(), 4);
    EXPECT_TRUE(stack.session.currentUser());
    EXPECT_FALSE(stack.cache.document("users/u1/memos/a"));
}

TEST_F(DocumentClientTest, ARefusedRefreshTokenSignsOutAndKeepsTheLocalData) {
    // The ID token is an unsigned JWT with a user_id claim, unlike the plain strings in the tests
    // above.
    server.enqueue(Reply::json(200, signUpAnswer(unsignedJwt({{"user_id", "u1"}}).toStdString())));
    testing::await(stack.session.signUpAnonymously());
    seedCache();

    // Two hours is past the 3600 seconds of expiresIn, so the client refreshes before sending the
    // read.
    stack.clock.advanceMilliseconds(2 * 3600 * 1000);  // the ID token has expired by the client's clock
    server.enqueue(Reply::json(400, R"({"error":{"code":400,"message":"INVALID_REFRESH_TOKEN"}})"));
    // The refused refresh surfaces as AuthError, not CloudError, and it signs the user out and
    // empties the secret store.
    EXPECT_THROW(testing::await(stack.documents.getDocument("users/u1/memos/a", ReadSource::Server)),
                 AuthError);
    EXPECT_FALSE(stack.session.currentUser());
    EXPECT_FALSE(stack.secrets.value());
    expectCacheUnchanged();
    // Only the refresh was sent: nothing went out without a valid token.
    EXPECT_EQ(server.requests().size(), 2);
}

// A 404 from the server is cached as "known absent", so later default and Cache reads answer
// absent without network.
TEST_F(DocumentClientTest, OfflineTheCacheAnswersOnlyForWhatItKnows) {
    // Read once: "not found" is remembered like a document.
    server.enqueue(Reply::json(404, R"({"error":{"code":404,"message":"no","status":"NOT_FOUND"}})"));
    EXPECT_FALSE(testing::await(stack.documents.getDocument("users/u1/memoPad/main")));
    seedCache();
    answerAll(Reply::drop());
    EXPECT_FALSE(testing::await(stack.documents.getDocument("users/u1/memoPad/main")));
    EXPECT_FALSE(testing::await(stack.documents.getDocument("users/u1/memoPad/main", ReadSource::Cache)));

    // Never read: the server's failure passes on, and the cache alone cannot answer either.
    try {
        // A document never read has nothing cached, so the default read passes on the server's
        // failure.
        testing::await(stack.documents.getDocument("users/u1/prefs/ui"));
        FAIL() << "expected CloudError";
    } catch (const CloudError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("UNAVAILABLE: ", 0), 0u) << error.what();
    }
    try {
        testing::await(stack.documents.getDocument("users/u1/prefs/ui", ReadSource::Cache));
        FAIL() << "expected CloudError";
    } catch (const CloudError& error) {
        // A Cache-only read of an unknown document fails with this fixed text and HTTP 0.
        EXPECT_STREQ(error.what(), "UNAVAILABLE: Failed to get document from cache. (HTTP 0)");
    }
    // A collection never listed is empty from the cache.
    EXPECT_TRUE(testing::await(stack.documents.getCollection("users/u1/holidays")).empty());

    // A complete listing forgets what the server no longer has.
    answerFromQueue();
    // An empty object is a complete listing with no documents, so the cache forgets memo "a" and
    // later offline reads say it does not exist.
    server.enqueue(Reply::json(200, "{}"));
    EXPECT_TRUE(testing::await(stack.documents.getCollection("users/u1/memos", ReadSource::Server)).empty());
    answerAll(Reply::drop());
    EXPECT_FALSE(testing::await(stack.documents.getDocument("users/u1/memos/a")));
}

// Checks the one commit body: a merge of the whole document name, a mask of leaf field paths and a
// server-time transform.
TEST_F(DocumentClientTest, WritesAreSentAsMergesWithMasksAndServerTimes) {
    server.enqueue(Reply::json(200, R"({"writeResults":[{}],"commitTime":"2030-01-01T00:00:00Z"})"));
    std::vector<std::string> serverTimes;
    serverTimes.emplace_back("updatedAt");
    testing::await(stack.documents.setMerge("users/u1/prefs/ui",
                                            Json{{"fontFamily", "Nanum"}, {"nested", {{"a", 1}}}, {"a.b", 2}},
                                            std::move(serverTimes)));
    ASSERT_EQ(server.requests().size(), 1);
    const auto body = nlohmann::json::parse(server.requests()[0].body.toStdString());
    const auto& write = body["writes"][0];
    EXPECT_EQ(write["update"]["name"], "projects/demo-lumaplan/databases/(default)/documents/users/u1/prefs/ui");
    // Nested keys become dotted paths ("nested.a"), while a key that itself contains a dot is
    // quoted in backticks.
    EXPECT_EQ(write["updateMask"]["fieldPaths"], (nlohmann::json{"fontFamily", "nested.a", "`a.b`"}));
    EXPECT_EQ(write["updateTransforms"][0]["fieldPath"], "updatedAt");
    EXPECT_EQ(write["updateTransforms"][0]["setToServerValue"], "REQUEST_TIME");
    // The write is in the cache at once, for the next read without network.
    EXPECT_EQ(stack.cache.document("users/u1/prefs/ui")->data["fontFamily"], "Nanum");
}

}  // namespace
}  // namespace lumaplan
