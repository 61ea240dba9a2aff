/*
 * Runs DocumentClient against the shared Auth and Firestore emulators, skipping each test when the
 * harness has not set their hosts. Every test signs up a fresh anonymous user and works only below
 * "users/<uid>", so runs on the same machine never meet. The tests cover merge writes with server
 * times, paged listing and ordered queries, splitting of large commits, the cache answering while
 * the transport is cut off, refusal by the security rules, and a watch that reports only changes.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "cloud/cloud_error.h"
#include "cloud/document_client.h"
#include "cloud/document_watch.h"
#include "cloud/firestore_value.h"
#include "cloud_test_support.h"

namespace lumaplan {
namespace {

using Json = nlohmann::ordered_json;
using testing::CloudStack;
using testing::EmulatorAdmin;

class DocumentClientEmulatorTest : public ::testing::Test {
protected:
    // A new anonymous user per test keeps every path unique on emulators that are never wiped; the
    // sign-up must finish before currentUser() is read for m_user.
    void SetUp() override {
        const auto config = testing::emulatorConfig();
        if (!config)
            GTEST_SKIP() << "emulators not running (use scripts/test-cloud.sh)";
        m_config = *config;
        m_stack = std::make_unique<CloudStack>(m_config);
        testing::await(m_stack->session.signUpAnonymously());
        m_user = "users/" + m_stack->session.currentUser()->uid;
    }
    DocumentClient& documents() { return m_stack->documents; }

    CloudConfig m_config;
    std::unique_ptr<CloudStack> m_stack;
    std::string m_user;
};

TEST_F(DocumentClientEmulatorTest, MergeWritesKeepOtherFieldsAndSetServerTimes) {
    testing::await(documents().setMerge(
        m_user + "/prefs/ui",
        Json{{"fontFamily", "Nanum"}, {"textScale", 1.0}, {"nested", {{"a", 1}, {"b", 2}}}}));
    // The second merge touches only textScale and nested.b and asks for updatedAt as a server
    // time, so fontFamily and nested.a must survive it.
    testing::await(documents().setMerge(m_user + "/prefs/ui",
                                        Json{{"textScale", 1.25}, {"nested", {{"b", 3}}}}, {"updatedAt"}));
    const auto document = testing::await(documents().getDocument(m_user + "/prefs/ui", ReadSource::Server));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->data["fontFamily"], "Nanum");
    EXPECT_EQ(document->data["textScale"], 1.25);
    EXPECT_TRUE(document->data["textScale"].is_number_float());
    EXPECT_EQ(document->data["nested"], (Json{{"a", 1}, {"b", 3}}));
    EXPECT_TRUE(FirestoreValue::isTimestamp(document->data["updatedAt"]));
    // A missing document comes back as an empty optional, not as an error.
    EXPECT_FALSE(testing::await(documents().getDocument(m_user + "/prefs/none", ReadSource::Server)));
}

TEST_F(DocumentClientEmulatorTest, ListsPageByPageAndQueriesInOrder) {
    std::vector<DocumentWrite> writes;
    for (int i = 0; i < 5; ++i)
        writes.push_back(DocumentWrite::merge(m_user + "/memos/m" + std::to_string(i), Json{{"rank", i}}));
    testing::await(documents().commit(writes));

    // Five memos in pages of two: the first page must carry a token, and the second page starting
    // at "m2" shows the pages follow the document ids in order.
    const auto first = testing::await(documents().listDocuments(m_user + "/memos", 2));
    ASSERT_EQ(first.documents.size(), 2u);
    ASSERT_FALSE(first.nextPageToken.empty());
    const auto second = testing::await(documents().listDocuments(m_user + "/memos", 2, first.nextPageToken));
    ASSERT_EQ(second.documents.size(), 2u);
    EXPECT_EQ(second.documents[0].id(), "m2");
    EXPECT_EQ(testing::await(documents().getCollection(m_user + "/memos", ReadSource::Server)).size(), 5u);

    // Asks for "rank" with the flag set and a limit of 2; the expected m4 then m3 show the flag
    // gives the highest ranks first.
    const auto top =
        testing::await(documents().query(m_user + "/memos", "rank", true, 2, ReadSource::Server));
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].id(), "m4");
    EXPECT_EQ(top[1].id(), "m3");
}

TEST_F(DocumentClientEmulatorTest, LargeBatchesAreSplitAtFiveHundredWrites) {
    std::vector<DocumentWrite> writes;
    for (int i = 0; i < 1001; ++i)
        writes.push_back(
            DocumentWrite::merge(m_user + "/dailyTodoStates/d" + std::to_string(i), Json{{"n", i}}));
    // Counting from a baseline leaves out commits sent earlier; 1001 writes split at 500 give
    // commits of 500, 500 and 1, hence 3.
    const int before = m_stack->transport.count("POST", ":commit");
    testing::await(documents().commit(writes));
    EXPECT_EQ(m_stack->transport.count("POST", ":commit") - before, 3);
    EXPECT_EQ(EmulatorAdmin(m_config).countDocuments(m_user + "/dailyTodoStates"), 1001);
}

TEST_F(DocumentClientEmulatorTest, ReadsAnswerFromTheCacheWhenTheServerIsGone) {
    testing::await(documents().setMerge(m_user + "/memos/a", Json{{"text", "cached"}}));
    // These Server reads put the collection and memo "a" into the cache, which is what the offline
    // reads below rely on.
    testing::await(documents().getCollection(m_user + "/memos", ReadSource::Server));
    testing::await(documents().getDocument(m_user + "/memos/a", ReadSource::Server));
    // Written by someone else and never read here: it cannot be known offline.
    EmulatorAdmin(m_config).putDocument(m_user + "/memos/b", {{"text", {{"stringValue", "server only"}}}});

    // While offline every request goes to port 1 on the same host, so it fails as a stopped server
    // would.
    m_stack->transport.offline = true;
    // A read pinned to the server does not fall back to the cache; it throws.
    EXPECT_THROW(testing::await(documents().getDocument(m_user + "/memos/a", ReadSource::Server)),
                 CloudError);
    const auto document = testing::await(documents().getDocument(m_user + "/memos/a"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->data["text"], "cached");
    // Only "a" comes back: "b" was written by the admin and never read by this client.
    const auto collection = testing::await(documents().getCollection(m_user + "/memos"));
    ASSERT_EQ(collection.size(), 1u);
    EXPECT_EQ(collection[0].id(), "a");
    try {
        // A write has no cache fallback: it fails as unreachable, and the count of 2 below shows
        // "c" never reached the server later either.
        testing::await(documents().setMerge(m_user + "/memos/c", Json{{"text", "lost"}}));
        FAIL() << "expected CloudError";
    } catch (const CloudError& error) {
        EXPECT_TRUE(error.unreachable());
        EXPECT_EQ(std::string(error.what()).rfind("UNAVAILABLE: ", 0), 0u) << error.what();
    }

    m_stack->transport.offline = false;
    // Back online, the default read reaches the server and sees "a" and "b", including the
    // document the cache never knew.
    EXPECT_EQ(testing::await(documents().getCollection(m_user + "/memos")).size(), 2u);
}

// The rules answer a path under another uid with 403, which is a refusal rather than an
// unreachable server.
TEST_F(DocumentClientEmulatorTest, AnotherUsersDocumentsAreRefused) {
    try {
        testing::await(documents().getDocument("users/someone-else/memos/a", ReadSource::Server));
        FAIL() << "expected CloudError";
    } catch (const CloudError& error) {
        EXPECT_EQ(error.code(), "permission-denied");
        EXPECT_EQ(error.httpStatus(), 403);
        EXPECT_FALSE(error.unreachable());
    }
}

// The callback runs on the first poll with the current state (here absent), and afterwards only
// when the document changed: two polls after one write add one entry, and a delete adds an empty
// one.
TEST_F(DocumentClientEmulatorTest, WatchDeliversOnlyChanges) {
    std::vector<std::optional<FirestoreDocument>> seen;
    auto watch = DocumentWatch::document(documents(), m_user + "/prefs/ui",
                                         [&](const auto& document) { seen.push_back(document); });
    testing::await(watch->poll());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0]);

    testing::await(documents().setMerge(m_user + "/prefs/ui", Json{{"localeTag", "ko"}}));
    testing::await(watch->poll());
    testing::await(watch->poll());
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_TRUE(seen[1]);
    EXPECT_EQ(seen[1]->data["localeTag"], "ko");

    testing::await(documents().deleteDocument(m_user + "/prefs/ui"));
    testing::await(watch->poll());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[2]);
}

}  // namespace
}  // namespace lumaplan
