#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cloud/auth_session.h"
#include "cloud/calendar_share_entries.h"
#include "cloud/cloud_functions.h"
#include "cloud/document_client.h"
#include "core/clock.h"

namespace lumaplan {

// Calendar sharing as the signed-in user sees it: their share code, the calendars they follow, and
// the requests they received and sent. Codes, requests and following lists are kept by the cloud
// functions; the two request lists are read straight from the user's own documents.
//
// Two small caches, neither ever written to disk, both tied to the signed-in uid:
//   - the ID token sent with the calls, reused for 300 s from the moment its fetch began (by the
//     injected clock); a call for another uid drops it first;
//   - the last overview the share page showed, answered only to the same uid.
//
// Input is checked before anything leaves: a share code is normalised to LP-XXXX-XXXX-XXXX or refused
// (LumaplanError "invalid-argument"); a uid that is not a plain id is refused the same way, before
// any document path or payload is built. Failures (no user: AuthError "not-logged-in"; the network;
// error answers, in the callable texts without details) pass on, and no cache changes on failure.
// UI thread only; two calls at once may both fetch a token, the later fetch wins the cache.
class CalendarShareService {
public:
    CalendarShareService(AuthSession& session, DocumentClient& documents, CloudFunctions& functions,
                         const Clock& clock = defaultClock());
    static CalendarShareService& instance();

    QCoro::Task<std::string> getMyShareCode();
    QCoro::Task<std::string> rotateMyShareCode();
    // `code` may come as typed: see normalizeShareCode.
    QCoro::Task<CalendarShareRedeemResult> redeemShareCode(QString code);
    QCoro::Task<std::vector<CalendarFollowingEntry>> listFollowing();
    // The newest 20 requests by `createdAt`, newest first, without those whose `active` is false.
    QCoro::Task<std::vector<CalendarShareRequestEntry>> listIncomingRequests();
    QCoro::Task<std::vector<CalendarShareOutgoingEntry>> listOutgoingRequests();
    QCoro::Task<> acceptRequest(std::string viewerUid);
    QCoro::Task<> rejectRequest(std::string viewerUid);
    QCoro::Task<> cancelRequest(std::string ownerUid);
    QCoro::Task<> removeFollowing(std::string ownerUid);
    // The owner's side of the same call: `viewerUid` no longer follows the signed-in user's calendar.
    QCoro::Task<> removeFollower(std::string viewerUid);

    // The signed-in user (the share page's guest note), or nothing.
    const std::optional<AuthUser>& currentUser() const { return m_session.currentUser(); }

    std::optional<CalendarShareOverview> cachedOverview() const;
    void updateOverviewCache(CalendarShareOverview overview);

    // A code as people type it (any case, spaces, full-width forms, with or without the "LP-" prefix
    // and dashes) in the form LP-XXXX-XXXX-XXXX, or nothing when it has not twelve letters and digits.
    static std::optional<std::string> normalizeShareCode(const QString& typed);
    // 1 to 128 characters of A-Z, a-z, 0-9, "-" and "_", and not of the store's reserved form __…__:
    // what the account service gives as uids, and nothing that could step out of a document path
    // ("/", ".", "%", spaces).
    static bool isPlainUid(const std::string& uid);

    static constexpr std::int64_t kTokenLifetimeMicros = 300LL * 1000 * 1000;
    static constexpr int kRequestListLimit = 20;

private:
    // The signed-in user's uid; throws "not-logged-in".
    std::string _requireUser() const;
    QCoro::Task<QString> _getIdTokenCached();
    QCoro::Task<nlohmann::json> _callCallable(QString name, nlohmann::json payload);
    QCoro::Task<std::vector<FirestoreDocument>> _activeRequests(std::string collection);
    static void _requirePlainUid(const std::string& uid);

    AuthSession& m_session;
    DocumentClient& m_documents;
    CloudFunctions& m_functions;
    const Clock& m_clock;

    QString m_token;
    std::string m_tokenUid;
    std::optional<std::int64_t> m_tokenFetchedAt;
    std::optional<CalendarShareOverview> m_overview;
    std::string m_overviewUid;
};

}  // namespace lumaplan
