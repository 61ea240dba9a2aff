#pragma once

#include <QAbstractButton>

#include "ui/widgets/painted_icon.h"

class QLabel;

namespace lumaplan {

// One row of the settings page: an icon, a title, a subtitle under it and a chevron, on a rounded
// card. A tile without an action is disabled and its title dimmed to half opacity; a destructive
// tile has a red icon and title. Clicking a tile (or pressing space on it) emits clicked().
class SettingsTile : public QAbstractButton {
    Q_OBJECT

public:
    SettingsTile(IconKind icon, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setDestructive(bool destructive);
    void setIconKind(IconKind icon);
    QString title() const;
    QString subtitle() const;
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void restyle();

    IconKind m_icon;
    bool m_destructive = false;
    bool m_hovered = false;
    QLabel* m_iconLabel;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_chevron;
};

}  // namespace lumaplan
