#pragma once

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/calendar_share_entries.h"
#include "ui/settings/settings_page.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace lumaplan {

class BusyCircle;
class CalendarShareService;
class DocumentClient;
class ShareSlotTile;

// The screen on which a user manages calendar sharing: their share code (copy, re-issue), up to four
// followed calendars (add by code, open, remove), and the pending requests received (accept, reject)
// and sent (cancel). All texts are Korean in every language.
//
// Opening shows the share service's cached overview of the same user at once and refreshes in place;
// without one it shows the loading pane until the first load. Each action runs with the busy overlay,
// then loads again; its outcome is a message at the bottom for 4 seconds. A load failure keeps what
// is shown and puts the error above it. A followed calendar opens as a SharedCalendarPage pushed on
// the page stack this page is in. UI thread only.
class CalendarSharePage : public SettingsPage {
    Q_OBJECT

public:
    static constexpr int kSlots = 4;

    // Asks for a share code: the typed text, trimmed, or nothing when cancelled.
    using CodeAsker = std::function<std::optional<QString>(QWidget* parent)>;

    CalendarSharePage(CalendarShareService& service, DocumentClient& documents, QWidget* parent = nullptr);
    ~CalendarSharePage() override;

    // Replaces the code dialog (tests answer for the user).
    void setCodeAsker(CodeAsker asker) { m_askCode = std::move(asker); }
    // The code dialog: "공유 코드 입력", a field typing in capitals, "취소" and "연결".
    static std::optional<QString> askForCode(QWidget* parent);

    // The page's state, for tests and the screenshot tool.
    bool isLoading() const { return m_loading; }
    bool isRefreshing() const { return m_refreshing; }
    bool isReloading() const { return m_reloading; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString>& errorText() const { return m_error; }
    const QString& statusText() const { return m_status; }
    const std::string& myCode() const { return m_myCode; }
    const std::vector<CalendarFollowingEntry>& following() const { return m_following; }
    const std::vector<CalendarShareRequestEntry>& incoming() const { return m_incoming; }
    const std::vector<CalendarShareOutgoingEntry>& outgoing() const { return m_outgoing; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* reissueButton() const { return m_reissue; }
    QToolButton* refreshButton() const { return m_refresh; }
    ShareSlotTile* slotTile(int index) const { return m_slots[index]; }

    // Load (`_reload`): with `fetchCode` the code is asked for too; `connecting` shows the connecting
    // text. Completes when the load has ended (at once when one already runs).
    QCoro::Task<> _reload(bool fetchCode, bool connecting);
    // The actions. Each does nothing while busy (copy excepted) and completes when it has ended.
    void copyCode();
    QCoro::Task<> reissueCode();
    QCoro::Task<> addCalendar();
    QCoro::Task<> acceptRequest(std::string viewerUid);
    QCoro::Task<> rejectRequest(std::string viewerUid);
    QCoro::Task<> cancelRequest(std::string ownerUid);
    QCoro::Task<> removeFollowing(std::string ownerUid);
    // Pushes the followed calendar's page.
    void openCalendar(const CalendarFollowingEntry& entry);

protected:
    void retranslate() override;
    void restyle() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool hasData() const;
    void render();
    void renderRequests();
    void setBusy(bool busy, const QString& text = {});
    // Runs one action: busy with `busyText`, `body`, then the message of success or the failure prefix.
    QCoro::Task<> runAction(QString busyText, std::function<QCoro::Task<QString>()> body,
                            QString failurePrefix);

    CalendarShareService& m_service;
    DocumentClient& m_documents;
    CodeAsker m_askCode;

    bool m_loading = true;
    bool m_refreshing = false;
    bool m_reloading = false;
    bool m_busy = false;
    std::optional<QString> m_error;
    QString m_status;
    QString m_busyText;
    std::string m_myCode;
    std::vector<CalendarFollowingEntry> m_following;
    std::vector<CalendarShareRequestEntry> m_incoming;
    std::vector<CalendarShareOutgoingEntry> m_outgoing;

    QToolButton* m_refresh;
    QProgressBar* m_progress;
    QWidget* m_loadingPane;
    QLabel* m_loadingStatus;
    QWidget* m_content;
    QLabel* m_errorLabel;
    QWidget* m_refreshRow;
    QLabel* m_refreshStatus;
    QLabel* m_codeTitle;
    QLabel* m_code;
    QPushButton* m_copy;
    QPushButton* m_reissue;
    QLabel* m_guestNote;
    QLabel* m_followingHeading;
    QPushButton* m_add;
    ShareSlotTile* m_slots[kSlots];
    QLabel* m_incomingHeading;
    QWidget* m_incomingList;
    QLabel* m_outgoingHeading;
    QWidget* m_outgoingList;
    QWidget* m_overlay;
    QLabel* m_overlayText;
};

// One of the four slots: empty (number, "비어 있음", a hint, a chevron; tapping it adds a calendar) or
// holding a followed calendar (avatar, label, uid, open and delete buttons; tapping it opens).
class ShareSlotTile : public QFrame {
    Q_OBJECT

public:
    ShareSlotTile(int number, QWidget* parent = nullptr);

    void setEntry(const std::optional<CalendarFollowingEntry>& entry);
    void setBusy(bool busy);
    const std::optional<CalendarFollowingEntry>& entry() const { return m_entry; }
    QString title() const;
    QString subtitle() const;
    QToolButton* openButton() const { return m_open; }
    QToolButton* deleteButton() const { return m_delete; }

signals:
    void addRequested();
    void openRequested(const CalendarFollowingEntry& entry);
    void removeRequested(const CalendarFollowingEntry& entry);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    int m_number;
    bool m_busy = false;
    std::optional<CalendarFollowingEntry> m_entry;
    QLabel* m_avatar;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_chevron;
    QToolButton* m_open;
    QToolButton* m_delete;
};

// A round picture of a person: a number or a person icon on a tinted disc.
QPixmap shareAvatar(const QString& number, int size);

}  // namespace lumaplan
