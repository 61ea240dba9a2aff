#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <functional>
#include <string>

#include "ui/widgets/confirm_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace lumaplan {

class AppLogo;
class BusyCircle;
class FloatingMessage;

// What the PC link page does beyond showing itself. The root wires them to the guest data manager,
// the device link service, the authentication service and the sync coordinator.
struct PcLinkActions {
    std::function<bool()> hasGuestData;
    std::function<void()> clearGuestData;
    // Device id, link key to custom token, sign-in with it, the new user handed on, a full sync.
    std::function<QCoro::Task<>(std::string secret)> linkWithSecret;
    // An anonymous account, or the local guest without a network.
    std::function<QCoro::Task<>()> signInAsGuest;
    // Whether a cloud project is configured at all; without one a link cannot work, and the page says
    // how to configure one instead of trying. Unset counts as configured.
    std::function<bool()> cloudConfigured;
    // Replaces the page with the planner home page.
    std::function<void()> showHome;
    // A question with two buttons; true for the second. Defaults to the modal dialog.
    std::function<bool(const QString& title, const QString& text, const QString& no, const QString& yes)>
        confirm;
};

// The page shown while nobody is signed in: the logo, "PC 연동", the link key field, "연동하기" and
// "게스트로 사용". Its texts are Korean in every language. While a link runs both buttons are disabled
// and the link button shows a small progress circle.
class PcLinkPage : public QWidget {
    Q_OBJECT

public:
    // The widest the page's column gets.
    static constexpr int kColumnWidth = 520;
    // The two questions: before a link that deletes the guest's data, and before using it as a guest.
    static ConfirmRequest guestDataQuestion();
    static ConfirmRequest guestQuestion();
    // What the page says when no cloud is configured: where cloud.json goes and the variables.
    static QString noCloudMessage();

    explicit PcLinkPage(PcLinkActions actions, QWidget* parent = nullptr);
    ~PcLinkPage() override;

    QCoro::Task<> _handleLink();
    QCoro::Task<> _handleGuest();

    bool isBusy() const { return m_busy; }
    QLineEdit* keyField() const { return m_key; }
    QPushButton* linkButton() const { return m_link; }
    QPushButton* guestButton() const { return m_guest; }
    AppLogo* logo() const { return m_logo; }
    FloatingMessage* message() const { return m_message; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setBusy(bool busy);
    bool confirm(const ConfirmRequest& question);
    // Colours taken from the theme in force (again after a theme change).
    void restyle();

    PcLinkActions m_actions;
    bool m_busy = false;

    AppLogo* m_logo;
    QLabel* m_intro;
    QVBoxLayout* m_outer;
    QLineEdit* m_key;
    QPushButton* m_link;
    QPushButton* m_guest;
    BusyCircle* m_spinner;
    FloatingMessage* m_message;
};

}  // namespace lumaplan
