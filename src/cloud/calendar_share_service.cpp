/*
 * Carries out calendar sharing for the signed-in account: share codes, following, and the request
 * lists. Each operation first requires a real signed-in user (not a local guest, with a non-empty
 * uid). It then either calls a named cloud function with an ID token through _callCallable or, for
 * the request lists, queries the user's own subcollection on the server. The ID token and the last
 * overview are each cached per uid and read only for the uid that filled them.
 */
#include "cloud/calendar_share_service.h"

#include "cloud/cloud_error.h"
#include "cloud/cloud_services.h"

namespace lumaplan {

using Json = nlohmann::json;

namespace {

// Empty text when the answer is not a map or the key is absent or not text, so a malformed answer
// yields "" rather than an error.
std::string textOrEmpty(const Json& answer, const char* key) {
    if (!answer.is_object())
        return {};
    const auto found = answer.find(key);
    return found != answer.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

CalendarShareService::CalendarShareService(AuthSession& session, DocumentClient& documents,
                                           CloudFunctions& functions, const Clock& clock)
    : m_session(session), m_documents(documents), m_functions(functions), m_clock(clock) {}

CalendarShareService& CalendarShareService::instance() {
    return CloudServices::instance().calendarShareService();
}

// Example: " lp-abcd efgh-ijkl " drops spaces and hyphens to "LPABCDEFGHIJKL"; 14 characters
// beginning with LP lose the prefix, and the twelve left give "LP-ABCD-EFGH-IJKL". Twelve
// characters without the prefix are accepted as they are.
std::optional<std::string> CalendarShareService::normalizeShareCode(const QString& typed) {
    // Full-width letters and digits become their plain forms; anything else non-ASCII is refused.
    const QString folded = typed.normalized(QString::NormalizationForm_KC);
    QString compact;
    for (const QChar c : folded) {
        if (c.isSpace() || c == QLatin1Char('-'))
            continue;
        if (c.unicode() >= 0x80)
            return std::nullopt;
        compact += c.toUpper();
    }
    // Only a 14-character text loses its LP; a 12-character text starting with LP keeps it as part
    // of the code.
    if (compact.size() == 14 && compact.startsWith(QLatin1String("LP")))
        compact.remove(0, 2);
    if (compact.size() != 12)
        return std::nullopt;
    for (const QChar c : compact) {
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return std::nullopt;
    }
    return ("LP-" + compact.mid(0, 4) + "-" + compact.mid(4, 4) + "-" + compact.mid(8, 4)).toStdString();
}

// The uid goes into document paths (users/UID/...), so it is limited to 1 to 128 ASCII letters,
// digits, '-' and '_'.
bool CalendarShareService::isPlainUid(const std::string& uid) {
    if (uid.empty() || uid.size() > 128)
        return false;
    // Ids of the form __…__ are reserved by the document store.
    if (uid.size() >= 4 && uid.starts_with("__") && uid.ends_with("__"))
        return false;
    for (const char c : uid) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

void CalendarShareService::_requirePlainUid(const std::string& uid) {
    if (!isPlainUid(uid))
        throw LumaplanError("invalid-argument: not a user id: \"" + uid.substr(0, 64) + "\"",
                            "invalid-argument");
}

std::string CalendarShareService::_requireUser() const {
    const auto& user = m_session.currentUser();
    if (!user || user->isLocalGuest || user->uid.empty())
        throw AuthError::notLoggedIn();
    return user->uid;
}

// Reuses the last token while it is younger than kTokenLifetimeMicros by the injected clock and
// was fetched for the same uid; a change of user clears it first, so a token fetched for one
// account is not reused for the next.
QCoro::Task<QString> CalendarShareService::_getIdTokenCached() {
    const std::string uid = _requireUser();
    if (m_tokenUid != uid) {
        m_token.clear();
        m_tokenFetchedAt.reset();
    }
    const std::int64_t now = m_clock.nowMicroseconds();
    if (!m_token.isEmpty() && m_tokenFetchedAt && now - *m_tokenFetchedAt < kTokenLifetimeMicros)
        co_return m_token;
    // The fetch time was taken before this await, so the cached age errs on the old side.
    const QString token = co_await m_session.idToken(false);
    m_token = token;
    m_tokenUid = uid;
    m_tokenFetchedAt = now;
    co_return token;
}

QCoro::Task<Json> CalendarShareService::_callCallable(QString name, Json payload) {
    _requireUser();
    const QString token = co_await _getIdTokenCached();
    co_return co_await m_functions.callWithToken(std::move(name), std::move(payload), token, false);
}

QCoro::Task<std::string> CalendarShareService::getMyShareCode() {
    const Json answer = co_await _callCallable(QStringLiteral("getCalendarShareCode"), Json::object());
    co_return textOrEmpty(answer, "code");
}

QCoro::Task<std::string> CalendarShareService::rotateMyShareCode() {
    const Json answer = co_await _callCallable(QStringLiteral("rotateCalendarShareCode"), Json::object());
    co_return textOrEmpty(answer, "code");
}

// An unreadable code throws invalid-argument without calling the server; the server gets only the
// normalised LP-XXXX-XXXX-XXXX form.
QCoro::Task<CalendarShareRedeemResult> CalendarShareService::redeemShareCode(QString code) {
    const std::optional<std::string> normalized = normalizeShareCode(code);
    if (!normalized)
        throw LumaplanError("invalid-argument: a share code looks like LP-XXXX-XXXX-XXXX",
                            "invalid-argument");
    Json payload = Json::object();
    payload["code"] = *normalized;
    const Json answer = co_await _callCallable(QStringLiteral("redeemCalendarShareCode"), std::move(payload));
    co_return CalendarShareRedeemResult::fromJson(answer);
}

// An answer without a "following" array gives an empty list; non-map items and entries whose
// ownerUid reads empty are skipped.
QCoro::Task<std::vector<CalendarFollowingEntry>> CalendarShareService::listFollowing() {
    const Json answer = co_await _callCallable(QStringLiteral("listCalendarFollowing"), Json::object());
    std::vector<CalendarFollowingEntry> entries;
    const auto following = answer.is_object() ? answer.find("following") : answer.end();
    if (!answer.is_object() || following == answer.end() || !following->is_array())
        co_return entries;
    for (const Json& item : *following) {
        if (!item.is_object())
            continue;
        CalendarFollowingEntry entry = CalendarFollowingEntry::fromJson(item);
        if (!entry.ownerUid.empty())
            entries.push_back(std::move(entry));
    }
    co_return entries;
}

// The uid is checked as plain before it becomes part of the path users/UID/collection; the read
// goes to the server, with kRequestListLimit passed to the query.
QCoro::Task<std::vector<FirestoreDocument>> CalendarShareService::_activeRequests(std::string collection) {
    const std::string uid = _requireUser();
    _requirePlainUid(uid);
    std::vector<FirestoreDocument> documents = co_await m_documents.query(
        "users/" + uid + "/" + collection, "createdAt", true, kRequestListLimit, ReadSource::Server);
    // Drops only documents whose active field is the boolean false; an absent or non-boolean
    // active counts as active. This runs on what the query returned, so fewer than
    // kRequestListLimit entries may remain.
    std::erase_if(documents, [](const FirestoreDocument& document) {
        const auto active = document.data.find("active");
        return active != document.data.end() && active->is_boolean() && !active->get<bool>();
    });
    co_return documents;
}

QCoro::Task<std::vector<CalendarShareRequestEntry>> CalendarShareService::listIncomingRequests() {
    const std::vector<FirestoreDocument> documents = co_await _activeRequests("calendarShareRequests");
    std::vector<CalendarShareRequestEntry> entries;
    for (const FirestoreDocument& document : documents)
        entries.push_back(CalendarShareRequestEntry::fromDocument(document));
    co_return entries;
}

QCoro::Task<std::vector<CalendarShareOutgoingEntry>> CalendarShareService::listOutgoingRequests() {
    const std::vector<FirestoreDocument> documents = co_await _activeRequests("calendarShareOutgoing");
    std::vector<CalendarShareOutgoingEntry> entries;
    for (const FirestoreDocument& document : documents)
        entries.push_back(CalendarShareOutgoingEntry::fromDocument(document));
    co_return entries;
}

// The uid is checked before the call, so a malformed id throws invalid-argument locally.
QCoro::Task<> CalendarShareService::acceptRequest(std::string viewerUid) {
    _requirePlainUid(viewerUid);
    Json payload = Json::object();
    payload["viewerUid"] = viewerUid;
    co_await _callCallable(QStringLiteral("acceptCalendarShareRequest"), std::move(payload));
}

QCoro::Task<> CalendarShareService::rejectRequest(std::string viewerUid) {
    _requirePlainUid(viewerUid);
    Json payload = Json::object();
    payload["viewerUid"] = viewerUid;
    co_await _callCallable(QStringLiteral("rejectCalendarShareRequest"), std::move(payload));
}

QCoro::Task<> CalendarShareService::cancelRequest(std::string ownerUid) {
    _requirePlainUid(ownerUid);
    Json payload = Json::object();
    payload["ownerUid"] = ownerUid;
    co_await _callCallable(QStringLiteral("cancelCalendarShareRequest"), std::move(payload));
}

QCoro::Task<> CalendarShareService::removeFollowing(std::string ownerUid) {
    _requirePlainUid(ownerUid);
    Json payload = Json::object();
    payload["ownerUid"] = ownerUid;
    co_await _callCallable(QStringLiteral("removeCalendarFollowing"), std::move(payload));
}

// Uses the same callable as removeFollowing; only the payload key differs (viewerUid instead of
// ownerUid).
QCoro::Task<> CalendarShareService::removeFollower(std::string viewerUid) {
    _requirePlainUid(viewerUid);
    Json payload = Json::object();
    payload["viewerUid"] = viewerUid;
    co_await _callCallable(QStringLiteral("removeCalendarFollowing"), std::move(payload));
}

// Gives nothing when no real user is signed in or the cache was filled for another uid, so a
// switch of account hides the previous account's lists.
std::optional<CalendarShareOverview> CalendarShareService::cachedOverview() const {
    const auto& user = m_session.currentUser();
    if (!user || user->isLocalGuest || user->uid.empty() || !m_overview || user->uid != m_overviewUid)
        return std::nullopt;
    return m_overview;
}

// Ignored without a real signed-in user; otherwise tags the overview with the current uid for
// cachedOverview.
void CalendarShareService::updateOverviewCache(CalendarShareOverview overview) {
    const auto& user = m_session.currentUser();
    if (!user || user->isLocalGuest || user->uid.empty())
        return;
    m_overview = std::move(overview);
    m_overviewUid = user->uid;
}

}  // namespace lumaplan
