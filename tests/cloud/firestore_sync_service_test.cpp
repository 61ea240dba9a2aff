/*
 * Tests FirestoreSyncService in three groups: pure rules (document ids, date conversion) with no
 * server, the need for init() against a closed port, and round trips through the emulators. The
 * emulator tests use a fresh anonymous user per test, call init(uid) on it, and reach the server
 * only through the stack's DocumentClient, with EmulatorAdmin arranging and checking documents
 * behind the rules. JsonOnly gives the service the toJson/fromJson pair it asks of a record type.
 * The last test reopens the cache file with a session pointed at a closed port, to check which
 * reads the cache can still answer.
 */
#include "cloud/firestore_sync_service.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <set>

#include "cloud/cloud_error.h"
#include "cloud/firestore_value.h"
#include "cloud_test_support.h"
#include "core/time_text.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

using Json = nlohmann::ordered_json;
using testing::CloudStack;
using testing::EmulatorAdmin;

// A record in its JSON form only: what the service needs of the planner's record types.
struct JsonOnly {
    // The record is kept as its JSON unchanged, so tests can read back any field the service wrote
    // or decoded.
    Json map;
    Json toJson() const { return map; }
    // Rejects anything without a string "title", throwing FormatError.
    static JsonOnly fromJson(const Json& json) {
        if (!json.is_object() || !json.contains("title") || !json["title"].is_string())
            throw FormatError("JsonOnly: title");
        return JsonOnly{json};
    }
};

TEST(FirestoreSyncServiceRules, DocumentIdsComeFromTheRecordsJson) {
    const Json event = {{"title", "Birthday"},
                        {"rule", "FREQ=YEARLY"},
                        {"startDate", "2025-03-01T00:00:00.000"},
                        {"cycleType", "yearly"},
                        {"yearMonth", 3},
                        {"yearDay", 1},
                        {"id", ""}};
    // The id joins title, cycleType, yearMonth_yearDay and rule with "__" when the record's "id"
    // is empty.
    EXPECT_EQ(FirestoreSyncService::_recurringId(event), "Birthday__yearly__3_1__FREQ=YEARLY");
    Json withoutRule = event;
    withoutRule.erase("rule");
    withoutRule.erase("yearMonth");
    // Without a rule the start date takes its place, and a missing yearMonth becomes 0.
    EXPECT_EQ(FirestoreSyncService::_recurringId(withoutRule),
              "Birthday__yearly__0_1__2025-03-01T00:00:00.000");
    Json withId = event;
    withId["id"] = " kept as is ";
    // A non-empty id is used as it stands, spaces included.
    EXPECT_EQ(FirestoreSyncService::_recurringId(withId), " kept as is ");

    EXPECT_EQ(FirestoreSyncService::_docId("holidays", Json{{"date", "2025-05-05T00:00:00.000"}}),
              "2025-05-05T00:00:00.000");
    EXPECT_EQ(FirestoreSyncService::_docId("dailyTodoStates", Json{{"dateKey", "2025-03-01"}}), "2025-03-01");
    EXPECT_EQ(FirestoreSyncService::_docId("memos", Json{{"id", "m1"}}), "m1");
    EXPECT_THROW(FirestoreSyncService::_docId("memos", Json{{"title", "no id"}}), LumaplanError);
}

TEST(FirestoreSyncServiceRules, TopLevelTimestampsAreReadAsLocalTimeText) {
    const Json stored = {{"updatedAt", FirestoreValue::timestamp(DateTime::utc(2025, 3, 1, 0, 30))},
                         {"nested", {{"at", FirestoreValue::timestamp(DateTime::utc(2025, 3, 1))}}},
                         {"createdAt", "2025-01-01T00:00:00.000Z"}};
    const Json decoded = FirestoreSyncService::_decodeDates(stored);
    // Tests run in Asia/Seoul (UTC+9).
    EXPECT_EQ(decoded["updatedAt"], "2025-03-01T09:30:00.000");
    // Nested timestamps and plain strings are left as they are.
    EXPECT_EQ(decoded["nested"], stored["nested"]);
    EXPECT_EQ(decoded["createdAt"], "2025-01-01T00:00:00.000Z");
    // Encoding the decoded map gives it back unchanged: local time texts are not turned back into
    // timestamps.
    EXPECT_EQ(FirestoreSyncService::_encodeDates(decoded), decoded);
}

TEST(FirestoreSyncServiceRules, EveryOperationNeedsInit) {
    // The closed port means any request would fail, so the init error must be raised before the
    // network is used.
    CloudStack stack(testing::localConfig(testing::closedHostPort()));
    FirestoreSyncService service(stack.documents);
    try {
        testing::await(service.fetchAll<JsonOnly>(FirestoreSyncService::kMemos));
        FAIL() << "expected LumaplanError";
    } catch (const LumaplanError& error) {
        EXPECT_STREQ(error.what(), "FirestoreSyncService not initialized. Call init(uid).");
    }
    EXPECT_THROW(testing::await(service.markResetNow()), LumaplanError);
    EXPECT_THROW(testing::await(service.deleteAllUserData({"memos"})), LumaplanError);
}

class FirestoreSyncServiceEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto config = testing::emulatorConfig();
        if (!config)
            GTEST_SKIP() << "emulators not running (use scripts/test-cloud.sh)";
        m_config = *config;
        m_stack = std::make_unique<CloudStack>(m_config);
        testing::await(m_stack->session.signUpAnonymously());
        m_uid = m_stack->session.currentUser()->uid;
        m_service = std::make_unique<FirestoreSyncService>(m_stack->documents);
        // init(uid) is required before any operation, as EveryOperationNeedsInit shows.
        m_service->init(m_uid);
    }

    CloudConfig m_config;
    std::unique_ptr<CloudStack> m_stack;
    std::unique_ptr<FirestoreSyncService> m_service;
    std::string m_uid;
};

TEST_F(FirestoreSyncServiceEmulatorTest, RecordsTravelByKindAndMainDocuments) {
    const std::vector<JsonOnly> memos = {JsonOnly{{{"id", "m1"}, {"title", "one"}, {"deleted", false}}},
                                         JsonOnly{{{"id", "m2"}, {"title", "two"}, {"deleted", true}}}};
    testing::await(m_service->upsert(FirestoreSyncService::kMemos, memos));
    const auto fetched = testing::await(m_service->fetchAll<JsonOnly>(FirestoreSyncService::kMemos));
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched[0].map["title"], "one");
    // The indexes assume the fetched list comes back in the order m1, m2.
    EXPECT_EQ(fetched[1].map["deleted"], true);

    // The memo pad main document does not exist until upsertOne writes it.
    EXPECT_FALSE(testing::await(m_service->fetchMain<JsonOnly>(FirestoreSyncService::kMemoPad)));
    testing::await(
        m_service->upsertOne(FirestoreSyncService::kMemoPad, JsonOnly{{{"id", "main"}, {"title", "pad"}}}));
    const auto pad = testing::await(m_service->fetchMain<JsonOnly>(FirestoreSyncService::kMemoPad));
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->map["title"], "pad");

    // Two events that differ only in their note meet in one document.
    const Json event = {
        {"title", "Gym"}, {"rule", "FREQ=WEEKLY;BYDAY=MO"}, {"cycleType", "weekly"}, {"note", "a"}};
    Json sameWithOtherNote = event;
    sameWithOtherNote["note"] = "b";
    // Both events map to the id "Gym__weekly__0_0__FREQ=WEEKLY;BYDAY=MO" since the note is not
    // part of it, so the second write wins.
    testing::await(m_service->upsert(FirestoreSyncService::kRecurring,
                                     std::vector<JsonOnly>{JsonOnly{event}, JsonOnly{sameWithOtherNote}}));
    const auto recurring = testing::await(m_service->fetchAll<JsonOnly>(FirestoreSyncService::kRecurring));
    ASSERT_EQ(recurring.size(), 1u);
    EXPECT_EQ(recurring[0].map["note"], "b");
    EXPECT_TRUE(EmulatorAdmin(m_config)
                    .document("users/" + m_uid + "/recurring/Gym__weekly__0_0__FREQ=WEEKLY;BYDAY=MO")
                    .is_object());
}

// Every record write carries the server's time; a read of changes asks only for documents stamped
// after the last read less the margin, and answers with the kept copy of the whole collection. What it
// cannot see (a stamp older than that, no stamp at all) only a full read brings.
TEST_F(FirestoreSyncServiceEmulatorTest, ReadsOfChangesFetchOnlyWhatWasStampedSinceTheLastReadLessTheMargin) {
    using Mode = FirestoreSyncService::FetchMode;
    EmulatorAdmin admin(m_config);
    const std::string memos = "users/" + m_uid + "/memos/";
    // A Firestore timestampValue in UTC text, written the way another client would write it.
    const auto stamp = [](const DateTime& at) {
        return nlohmann::json{{"timestampValue", toTimeText(at.toUtc())}};
    };
    const auto title = [](const std::string& text) { return nlohmann::json{{"stringValue", text}}; };
    // Written by the admin without syncedAt, so no change query can see it.
    admin.putDocument(memos + "unstamped", {{"title", title("an older writer's")}});
    testing::await(m_service->upsert(FirestoreSyncService::kMemos,
                                     std::vector<JsonOnly>{JsonOnly{{{"id", "own"}, {"title", "mine"}}}}));

    // The write's stamp is the server's, in the server's copy and in ours alike.
    const auto written = admin.document(memos + "own");
    // upsert adds a syncedAt server stamp; the cache keeps it as an "@timestamp" object holding
    // the same text the server stored.
    ASSERT_TRUE(written["fields"].contains("syncedAt"));
    const auto ownStamp = written["fields"]["syncedAt"]["timestampValue"].get<std::string>();
    const auto cached = m_stack->cache.document(memos + "own");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->data["syncedAt"], Json({{"@timestamp", ownStamp}}));
    // No read has happened yet for this kind, so there is no last read time.
    EXPECT_FALSE(m_service->lastReadTime(FirestoreSyncService::kMemos)) << "never read yet";

    // Without an earlier read a read of changes is a full one.
    EXPECT_EQ(
        testing::await(m_service->fetchAll<JsonOnly>(FirestoreSyncService::kMemos, Mode::Changes)).size(),
        2u);
    const auto readAt = m_service->lastReadTime(FirestoreSyncService::kMemos);
    ASSERT_TRUE(readAt);
    // The edge is the last read time minus the margin; a change query asks for documents stamped
    // after it.
    const DateTime edge = readAt->addMicroseconds(-FirestoreSyncService::kStampMarginMicros);
    // Commits the server stamped before that read: one just inside the margin, one just outside it.
    admin.putDocument(memos + "inside",
                      {{"title", title("inside")}, {"syncedAt", stamp(edge.addMicroseconds(1000))}});
    admin.putDocument(memos + "outside",
                      {{"title", title("outside")}, {"syncedAt", stamp(edge.addMicroseconds(-1000))}});
    admin.putDocument(memos + "unstamped", {{"title", title("changed, unstamped")}});

    // Cleared so the check below counts only the requests of the change read.
    m_stack->transport.sent.clear();
    const auto titlesOf = [](const std::vector<JsonOnly>& list) {
        std::set<std::string> titles;
        for (const auto& memo : list)
            titles.insert(memo.map["title"].get<std::string>());
        return titles;
    };
    // The unstamped document keeps its last content read; the one outside the margin is not seen.
    EXPECT_EQ(
        titlesOf(testing::await(m_service->fetchAll<JsonOnly>(FirestoreSyncService::kMemos, Mode::Changes))),
        (std::set<std::string>{"mine", "an older writer's", "inside"}));
    // The change read is a single runQuery request, not a listing of the collection.
    ASSERT_EQ(m_stack->transport.sent.size(), 1u);
    EXPECT_TRUE(m_stack->transport.sent[0].url.toString().endsWith(":runQuery"));

    // A full read brings everything and replaces the kept copy.
    EXPECT_EQ(
        titlesOf(testing::await(m_service->fetchAll<JsonOnly>(FirestoreSyncService::kMemos, Mode::Full))),
        (std::set<std::string>{"mine", "inside", "outside", "changed, unstamped"}));
    // The full read moves the last read time past the earlier one.
    EXPECT_TRUE(m_service->lastReadTime(FirestoreSyncService::kMemos)->isAfter(*readAt));
}

TEST_F(FirestoreSyncServiceEmulatorTest, TimestampsWrittenByAnotherClientAreReadAsLocalTimes) {
    EmulatorAdmin(m_config).putDocument("users/" + m_uid + "/weeklyTodos/w1",
                                        {{"title", {{"stringValue", "stretch"}}},
                                         {"updatedAt", {{"timestampValue", "2025-03-01T00:30:00Z"}}}});
    const auto todos = testing::await(m_service->fetchAll<JsonOnly>(FirestoreSyncService::kWeeklyTodos));
    ASSERT_EQ(todos.size(), 1u);
    // 00:30 UTC written by another client reads back as 09:30 local text.
    EXPECT_EQ(todos[0].map["updatedAt"], "2025-03-01T09:30:00.000");
}

TEST_F(FirestoreSyncServiceEmulatorTest, ResetMarkIsTheServersTime) {
    // No reset mark exists before markResetNow.
    EXPECT_FALSE(testing::await(m_service->fetchResetAt()));
    testing::await(m_service->markResetNow());
    const auto resetAt = testing::await(m_service->fetchResetAt());
    ASSERT_TRUE(resetAt);
    // The mark comes back as local time, and within 60 seconds of the wall clock since the server
    // stamped it.
    EXPECT_FALSE(resetAt->isUtc());
    const auto wall = SystemClock().nowMicroseconds();
    EXPECT_LT(std::llabs(resetAt->microsecondsSinceEpoch() - wall), 60LL * 1000 * 1000);
}

TEST_F(FirestoreSyncServiceEmulatorTest, DeletingAllDataWorksInPagesOfFourHundredFifty) {
    EmulatorAdmin admin(m_config);
    const std::string user = "users/" + m_uid;
    std::vector<DocumentWrite> writes;
    for (int i = 0; i < 1000; ++i)
        writes.push_back(DocumentWrite::merge(user + "/memos/m" + std::to_string(i), Json{{"i", i}}));
    writes.push_back(DocumentWrite::merge(user + "/todos/legacy", Json{{"old", true}}));
    writes.push_back(DocumentWrite::merge(user + "/prefs/ui", Json{{"localeTag", "ko"}}));
    writes.push_back(DocumentWrite::merge(user, Json{{"uid", m_uid}}));
    testing::await(m_stack->documents.commit(writes));

    m_stack->transport.sent.clear();
    testing::await(m_service->deleteAllUserData({"todos", "weeklyTodos", "memos"}));

    std::vector<std::size_t> batchSizes;
    for (const auto& request : m_stack->transport.sent) {
        if (!request.url.toString().endsWith(":commit"))
            continue;
        batchSizes.push_back(Json::parse(request.body.toStdString())["writes"].size());
    }
    EXPECT_EQ(batchSizes, (std::vector<std::size_t>{1, 450, 450, 100}));
    EXPECT_EQ(admin.countDocuments(user + "/memos"), 0);
    EXPECT_EQ(admin.countDocuments(user + "/todos"), 0);
    // Collections not named in the list, and the user document itself, survive.
    EXPECT_TRUE(admin.document(user + "/prefs/ui").is_object());
    EXPECT_TRUE(admin.document(user).is_object());
}

TEST_F(FirestoreSyncServiceEmulatorTest, OfflineFetchesUseTheCacheAndUpsertsFail) {
    testing::await(m_service->upsert(
        FirestoreSyncService::kHolidays,
        std::vector<JsonOnly>{JsonOnly{{{"date", "2025-05-05T00:00:00.000"}, {"title", "Children's Day"}}}}));
    // The full read online puts the holiday into the cache.
    ASSERT_EQ(testing::await(m_service->fetchAll<JsonOnly>(FirestoreSyncService::kHolidays)).size(), 1u);

    m_stack->transport.offline = true;
    const auto cached = testing::await(m_service->fetchAll<JsonOnly>(FirestoreSyncService::kHolidays));
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].map["title"], "Children's Day");
    // Writes fail offline even though reads are answered from the cache.
    EXPECT_THROW(
        testing::await(m_service->upsert(FirestoreSyncService::kMemos,
                                         std::vector<JsonOnly>{JsonOnly{{{"id", "x"}, {"title", "t"}}}})),
        CloudError);
}

TEST_F(FirestoreSyncServiceEmulatorTest, AfterARestartWithoutNetworkTheCacheFileAnswers) {
    testing::TempDir dir;
    // A file cache rather than ":memory:" so the second stack can reopen it.
    const auto cacheFile = dir / "cloud-cache.sqlite";
    {
        // A run with network: the user's documents are read once, and so kept.
        DocumentCache cache(cacheFile);
        DocumentClient documents(m_stack->session, m_stack->transport, cache);
        FirestoreSyncService service(documents);
        service.init(m_uid);
        testing::await(service.upsert(FirestoreSyncService::kMemos,
                                      std::vector<JsonOnly>{JsonOnly{{{"id", "m1"}, {"title", "kept"}}}}));
        testing::await(service.markResetNow());
        // These reads online put the memos, the reset mark and the memo pad's absence into the
        // file.
        ASSERT_EQ(testing::await(service.fetchAll<JsonOnly>(FirestoreSyncService::kMemos)).size(), 1u);
        ASSERT_TRUE(testing::await(service.fetchResetAt()));
        EXPECT_FALSE(testing::await(service.fetchMain<JsonOnly>(FirestoreSyncService::kMemoPad)));
    }
    // The next run, the session restored, and nothing listening where the cloud was.
    HttpTransport transport;
    MemorySecretStore secrets;
    // Copies the first stack's stored secret so restore() brings back the same signed-in user.
    testing::await(secrets.write(*m_stack->secrets.value()));
    // Every endpoint points at a closed port, so nothing in this part can reach a server.
    AuthSession session(testing::localConfig(testing::closedHostPort()), transport, secrets);
    testing::await(session.restore());
    DocumentCache cache(cacheFile);
    DocumentClient documents(session, transport, cache);
    FirestoreSyncService service(documents);
    service.init(m_uid);

    const auto memos = testing::await(service.fetchAll<JsonOnly>(FirestoreSyncService::kMemos));
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_EQ(memos[0].map["title"], "kept");
    EXPECT_TRUE(testing::await(service.fetchResetAt()));
    EXPECT_FALSE(
        testing::await(service.fetchMain<JsonOnly>(FirestoreSyncService::kMemoPad)));  // known not to exist
    // An empty answer rather than an error, for a collection this user never listed.
    EXPECT_TRUE(testing::await(service.fetchAll<JsonOnly>(FirestoreSyncService::kHolidays)).empty());
    // A document never read cannot be answered offline.
    EXPECT_THROW(testing::await(service.fetchMain<JsonOnly>(FirestoreSyncService::kTodoQuestProgress)),
                 CloudError);
    // Writes still fail offline after the restart.
    EXPECT_THROW(
        testing::await(service.upsert(FirestoreSyncService::kMemos,
                                      std::vector<JsonOnly>{JsonOnly{{{"id", "m2"}, {"title", "t"}}}})),
        CloudError);
}

}  // namespace
}  // namespace lumaplan
