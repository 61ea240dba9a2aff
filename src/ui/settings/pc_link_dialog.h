#pragma once

#include <QDialog>

#include "ui/settings/settings_services.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumaplan {

// The settings window's link dialog: "Mobile data link", the link key (required) and a nickname for
// this PC (optional, at most kNicknameLength characters), Cancel and Link. Link closes it with what
// was typed; checking it is the page's.
class PcLinkDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kNicknameLength = 30;

    explicit PcLinkDialog(QWidget* parent = nullptr);

    PcLinkInput input() const;
    QLineEdit* keyField() const { return m_key; }
    QLineEdit* nicknameField() const { return m_nickname; }
    QPushButton* linkButton() const { return m_link; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Shows the dialog and waits: what was typed, or none when it was cancelled.
    static std::optional<PcLinkInput> ask(QWidget* parent);

private:
    QLineEdit* m_key;
    QLineEdit* m_nickname;
    QPushButton* m_link;
    QPushButton* m_cancel;
};

}  // namespace lumaplan
