// The calendar sharing screens: the share management page with a code, two followed calendars and a
// request each way, and a followed calendar. The cloud is stood in for by a small local server that
// answers the share functions and the owner's documents with sample data.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "cloud/auth_session.h"
#include "cloud/calendar_share_service.h"
#include "cloud/cloud_functions.h"
#include "cloud/document_cache.h"
#include "cloud/document_client.h"
#include "cloud/fake_http_server.h"
#include "cloud/memory_secret_store.h"
#include "screen_registry.h"
#include "state/shared_calendar_provider.h"
#include "ui/share/calendar_share_page.h"
#include "ui/share/shared_calendar_page.h"
#include "ui/widgets/page_stack.h"

namespace lumaplan::screenshots {
namespace {

using Json = nlohmann::json;

// Wraps fields in the document form the client reads: a full resource name under the demo
// project's default database, the fields, and one fixed update time shared by every sample
// document.
Json wire(const std::string& path, Json fields) {
    return Json{{"name", "projects/demo-lumaplan/databases/(default)/documents/" + path},
                {"fields", std::move(fields)},
                {"updateTime", "2025-03-01T00:00:00.000001Z"}};
}

// Wraps a string as a typed string value, the form every text field in the sample documents takes.
Json text(const std::string& value) {
    return Json{{"stringValue", value}};
}

// Builds one memo document in the sample owner's memos collection, named by its id; a one-day memo
// passes the same key as start and end, and every memo gets the same creation time.
Json memo(const std::string& id, const std::string& body, const std::string& start, const std::string& end,
          const std::string& colour) {
    return wire("users/mina-uid/memos/" + id, Json{{"id", text(id)},
                                                   {"text", text(body)},
                                                   {"dateKey", text(start)},
                                                   {"endDateKey", text(end)},
                                                   {"color", text(colour)},
                                                   {"createdAt", text("2025-03-01T09:00:00.000")}});
}

// The sample cloud: one signed-in account that follows Mina and Jun, has a request from Sora and has
// sent one to Hyun; Mina's calendar has memos, a holiday of her own and recurring events.
class SampleShareCloud {
public:
    // Members are built in declaration order, so the server exists before config() asks it for its
    // host and port, and each of session, cache, documents, functions and share is built after
    // what it takes.
    SampleShareCloud()
        : session(config(), transport, secrets),
          cache(":memory:"),
          documents(session, transport, cache),
          functions(transport, session),
          share(session, documents, functions) {
        // The handler is static and keeps no state, so each request is answered from the request
        // alone.
        server.setHandler([](const testing::FakeHttpServer::Request& request) { return answer(request); });
        QEventLoop loop;
        // The session and loop are passed as parameters rather than captured, because a coroutine
        // keeps its parameters in its own frame while captures belong to the temporary lambda,
        // which is gone once the call returns.
        [](AuthSession& s, QEventLoop& l) -> QCoro::Task<> {
            co_await s.signUpAnonymously();
            l.quit();
        }(session, loop);
        // Caps the wait for the anonymous sign-up at three seconds, so construction ends even if
        // no reply comes.
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Built on first use and never destroyed, so every screen shares one server, session and
    // cache.
    static SampleShareCloud& instance() {
        static SampleShareCloud* cloud = new SampleShareCloud;
        return *cloud;
    }

    testing::FakeHttpServer server;
    HttpTransport transport;
    MemorySecretStore secrets;
    AuthSession session;
    DocumentCache cache;
    DocumentClient documents;
    CloudFunctions functions;
    CalendarShareService share;

private:
    CloudConfig config() const {
        CloudConfig c;
        c.projectId = QStringLiteral("demo-lumaplan");
        // Auth, documents and functions all point at the same local server, which tells them apart
        // by request target in answer().
        c.authEmulatorHost = c.firestoreEmulatorHost = c.functionsEmulatorHost = server.hostPort();
        return c;
    }

    static testing::FakeHttpServer::Reply reply(const Json& body) {
        return testing::FakeHttpServer::Reply::json(200, QByteArray::fromStdString(body.dump()));
    }

    // Checks run from most to least specific: the three owner collections must come before the
    // catch-all documents branch, and anything that is not a documents path falls through to the
    // function calls.
    static testing::FakeHttpServer::Reply answer(const testing::FakeHttpServer::Request& request) {
        const std::string target = request.target.toStdString();
        // Sign-up returns a fixed account id, the same id the share request documents below are
        // stored under.
        if (target.find("accounts:signUp") != std::string::npos)
            return reply(
                Json{{"idToken", "id"}, {"refreshToken", "r"}, {"expiresIn", "3600"}, {"localId", "me-uid"}});
        if (target.find(":runQuery") != std::string::npos) {
            // A query is told apart only by whether its body names the received-requests
            // collection; every other query gets the one outgoing request.
            const bool received = request.body.contains("calendarShareRequests");
            const Json document =
                received ? wire("users/me-uid/calendarShareRequests/sora-uid",
                                Json{{"viewerLabel", text("Sora")},
                                     {"createdAt", {{"timestampValue", "2025-03-13T05:12:00Z"}}}})
                         : wire("users/me-uid/calendarShareOutgoing/hyun-uid",
                                Json{{"ownerLabel", text("Hyun")},
                                     {"createdAt", {{"timestampValue", "2025-03-12T11:40:00Z"}}}});
            // Each query result is a list with one entry, so the page shows exactly one request
            // each way.
            return reply(Json::array({Json{{"document", document}}}));
        }
        if (target.find("/documents/users/mina-uid/memos") != std::string::npos)
            return reply(
                Json{{"documents",
                      Json::array({memo("m1", "Dentist 3pm", "2025-03-18", "2025-03-18", "#E53935"),
                                   memo("m2", "Trip to Busan", "2025-03-21", "2025-03-23", "#1E88E5"),
                                   memo("m3", "Report due", "2025-03-31", "2025-03-31", "#43A047")})}});
        if (target.find("/documents/users/mina-uid/holidays") != std::string::npos)
            return reply(
                Json{{"documents", Json::array({wire("users/mina-uid/holidays/h1",
                                                     Json{{"date", text("2025-03-27T00:00:00.000")},
                                                          {"title", text("(사용자) Mina's birthday")},
                                                          {"color", text("#FF0000")}})})}});
        if (target.find("/documents/users/mina-uid/recurring") != std::string::npos)
            return reply(
                Json{{"documents", Json::array({wire("users/mina-uid/recurring/r1",
                                                     Json{{"title", text("Yoga")},
                                                          {"rule", text("FREQ=WEEKLY;BYDAY=TU,TH")},
                                                          {"cycleType", text("weekly")},
                                                          {"color", {{"integerValue", "4283215696"}}}}),
                                                wire("users/mina-uid/recurring/r2",
                                                     Json{{"title", text("Rent")},
                                                          {"rule", text("FREQ=MONTHLY;BYMONTHDAY=25")},
                                                          {"cycleType", text("monthly")},
                                                          {"color", {{"integerValue", "4280391411"}}}})})}});
        // Any other documents path gets an empty list, so a calendar without sample data shows
        // empty rather than failing.
        if (target.find("/documents/") != std::string::npos)
            return reply(Json{{"documents", Json::array()}});
        // The function name is the last path segment, e.g. a target ending in
        // /getCalendarShareCode gives getCalendarShareCode; with no slash, rfind returns npos,
        // plus one wraps to 0, and the whole target is used.
        const std::string name = target.substr(target.rfind('/') + 1);
        if (name == "getCalendarShareCode")
            return reply(Json{{"result", {{"code", "LP-K7QM-4XPD-9RTW"}}}});
        if (name == "listCalendarFollowing")
            return reply(
                Json{{"result",
                      {{"following", Json::array({Json{{"ownerUid", "mina-uid"}, {"ownerLabel", "Mina"}},
                                                  Json{{"ownerUid", "jun-uid"}, {"ownerLabel", "Jun"}}})}}}});
        // Unknown functions get an empty result object instead of an error.
        return reply(Json{{"result", Json::object()}});
    }
};

// Until the page's first load has ended (or two seconds).
void waitFor(const std::function<bool()>& done) {
    // Polls every 20 ms at most 100 times, so the wait ends after about two seconds even if done
    // never turns true.
    for (int i = 0; i < 100 && !done(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Only the share page uses this fixed size; the shared calendar screens take their size from the
// context.
const ScreenContext kWindow{720, 900};

const ScreenRegistry::Registration sharePage{
    ScreenMaker{"share",
                [](const ScreenContext&) {
                    SampleShareCloud& cloud = SampleShareCloud::instance();
                    auto* stack = new PageStack;
                    stack->push(new CalendarSharePage(cloud.share, cloud.documents));
                    return inWindow(stack, kWindow);
                },
                [](QWidget& window) {
                    auto* page = window.findChild<CalendarSharePage*>();
                    // If no share page is found the condition stays false and the full two seconds
                    // pass.
                    waitFor([page] { return page && !page->isReloading(); });
                }}};

const ScreenRegistry::Registration sharedCalendar{
    ScreenMaker{"shared-calendar",
                [](const ScreenContext& context) {
                    SampleShareCloud& cloud = SampleShareCloud::instance();
                    return inWindow(new SharedCalendarPage(cloud.documents, "mina-uid", "Mina", ""), context);
                },
                [](QWidget& window) {
                    auto* page = window.findChild<SharedCalendarPage*>();
                    // Waits on the page's provider rather than the page itself, since the
                    // calendar's loading state is read from there.
                    waitFor([page] { return page && !page->provider().isLoading(); });
                }}};

const ScreenRegistry::Registration sharedCalendarDay{
    ScreenMaker{"shared-calendar-day",
                [](const ScreenContext& context) {
                    SampleShareCloud& cloud = SampleShareCloud::instance();
                    return inWindow(new SharedCalendarPage(cloud.documents, "mina-uid", "Mina", ""), context);
                },
                [](QWidget& window) {
                    auto* page = window.findChild<SharedCalendarPage*>();
                    waitFor([page] { return page && !page->provider().isLoading(); });
                    // The day view is opened only after loading, so it lists the sample entries;
                    // the chosen day falls inside the three-day sample memo.
                    if (page)
                        page->_showDayDetails(QDate(2025, 3, 22));
                }}};

}  // namespace
}  // namespace lumaplan::screenshots
