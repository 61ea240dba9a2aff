#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStringList>
#include <optional>

#include "cloud/auth_user.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QProgressBar;
class QVBoxLayout;

namespace lumaplan {

class TodoQuestProvider;

// The quest dialog: the account, the tier with its picture and XP bar, and this week's quests (each
// can be ticked unless complete or done today); Manage opens the management dialog, Help the rules.
class TodoQuestDialog : public QDialog {
    Q_OBJECT

public:
    TodoQuestDialog(TodoQuestProvider& provider, std::optional<AuthUser> user, QWidget* parent = nullptr);

    // The files tried for a tier's picture, in order: the short image key, then the full tier key.
    static QStringList tierPictureCandidates(const QString& tierKey);
    // The picture of a tier, or a null pixmap when none of the candidates loads.
    static QPixmap tierPicture(const QString& tierKey);
    // The bar's fill: (xp − start) / (next − start) within 0..1; full without a next tier.
    static double tierFill(std::int64_t xp);

    QString accountText() const;
    QString expText() const;

    void openManage();
    void openHelp();

protected:
    void changeEvent(QEvent* event) override;

private:
    void _rebuild();

    TodoQuestProvider& m_provider;
    std::optional<AuthUser> m_user;
    QLabel* m_title = nullptr;
    QLabel* m_account = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_tierLabel = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_exp = nullptr;
    QLabel* m_next = nullptr;
    QLabel* m_section = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
};

// Manage quests: add (at most 8 active in the week), rename, schedule or cancel a deletion.
class WeeklyQuestManageDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kLimit = 8;

    explicit WeeklyQuestManageDialog(TodoQuestProvider& provider, QWidget* parent = nullptr);

    void setNewQuest(const QString& title, int targetPerWeek);
    void _addQuest();
    bool canAdd() const;
    QString infoText() const;
    QString lastMessage() const { return m_lastMessage; }
    QStringList entrySubtitles() const;

private:
    void _rebuild();
    void _say(const QString& text);

    TodoQuestProvider& m_provider;
    QLineEdit* m_field = nullptr;
    QComboBox* m_target = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_info = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
    QStringList m_subtitles;
    QString m_lastMessage;
};

}  // namespace lumaplan
