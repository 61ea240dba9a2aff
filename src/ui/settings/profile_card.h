#pragma once

#include <QFrame>
#include <QPointer>
#include <optional>

#include "cloud/auth_user.h"

class QLabel;
class QNetworkAccessManager;

namespace lumaplan {

// The settings page's profile: a round avatar (the user's photo when there is one, else a person on
// grey), a name line with a "Google" chip for a Google account, and a subtitle:
// - a user of this window: display name, else e-mail, else "Guest" / "User"; subtitle the e-mail, else
//   "Guest account" for a guest;
// - no user here but an account linked in the main window: its label, "Linked from mobile";
// - nobody: "Login required." (or "Login isn't available." and why, when this window has no cloud).
class ProfileCard : public QFrame {
    Q_OBJECT

public:
    explicit ProfileCard(QWidget* parent = nullptr);

    void setState(const std::optional<AuthUser>& user, const std::optional<QString>& linkedLabel,
                  bool loginEnabled);

    QString name() const;
    QString subtitle() const;
    // The further line shown when login is not available ("" otherwise).
    QString note() const;
    bool showsGoogleChip() const;
    bool showsPhoto() const { return !m_photo.isNull(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void loadPhoto(const QString& address);
    void paintAvatar();

    std::optional<AuthUser> m_user;
    std::optional<QString> m_linkedLabel;
    bool m_loginEnabled = false;
    QString m_photoAddress;
    QPixmap m_photo;
    QPointer<QNetworkAccessManager> m_network;

    QLabel* m_avatar;
    QLabel* m_name;
    QLabel* m_chip;
    QLabel* m_subtitle;
    QLabel* m_note;
};

}  // namespace lumaplan
