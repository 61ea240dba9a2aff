/*
 * Fakes the cloud that the share screens talk to. A FakeHttpServer sends every request through
 * answer(), and a CloudStack, CloudFunctions and CalendarShareService are built against that
 * server's host and port. Tests set the public fields before or between calls; answer() reads them
 * when each request arrives, so a change applies from the next request on. Accepting or rejecting
 * a request also edits `incoming`, so the next query no longer returns it. calls() counts the
 * requests the server recorded, matched by function name.
 */
#pragma once

#include <QByteArray>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cloud/calendar_share_service.h"
#include "cloud/cloud_functions.h"
#include "cloud/cloud_test_support.h"
#include "cloud/fake_http_server.h"

namespace lumaplan::testing {

// The cloud as the share screens see it, on a fake server: anonymous sign-up (u1, u2, …), the share
// callables answering from `state`, the request lists by query, and the owner's collections by list.
// A function named in `failing` answers an error; `failAll` makes every request fail.
class FakeShareBackend {
public:
    using Json = nlohmann::json;

    // Set in the constructor body, after every member (including stack and share) has been built;
    // the handler captures `this`.
    FakeShareBackend() {
        server.setHandler([this](const FakeHttpServer::Request& request) { return answer(request); });
    }

    // Blocks until the anonymous sign-up completes. Each call adds one to the user counter, so the
    // first sign-up is u1 and the next is u2.
    void signUp() { testing::await(stack.session.signUpAnonymously()); }
    // How many calls of a function were made.
    int calls(const std::string& name) const {
        // Matches on the last segment of the target, so a call that got an error reply counts the
        // same as one that succeeded.
        int n = 0;
        for (const auto& request : server.requests())
            if (request.target.endsWith("/" + QByteArray::fromStdString(name)))
                ++n;
        return n;
    }
    // A Firestore document in wire form.
    static Json wire(const std::string& path, Json fields) {
        // Puts the document under the demo project's default database, passes the fields through
        // unchanged and adds a fixed updateTime.
        return Json{{"name", "projects/demo-lumaplan/databases/(default)/documents/" + path},
                    {"fields", std::move(fields)},
                    {"updateTime", "2030-01-01T00:00:00.000001Z"}};
    }

    // Returned by get and rotate. When empty, the reply has no "code" key at all.
    std::string code = "LP-ABCD-EFGH-2345";
    // Returned unchanged as "following" by listCalendarFollowing.
    Json following = Json::array();
    // Served for any runQuery on calendarShareRequests. Accept and reject remove entries from it.
    Json incoming = Json::array();  // wire documents, newest first
    // Served for a runQuery on any collection other than calendarShareRequests.
    Json outgoing = Json::array();
    std::map<std::string, Json> collections;  // "users/o/memos" -> wire documents
    // Returned as "status" by redeemCalendarShareCode.
    std::string redeemStatus = "requested";
    std::map<std::string, std::string> failing;  // function or collection -> error message
    // Checked before every route, including sign-up.
    bool failAll = false;

    FakeHttpServer server;
    // Needs the server's port, so `server` must stay declared above `stack`. `functions` and
    // `share` below depend on `stack` in the same way.
    CloudStack stack{localConfig(server.hostPort())};
    CloudFunctions functions{stack.transport, stack.session};
    CalendarShareService share{stack.session, stack.documents, functions, stack.clock};

private:
    using Reply = FakeHttpServer::Reply;

    static Reply json(const Json& body, int status = 200) {
        return Reply::json(status, QByteArray::fromStdString(body.dump()));
    }
    static Reply error(const std::string& message) {
        // Function refusals come back as HTTP 400 with status FAILED_PRECONDITION and the
        // configured message.
        return json(Json{{"error", {{"status", "FAILED_PRECONDITION"}, {"message", message}}}}, 400);
    }

    // Routes are tried in order: failAll, sign-up, collection queries, document GETs, and finally
    // callable functions named by the last path segment.
    Reply answer(const FakeHttpServer::Request& request) {
        const std::string target = request.target.toStdString();
        if (failAll)
            return error("offline");
        if (target.find("accounts:signUp") != std::string::npos) {
            ++m_users;
            const std::string uid = "u" + std::to_string(m_users);
            return json(Json{
                {"idToken", "id-" + uid}, {"refreshToken", "r"}, {"expiresIn", "3600"}, {"localId", uid}});
        }
        if (target.find(":runQuery") != std::string::npos) {
            const Json body = Json::parse(request.body.toStdString());
            // The collection is read from the first "from" entry of the query, and `failing` is
            // looked up by that collection name.
            const std::string collection = body["structuredQuery"]["from"][0]["collectionId"];
            if (failing.count(collection))
                return error(failing[collection]);
            const Json& documents = collection == "calendarShareRequests" ? incoming : outgoing;
            Json rows = Json::array();
            for (const Json& document : documents)
                rows.push_back(Json{{"document", document}});
            return json(rows);
        }
        const std::size_t documentsAt = target.find("/documents/");
        if (request.method == "GET" && documentsAt != std::string::npos) {
            // 11 is the length of "/documents/". For example, ".../documents/users/o1/memos?x"
            // becomes "users/o1/memos" once the query string is cut.
            std::string path = target.substr(documentsAt + 11);
            path = path.substr(0, path.find('?'));
            // A failing document path returns 403 PERMISSION_DENIED with a numeric code, unlike
            // the 400 that functions return.
            if (failing.count(path))
                return json(
                    Json{{"error",
                          {{"code", 403}, {"status", "PERMISSION_DENIED"}, {"message", failing[path]}}}},
                    403);
            const auto found = collections.find(path);
            // A path that has no entry in `collections` reads as an empty list, not as an error.
            return json(Json{{"documents", found == collections.end() ? Json::array() : found->second}});
        }
        const std::string name = target.substr(target.rfind('/') + 1);
        if (failing.count(name))
            return error(failing[name]);
        Json result = Json::object();
        if (name == "getCalendarShareCode" || name == "rotateCalendarShareCode") {
            // Rotate replaces the code with a fixed new one and then answers exactly as get does.
            if (name == "rotateCalendarShareCode")
                code = "LP-NEWC-ODEN-EW23";
            if (!code.empty())
                result["code"] = code;
        } else if (name == "listCalendarFollowing") {
            result["following"] = following;
        } else if (name == "redeemCalendarShareCode") {
            result["status"] = redeemStatus;
        } else if (name == "acceptCalendarShareRequest" || name == "rejectCalendarShareRequest") {
            // Drops each incoming document whose name contains "/" followed by the viewer's uid.
            // With viewerUid "v1", ".../calendarShareRequests/v1" is removed and ".../v2" is kept.
            const Json data = Json::parse(request.body.toStdString())["data"];
            Json kept = Json::array();
            for (const Json& document : incoming)
                if (document["name"].get<std::string>().find("/" + data["viewerUid"].get<std::string>()) ==
                    std::string::npos)
                    kept.push_back(document);
            incoming = kept;
        }
        // Any other function name gets an empty result object with status 200.
        return json(Json{{"result", result}});
    }

    // Counts sign-ups and supplies the number in each new uid.
    int m_users = 0;
};

}  // namespace lumaplan::testing
