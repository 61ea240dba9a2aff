#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace lumaplan {

class AppLogo;
class AuthProvider;
class BusyCircle;
class FloatingMessage;

// The "/login" page of both windows: Google sign-in and the guest for someone not signed in (a guest
// — signed in as one, or in a window without sign-in — is not offered the guest button), sign-out and account
// deletion for a signed-in account. It always uses the light theme and follows the window's signed-in user.
//
// An action disables both buttons and shows a small progress circle while it runs; when it succeeds
// the page closes (back to the page below it in its PageStack, else closed() for the window to act
// on); when it fails its message is shown ("Login failed: …" for the sign-ins, "Error: …" for the
// others). UI thread only.
class LoginPage : public QWidget {
    Q_OBJECT

public:
    // What the buttons do; the defaults use the window's AuthProvider and its AuthService.
    struct Actions {
        std::function<QCoro::Task<>()> signInWithGoogle;
        std::function<QCoro::Task<>()> signInAnonymously;
        std::function<QCoro::Task<>()> signOut;
        std::function<QCoro::Task<>()> deleteAccount;
    };

    // `auth` is the window's and must outlive the page.
    explicit LoginPage(AuthProvider* auth, QWidget* parent = nullptr);
    LoginPage(AuthProvider* auth, Actions actions, QWidget* parent = nullptr);

    QCoro::Task<> _signInWithGoogle();
    QCoro::Task<> _signInAnonymously();
    QCoro::Task<> _signOut();
    QCoro::Task<> _deleteAccount();

    bool isBusy() const { return m_busy; }
    QPushButton* primaryButton() const { return m_primary; }
    QPushButton* secondaryButton() const { return m_secondary; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* detailLabel() const { return m_detail; }
    BusyCircle* progress() const { return m_progress; }
    FloatingMessage* message() const { return m_message; }

    static constexpr int kFadeMs = 150;

signals:
    // The page has done its work and is not in a PageStack to leave: the window closes it.
    void closed();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> run(std::function<QCoro::Task<>()> action, bool signIn);
    void refresh();
    void setBusy(bool busy);
    void applyLightTheme();
    void leave();

    QPointer<AuthProvider> m_auth;
    Actions m_actions;
    bool m_busy = false;
    bool m_applyingTheme = false;

    QToolButton* m_back;
    QLabel* m_titleLogo;
    AppLogo* m_logo;
    QLabel* m_name;
    QLabel* m_detail;
    QPushButton* m_primary;
    QPushButton* m_secondary;
    BusyCircle* m_progress;
    QVariantAnimation m_fade;
    FloatingMessage* m_message;
};

}  // namespace lumaplan
