#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "cloud/auth_session.h"
#include "cloud/document_client.h"
#include "cloud/document_watch.h"
#include "state/device_identity_service.h"

namespace lumaplan {

// Signs this PC out when its device document (users/UID/devices/DEVICE_ID) is gone, that is when the
// device was revoked from the phone, from another PC or by an operator.
//
// While a real account is signed in, the device document is watched. A snapshot without it starts a
// 2-second check; a snapshot with it cancels the check. When the check fires, the server (never the
// cache) is asked again: only a successful read that finds no document signs the user out, so a cache
// that has not seen the document, or a server that cannot be reached, never signs anyone out; a check
// the server did not answer is repeated 2 seconds later. A guest is never watched. UI thread only.
class PcDeviceRevocationWatcher : public QObject {
    Q_OBJECT

public:
    // The collaborators are borrowed and must outlive the watcher. `pollInterval` is how often the
    // device document is polled.
    PcDeviceRevocationWatcher(AuthSession& session, DocumentClient& documents, DeviceIdentityService& identity,
                              std::chrono::milliseconds pollInterval = std::chrono::seconds(5),
                              QObject* parent = nullptr);
    ~PcDeviceRevocationWatcher() override;

    void start();
    void dispose();

    // What the watch and the timer run (exposed so that tests drive them without waiting).
    void _onAuthChanged();
    void _onSnapshot(bool exists);
    QCoro::Task<> _onCheckTimer();
    // Polls the device document now; nothing when no document is watched.
    QCoro::Task<> pollNow();

    bool isWatching() const { return m_watch != nullptr; }
    const std::optional<std::string>& watchedUid() const { return m_watchedUid; }
    QTimer& checkTimer() { return m_checkTimer; }
    // Whether the watch's last answer held the device document; none before the first answer.
    const std::optional<bool>& lastSnapshotHadDocument() const { return m_lastSnapshotHadDocument; }

    static constexpr int kCheckDelayMs = 2000;

signals:
    // After the watcher signed the user out.
    void signedOut();

private:
    std::string _devicePath(const std::string& uid) const;

    AuthSession& m_session;
    DocumentClient& m_documents;
    DeviceIdentityService& m_identity;
    std::chrono::milliseconds m_pollInterval;
    std::optional<std::string> m_deviceId;
    std::optional<std::string> m_watchedUid;
    std::optional<bool> m_lastSnapshotHadDocument;
    std::unique_ptr<DocumentWatch> m_watch;
    QMetaObject::Connection m_userChanges;
    QTimer m_checkTimer;
    bool m_signingOut = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace lumaplan
