/*
 * Watches this PC's device document and signs out when a confirmed server read finds it missing.
 * start() reads the device id, hooks userChanged to _onAuthChanged(), and that method creates or
 * drops a DocumentWatch for a real account's device path. Each snapshot goes to _onSnapshot(),
 * which arms or stops the single-shot check timer. The timer runs _onCheckTimer(), which signs out
 * and emits signedOut(). The shared m_alive flag lets a suspended check notice that the watcher
 * was destroyed, and m_signingOut stops new watches and checks during a sign-out.
 */
#include "state/pc_device_revocation_watcher.h"

#include <exception>

#include "core/log.h"

namespace lumaplan {

PcDeviceRevocationWatcher::PcDeviceRevocationWatcher(AuthSession& session, DocumentClient& documents,
                                                     DeviceIdentityService& identity,
                                                     std::chrono::milliseconds pollInterval, QObject* parent)
    : QObject(parent), m_session(session), m_documents(documents), m_identity(identity), m_pollInterval(pollInterval) {
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(kCheckDelayMs);
    // The task is not awaited; the check runs on its own after the timeout.
    connect(&m_checkTimer, &QTimer::timeout, this, [this] { (void)_onCheckTimer(); });
}

PcDeviceRevocationWatcher::~PcDeviceRevocationWatcher() {
    *m_alive = false;
    dispose();
}

std::string PcDeviceRevocationWatcher::_devicePath(const std::string& uid) const {
    // Needs m_deviceId to be set; start() or _onAuthChanged() sets it before any path is built.
    return "users/" + uid + "/devices/" + *m_deviceId;
}

void PcDeviceRevocationWatcher::start() {
    if (!m_deviceId)
        m_deviceId = m_identity.getDeviceId();
    // A repeated start() does not connect twice, but it always reevaluates the current user.
    if (!m_userChanges)
        m_userChanges = connect(&m_session, &AuthSession::userChanged, this, [this] { _onAuthChanged(); });
    _onAuthChanged();
}

void PcDeviceRevocationWatcher::dispose() {
    m_checkTimer.stop();
    m_watch.reset();
    m_watchedUid.reset();
    // Disconnects only a live connection, so dispose() may run more than once, as it does from the
    // destructor.
    if (m_userChanges)
        disconnect(m_userChanges);
    m_userChanges = {};
}

void PcDeviceRevocationWatcher::_onAuthChanged() {
    const auto& user = m_session.currentUser();
    const std::optional<std::string> uid =
        user && !user->isAnonymous && !user->isLocalGuest && !user->uid.empty() ? std::optional(user->uid)
                                                                                : std::nullopt;
    // The same account still signed in (a token refresh, a profile reload): keep watching.
    if (m_watch && uid && uid == m_watchedUid)
        return;
    // Any other change tears the watch down and forgets the last snapshot. A sign-out in progress,
    // or no real account, leaves the watcher idle.
    m_watch.reset();
    m_watchedUid.reset();
    m_lastSnapshotHadDocument.reset();
    m_checkTimer.stop();
    if (m_signingOut || !uid)
        return;
    if (!m_deviceId)
        m_deviceId = m_identity.getDeviceId();
    m_watchedUid = uid;
    m_watch = DocumentWatch::document(
        m_documents, _devicePath(*uid),
        [this](const std::optional<FirestoreDocument>& document) { _onSnapshot(document.has_value()); },
        m_pollInterval);
    m_watch->start();
}

void PcDeviceRevocationWatcher::_onSnapshot(bool exists) {
    if (m_signingOut)
        return;
    m_lastSnapshotHadDocument = exists;
    if (exists) {
        m_checkTimer.stop();
    } else {
        // A start restarts a running timer, so a run of snapshots without the document postpones
        // the check until 2 seconds after the last one.
        m_checkTimer.start();
    }
}

QCoro::Task<> PcDeviceRevocationWatcher::pollNow() {
    if (m_watch)
        co_await m_watch->poll();
}

QCoro::Task<> PcDeviceRevocationWatcher::_onCheckTimer() {
    if (m_signingOut || !m_watchedUid)
        co_return;
    const auto& user = m_session.currentUser();
    // The user must still be the same real account that was being watched.
    if (!user || user->isAnonymous || user->isLocalGuest || user->uid != *m_watchedUid)
        co_return;
    const std::string uid = *m_watchedUid;
    // A copy held across the awaits, so that the flag is still readable if the watcher was
    // destroyed meanwhile.
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<FirestoreDocument> document;
    try {
        document = co_await m_documents.getDocument(_devicePath(uid), ReadSource::Server);
    } catch (const std::exception& e) {
        if (!*alive)
            co_return;
        logLine(std::string("[PcDeviceRevocationWatcher] device check failed: ") + e.what());
        // Asked again later: the watch reports changes only, so a removal seen while the server could
        // not confirm it would otherwise keep a revoked device signed in until the next start.
        if (!m_signingOut && m_watchedUid == uid)
            m_checkTimer.start();
        co_return;
    }
    // The document exists, so the device is still linked and nothing happens.
    if (!*alive || document)
        co_return;
    // Read again after the await, because the user may have changed while the read was in flight.
    const auto& now = m_session.currentUser();
    if (m_signingOut || !now || now->uid != uid)
        co_return;
    // Set before signing out, so that the userChanged this causes makes _onAuthChanged() drop the
    // watch without making a new one.
    m_signingOut = true;
    logLine("[PcDeviceRevocationWatcher] this device was unlinked; signing out");
    try {
        co_await m_session.signOut();
    } catch (const std::exception& e) {
        logLine(std::string("[PcDeviceRevocationWatcher] sign-out failed: ") + e.what());
    }
    if (!*alive)
        co_return;
    // Runs whether or not the sign-out call succeeded, and signedOut() is emitted in both cases.
    m_signingOut = false;
    m_watch.reset();
    m_watchedUid.reset();
    emit signedOut();
}

}  // namespace lumaplan
